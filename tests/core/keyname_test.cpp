// KeyName over the edge cases of its rules and every cursor-block key alone, with Alt
// and with Ctrl.
#include "core/keyname.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

// A key code as the tests write it: the scan code in the high byte and the character in the low
// byte, with 0 for a key that gives no character.
struct NamedCode {
  uint16_t code;
  const char* text;
};

// The same scan code can give different names depending on the character: 0x1E00 is "Alt-A",
// 0x1E01 "Ctrl-A" and 0x1E61 "a". A character can also outweigh a special key, as 0x3B00 is "F1"
// but 0x3B31 is "1". Codes without a name give an empty string, though 0x2A00 and 0x1D00 give a
// bare "Alt-".
TEST(KeyNameTest, EdgeCasesOfTheRules) {
  const std::vector<NamedCode> cases = {
      {0x0000, ""},           {0x3B00, "F1"},         {0x4400, "F10"},
      {0x5400, "Shift-F1"},   {0x6700, "Ctrl-F10"},   {0x6800, "Alt-F1"},
      {0x8500, "F11"},        {0x8600, "F12"},        {0x8800, "Shift-F12"},
      {0x8900, "Ctrl-F11"},   {0x8C00, "Alt-F12"},    {0x3B31, "1"},
      {0x0F00, "Shift+Tab"},  {0x0F09, "Tab"},        {0x9400, "Ctrl-Tab"},
      {0x1E00, "Alt-A"},      {0x1E01, "Ctrl-A"},     {0x1E61, "a"},
      {0x1E41, "A"},          {0x2C00, "Alt-Z"},      {0x3400, "Alt-."},
      {0x2800, "Alt-\""},     {0x2B00, "Alt-\\"},     {0x1000, "Alt-Q"},
      {0x1B00, "Alt-]"},      {0x0E00, "Alt-BkSp"},   {0x2A00, "Alt-"},
      {0x1D00, "Alt-"},       {0x0200, "Alt-Space"},  {0x0400, "Ctrl-Ins"},
      {0x0500, "Shift-Ins"},  {0x0600, "Ctrl-Del"},   {0x0700, "Shift-Del"},
      {0x0800, "Alt-BkSp"},   {0x0900, "Alt-Shift-BkSp"},
      {0x0200 + 0x31, "1"},   {0x0300, "Ctrl-2"},     {0x0A00, "Ctrl-9"},
      {0x0B00, "Ctrl-0"},     {0x0C00, "Ctrl--"},     {0x0D00, "Ctrl-+"},
      {0x0C1F, "Ctrl--"},     {0x0C2D, "-"},          {0x7800, "Alt-1"},
      {0x8000, "Alt-9"},      {0x8100, "Alt-0"},      {0x8200, "Alt--"},
      {0x8300, "Alt-+"},      {0x4A00, "Alt--"},      {0x4A2D, "-"},
      {0x8E00, "Ctrl--"},     {0x4E00, "Alt-+"},      {0x4737, "Home"},
      {0xA600, "Alt+Enter"},  {0xA400, "Alt-/"},      {0x9500, "Ctrl-/"},
      {0x3700, "Alt-*"},      {0x9600, "Ctrl-*"},     {0x011B, "Esc"},
      {0x1C0D, "Enter"},      {0x1C0A, "Ctrl-Enter"}, {0xE00A, "Ctrl-Enter"},
      {0x0E08, "BkSp"},       {0x0E7F, "Ctrl-BkSp"},  {0x3920, "Space"},
      {0x1C00, ""},           {0xFF00, ""},
  };
  for (const NamedCode& c : cases)
    EXPECT_EQ(KeyName(c.code), c.text) << std::hex << c.code;
}

// Builds the codes from the table instead of listing them. For Home these are 0x47E0 and 0x4700
// for the plain name, 0x9700 for "Alt-Home" and 0x7700 for "Ctrl-Home".
TEST(KeyNameTest, CursorBlockAloneWithAltAndWithCtrl) {
  struct Row {
    uint8_t scan;
    const char* name;
    uint8_t alt;  // 0: the key has no Alt code of its own
    uint8_t ctrl;
  };
  const std::vector<Row> rows = {
      {0x47, "Home", 0x97, 0x77}, {0x48, "Up", 0x98, 0x8D},   {0x49, "Pg Up", 0x99, 0x84},
      {0x4A, "-", 0x4A, 0x8E},    {0x4B, "Left", 0x9B, 0x73}, {0x4C, "Center", 0, 0x8F},
      {0x4D, "Right", 0x9D, 0x74}, {0x4E, "+", 0x4E, 0x90},   {0x4F, "End", 0x9F, 0x75},
      {0x50, "Down", 0xA0, 0x91}, {0x51, "Pg Dn", 0xA1, 0x76}, {0x52, "Ins", 0xA2, 0x92},
      {0x53, "Del", 0xA3, 0x93},
  };
  for (const Row& r : rows) {
    const std::string name = r.name;
    // With a character (the keypad digit or the grey key's own) the name stands alone;
    // the grey keys with character 0 are their Alt codes.
    EXPECT_EQ(KeyName(static_cast<uint16_t>(r.scan << 8 | 0xE0)), name) << name;
    // The grey minus and plus have their own scan code in the alt column, so 0x4A00 must read
    // "Alt--" and not "-". They skip this check and are covered by the next one.
    if (r.alt != r.scan) {
      EXPECT_EQ(KeyName(static_cast<uint16_t>(r.scan << 8)), name) << name;
    }
    // Center is the one row with 0 here. Without the test the code would become 0x0000, which has
    // an empty name.
    if (r.alt != 0) {
      EXPECT_EQ(KeyName(static_cast<uint16_t>(r.alt << 8)), "Alt-" + name);
    }
    // No condition is needed, since all rows have a Ctrl code.
    EXPECT_EQ(KeyName(static_cast<uint16_t>(r.ctrl << 8)), "Ctrl-" + name);
  }
}

}  // namespace
}  // namespace velmora
