// The CP866 table against glibc's iconv for the upper half, the control-byte glyphs,
// and the UTF-8 edge of keyboard input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tv/base/cp866_unicode.h"

namespace velmora {
namespace {

// Checks the CP866 conversions against the system's iconv command and against hand-written cases.
// RunIconv passes bytes through files in a temporary directory and serves the upper half, 80h-FFh.
// Control bytes are compared with listed glyphs instead, since iconv would keep them as controls.
// The last test covers decoding of UTF-8 input.
std::string RunIconv(const std::string& bytes) {
  char dir[] = "/tmp/velmora-cp866-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before iconv reads it.
  std::ofstream(in, std::ios::binary) << bytes;
  std::string cmd = "iconv -f CP866 -t UTF-8 " + in + " > " + out;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "iconv is needed for this test";
  std::ifstream f(out, std::ios::binary);
  std::string result((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::remove(in.c_str());
  std::remove(out.c_str());
  // rmdir removes only an empty directory, so both files go first.
  rmdir(dir);
  return result;
}

TEST(Cp866Table, UpperHalfMatchesIconvAndRoundTrips) {
  std::string upper;
  // The counter is an int because a uint8_t would wrap at FFh and never end the loop.
  for (int b = 0x80; b <= 0xFF; ++b) upper += static_cast<char>(b);
  EXPECT_EQ(Cp866ToUtf8(upper), RunIconv(upper));
  for (int b = 0; b <= 0xFF; ++b) {
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp866(Cp866ToUnicode(static_cast<uint8_t>(b)), back)) << b;
    if (b != 0) {
      EXPECT_EQ(back, b) << b;  // 00h shows as a blank and reads back as 20h
    }
  }
}

TEST(Cp866Table, ControlBytesShowAsGlyphsNeverAsControls) {
  struct Case { uint8_t byte; const char* utf8; };
  const Case cases[] = {{0x01, "☺"}, {0x07, "•"}, {0x08, "◘"}, {0x09, "○"}, {0x0A, "◙"},
                        {0x0D, "♪"}, {0x1B, "←"}, {0x10, "►"}, {0x1F, "▼"}, {0x7F, "⌂"},
                        {0x00, " "}, {0xB3, "│"}, {0xC9, "╔"}, {0x8F, "П"}, {0xF1, "ё"}, {0xFC, "№"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp866ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
  }
  for (int b = 0; b < 256; ++b) {
    char32_t cp = Cp866ToUnicode(static_cast<uint8_t>(b));
    // Refuses the control ranges 00h-1Fh, 7Fh and 80h-9Fh; U+00A0, the no-break space of byte FFh,
    // is allowed.
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) << b;
  }
}

TEST(Utf8Input, DecodesCompleteAsksForMoreAndRejectsBadBytes) {
  struct Case { std::string in; int len; char32_t cp; };
  // Length 0 asks for more bytes and -1 means bad input: C0 80 is an overlong form, D0 41 lacks a
  // continuation byte and ED A0 80 encodes a surrogate.
  const Case cases[] = {
      {"a", 1, U'a'},          {"\xD0\x99", 2, U'Й'},    {"\xD0", 0, 0},
      {"\xE2\x94", 0, 0},      {"\xE2\x94\x80", 3, U'─'}, {"\xFF", -1, 0},
      {"\xC0\x80", -1, 0},     {"\xD0\x41", -1, 0},        {"\xED\xA0\x80", -1, 0},
  };
  for (const Case& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(DecodeUtf8(c.in, cp), c.len) << c.in;
    if (c.len > 0) {
      EXPECT_EQ(cp, c.cp) << c.in;
    }
  }
  // The euro sign has no CP866 byte and becomes a question mark.
  EXPECT_EQ(Utf8ToCp866("Привет ─ €"), "\x8F\xE0\xA8\xA2\xA5\xE2 \xC4 ?");
}

}  // namespace
}  // namespace velmora
