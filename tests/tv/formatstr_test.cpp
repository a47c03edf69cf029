// The formatter: every specifier with width, fill and justification, parameter indexes,
// and safe output for missing parameters, wrong kinds and broken formats.
#include "tv/base/formatstr.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace velmora {
namespace {

TEST(FormatStr, SpecifiersWidthsAndFills) {
  struct Case {
    const char* format;
    std::vector<FormatArg> params;
    std::string want;
  };
  const std::string tag = "NET.LOCAL";
  const Case cases[] = {
      {"Crossposted to %s", {tag}, "Crossposted to NET.LOCAL"},
      {"%d of %d", {5, 120}, "5 of 120"},
      {"%d", {-42}, "-42"},
      {"%d", {INT32_MIN}, "-2147483648"},
      {"[%5d][%-5d][%05d][%03d]", {42, 42, -42, 12345}, "[   42][42   ][-0042][12345]"},
      {"%x %04x %x", {255, 10, -1}, "FF 000A FFFFFFFF"},
      {"%c%c", {'O', 0x14B}, "OK"},
      {"[%8s][%-8s]", {"ab", "ab"}, "[      ab][ab      ]"},
      {" %d:%d ", {12, 7}, " 12:7 "},
      {"  Char: %c Decimal: %0#%3d Hex: %0#%02x  ", {65}, "  Char: A Decimal:  65 Hex: 41  "},
      {"%1#%s %0#%s", {"first", "second"}, "second first"},
      {"100%% %S %D", {"up", 3}, "100% up 3"},
      {"%s", {"a%db%s"}, "a%db%s"},  // a parameter is never read as a format
  };
  for (const Case& c : cases) EXPECT_EQ(FormatStr(c.format, c.params), c.want) << c.format;
}

TEST(FormatStr, MissingParametersWrongKindsAndBrokenFormatsAreSafe) {
  struct Case {
    const char* format;
    std::vector<FormatArg> params;
    std::string want;
  };
  const Case cases[] = {
      {"a%sb%dc", {}, "abc"},
      {"[%4s]", {}, "[    ]"},
      {"%9#%s|", {"x"}, "|"},
      {"%s", {7}, "7"},
      {"%d %x", {"text", "text"}, "0 0"},
      {"%q %", {1}, "%q %"},
      {"end%-0", {1}, "end%-0"},
      {"%99999999999d|", {1}, std::string(254, ' ') + "1|"},  // width capped at 255
  };
  for (const Case& c : cases) EXPECT_EQ(FormatStr(c.format, c.params), c.want) << c.format;
}

}  // namespace
}  // namespace velmora
