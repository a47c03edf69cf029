// Terminal bytes to BIOS key codes, mouse and paste events: one table of escape
// strings, and the complete / need more / timed-out answers.
#include <gtest/gtest.h>

#include <string_view>

#include "tv/drivers/key_decoder.h"
#include "tv/keys.h"

namespace velmora {
namespace {

struct KeyCase {
  const char* bytes;
  uint16_t code;
  uint16_t mods;
};

// A key table that names 'd' or ' ' sees the terminal's plain keys as those
// characters; grey +, Alt, Ctrl and non-ASCII keys keep their codes.
TEST(KeyDecoder, PlainCharKeyTakesAPlainKeyAsItsCharacter) {
  const struct {
    uint16_t code, plain;
  } cases[] = {{0x2064, 'd'}, {0x1F73, 's'}, {0x1F53, 'S'}, {kbSpace, ' '}, {0x0D2B, '+'},
               {'d', 'd'}, {kbGrayPlus, kbGrayPlus}, {0x1F00, 0x1F00}, {kbCtrlA, kbCtrlA},
               {kbCtrlBack, kbCtrlBack}, {kbEnter, kbEnter}, {0x20A2, 0x20A2}, {0x1E64, 0x1E64}};
  for (const auto& c : cases) EXPECT_EQ(PlainCharKey(c.code), c.plain) << std::hex << c.code;
}

TEST(KeyDecoder, EscapeStringsAndCharactersGiveBiosCodes) {
  const KeyCase cases[] = {
      {"a", 0x1E61, 0}, {"A", 0x1E41, kbLeftShift}, {"1", 0x0231, 0}, {"!", 0x0221, kbLeftShift},
      {" ", kbSpace, 0}, {"\r", kbEnter, 0}, {"\t", kbTab, 0}, {"\x7f", kbBack, 0},
      {"\x01", kbCtrlA, kbCtrlShift}, {"\x1a", 0x2C1A, kbCtrlShift}, {"\n", kbCtrlEnter, kbCtrlShift},
      {"\x1b" "a", kbAltA, kbAltShift}, {"\x1b" "X", kbAltX, kbAltShift | kbLeftShift},
      {"\x1b" "1", kbAlt1, kbAltShift}, {"\x1b" "9", kbAlt9, kbAltShift}, {"\x1b" "0", kbAlt0, kbAltShift},
      {"\x1b" "-", kbAltMinus, kbAltShift}, {"\x1b\x7f", kbAltBack, kbAltShift},
      {"\x1b\r", kbAltEnter, kbAltShift}, {"\x1b ", kbAltSpace, kbAltShift},
      {"\x1b" ",", 0x3300, kbAltShift},
      {"\x1bOP", kbF1, 0}, {"\x1bOS", kbF4, 0}, {"\x1b[15~", kbF5, 0}, {"\x1b[21~", kbF10, 0},
      {"\x1b[23~", kbF11, 0}, {"\x1b[24~", kbF12, 0}, {"\x1b[11~", kbF1, 0}, {"\x1b[[A", kbF1, 0},
      {"\x1b[1;2P", kbShiftF1, kbLeftShift}, {"\x1b[21;5~", kbCtrlF10, kbCtrlShift},
      {"\x1b[24;3~", kbAltF12, kbAltShift}, {"\x1b[1;3R", kbAltF3, kbAltShift},
      {"\x1b[A", kbUp, 0}, {"\x1bOB", kbDown, 0}, {"\x1b[D", kbLeft, 0}, {"\x1b[C", kbRight, 0},
      {"\x1b[H", kbHome, 0}, {"\x1b[F", kbEnd, 0}, {"\x1b[1~", kbHome, 0}, {"\x1b[4~", kbEnd, 0},
      {"\x1b[5~", kbPgUp, 0}, {"\x1b[6~", kbPgDn, 0}, {"\x1b[2~", kbIns, 0}, {"\x1b[3~", kbDel, 0},
      {"\x1b[1;5D", kbCtrlLeft, kbCtrlShift}, {"\x1b[1;5C", kbCtrlRight, kbCtrlShift},
      {"\x1b[1;2A", kbUp, kbLeftShift}, {"\x1b[1;3B", kbAltDown, kbAltShift},
      {"\x1b[5;5~", kbCtrlPgUp, kbCtrlShift}, {"\x1b[2;2~", kbShiftIns, kbLeftShift},
      {"\x1b[3;2~", kbShiftDel, kbLeftShift}, {"\x1b[2;5~", kbCtrlIns, kbCtrlShift},
      {"\x1b[3;5~", kbCtrlDel, kbCtrlShift}, {"\x1b\x1b[A", kbAltUp, kbAltShift},
      {"\x1b[Z", kbShiftTab, kbLeftShift},
      // The keypad's grey plus and minus (application keypad mode); the plain characters
      // keep their own codes.
      {"\x1bOk", kbGrayPlus, 0}, {"\x1bOm", kbGrayMinus, 0}, {"+", 0x0D2B, kbLeftShift},
      {"-", 0x0C2D, 0},
      // Cyrillic: the CP866 byte with the scan code of its key (Й on Q, ф on A, ё on `).
      {"\xD0\x99", 0x1089, kbLeftShift}, {"\xD1\x84", 0x1EE4, 0}, {"\xD1\x91", 0x29F1, 0},
      {"\xD1\x8E", 0x34EE, 0}, {"\x1b\xD1\x84", kbAltA, kbAltShift},
      // Other characters CP866 has: the byte alone.
      {"\xE2\x94\x80", 0x00C4, 0}, {"\xE2\x84\x96", 0x00FC, 0},
  };
  for (const KeyCase& c : cases) {
    std::string in = c.bytes;
    TEvent e;
    size_t used = 0;
    ASSERT_EQ(DecodeInput(in, false, e, used), DecodeResult::kComplete) << in;
    EXPECT_EQ(used, in.size()) << in;
    EXPECT_EQ(e.what, evKeyDown) << in;
    EXPECT_EQ(e.keyDown.keyCode, c.code) << in << std::hex << " got " << e.keyDown.keyCode;
    EXPECT_EQ(e.keyDown.modifiers, c.mods) << in;
  }
}

// Alt with a shifted key of the digit row is still the Alt code of that key, never
// one of the low codes that name Alt+Space, Ctrl+Ins, Shift+Ins, Ctrl+Del, Shift+Del.
TEST(KeyDecoder, AltWithShiftedDigitRowKeysGivesTheRowsAltCodes) {
  const KeyCase cases[] = {
      {"\x1b!", kbAlt1, kbAltShift | kbLeftShift}, {"\x1b@", 0x7900, kbAltShift | kbLeftShift},
      {"\x1b#", 0x7A00, kbAltShift | kbLeftShift}, {"\x1b$", 0x7B00, kbAltShift | kbLeftShift},
      {"\x1b%", 0x7C00, kbAltShift | kbLeftShift}, {"\x1b^", 0x7D00, kbAltShift | kbLeftShift},
      {"\x1b&", 0x7E00, kbAltShift | kbLeftShift}, {"\x1b*", 0x7F00, kbAltShift | kbLeftShift},
      {"\x1b(", kbAlt9, kbAltShift | kbLeftShift}, {"\x1b)", kbAlt0, kbAltShift | kbLeftShift},
      {"\x1b_", kbAltMinus, kbAltShift | kbLeftShift}, {"\x1b+", kbAltEqual, kbAltShift | kbLeftShift},
      {"\x1b=", kbAltEqual, kbAltShift}, {"\x1b" "5", 0x7C00, kbAltShift},
  };
  for (const KeyCase& c : cases) {
    TEvent e;
    size_t used = 0;
    ASSERT_EQ(DecodeInput(c.bytes, false, e, used), DecodeResult::kComplete) << c.bytes;
    EXPECT_EQ(used, 2u) << c.bytes;
    EXPECT_EQ(e.keyDown.keyCode, c.code) << c.bytes << std::hex << " got " << e.keyDown.keyCode;
    EXPECT_EQ(e.keyDown.modifiers, c.mods) << c.bytes;
  }
}

TEST(KeyDecoder, PrefixesAskForMoreUntilTheEscapeTimeEnds) {
  struct Case { const char* bytes; uint16_t timedOutCode; size_t timedOutUsed; };
  const Case cases[] = {
      {"\x1b", kbEsc, 1}, {"\x1b[", 0x1A00, 2}, {"\x1bO", 0x1800, 2}, {"\x1b[1;", 0x1A00, 2},
      {"\x1b[20", 0x1A00, 2}, {"\x1b\x1b", kbAltEsc, 2},
  };
  for (const Case& c : cases) {
    TEvent e;
    size_t used = 0;
    EXPECT_EQ(DecodeInput(c.bytes, false, e, used), DecodeResult::kNeedMore) << c.bytes;
    ASSERT_EQ(DecodeInput(c.bytes, true, e, used), DecodeResult::kComplete) << c.bytes;
    EXPECT_EQ(e.keyDown.keyCode, c.timedOutCode) << c.bytes;
    EXPECT_EQ(used, c.timedOutUsed) << c.bytes;
  }
  TEvent e;
  size_t used = 0;
  EXPECT_EQ(DecodeInput("\xD0", false, e, used), DecodeResult::kNeedMore);
  // Two keys in one read: the first comes alone.
  ASSERT_EQ(DecodeInput("\x1b[Ax", false, e, used), DecodeResult::kComplete);
  EXPECT_EQ(used, 3u);
  // An unknown sequence is swallowed whole, not typed.
  ASSERT_EQ(DecodeInput("\x1b[99;9q", false, e, used), DecodeResult::kComplete);
  EXPECT_EQ(e.what, evNothing);
  EXPECT_EQ(used, 7u);
}

// Modifier digits without end (found by fuzzing): the number is bounded, never
// overflows, and the sequence is still one event.
TEST(KeyDecoder, EndlessModifierDigitsAreBounded) {
  for (const char* bytes : {"\x1bO99999999999999999999P", "\x1b[1;99999999999999999999P",
                            "\x1b[99999999999999999999;5~"}) {
    TEvent e;
    size_t used = 0;
    ASSERT_EQ(DecodeInput(bytes, false, e, used), DecodeResult::kComplete) << bytes + 1;
    EXPECT_EQ(used, std::string_view(bytes).size()) << bytes + 1;
  }
}

TEST(KeyDecoder, SgrMouseReports) {
  struct Case { const char* bytes; uint16_t what; TPoint where; uint8_t buttons; uint16_t mods; };
  const Case cases[] = {
      {"\x1b[<0;10;5M", evMouseDown, {9, 4}, mbLeftButton, 0},
      {"\x1b[<0;10;5m", evMouseUp, {9, 4}, 0, 0},
      {"\x1b[<2;1;1M", evMouseDown, {0, 0}, mbRightButton, 0},
      {"\x1b[<32;12;7M", evMouseMove, {11, 6}, mbLeftButton, 0},
      {"\x1b[<20;3;4M", evMouseDown, {2, 3}, mbLeftButton, kbLeftShift | kbCtrlShift},
      {"\x1b[<64;3;4M", evNothing, {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    TEvent e;
    size_t used = 0;
    ASSERT_EQ(DecodeInput(c.bytes, false, e, used), DecodeResult::kComplete) << c.bytes;
    EXPECT_EQ(e.what, c.what) << c.bytes;
    if (c.what == evNothing) continue;
    EXPECT_EQ(e.mouse.where, c.where) << c.bytes;
    EXPECT_EQ(e.mouse.buttons, c.buttons) << c.bytes;
    EXPECT_EQ(e.mouse.modifiers, c.mods) << c.bytes;
  }
  TEvent e;
  size_t used = 0;
  EXPECT_EQ(DecodeInput("\x1b[<0;10", false, e, used), DecodeResult::kNeedMore);
}

// A terminal without SGR reports sends the old form, ESC [ M and three bytes (button,
// column, row, each plus 32): it is a mouse event, and none of its bytes is typed.
TEST(KeyDecoder, OldFormMouseReportsAreMouseEventsNotKeys) {
  struct Case { std::string bytes; uint16_t what; TPoint where; uint8_t buttons; };
  const Case cases[] = {
      {"\x1b[M\x20\x2a\x25", evMouseDown, {9, 4}, mbLeftButton},
      {"\x1b[M\x22\x21\x21", evMouseDown, {0, 0}, mbRightButton},
      {"\x1b[M\x23\x2a\x25", evMouseUp, {9, 4}, 0},
      {"\x1b[M\x40\x2c\x27", evMouseMove, {11, 6}, mbLeftButton},
  };
  for (const Case& c : cases) {
    TEvent e;
    size_t used = 0;
    ASSERT_EQ(DecodeInput(c.bytes, false, e, used), DecodeResult::kComplete) << c.bytes;
    EXPECT_EQ(used, 6u) << c.bytes;
    EXPECT_EQ(e.what, c.what) << c.bytes;
    EXPECT_EQ(e.mouse.where, c.where) << c.bytes;
    EXPECT_EQ(e.mouse.buttons, c.buttons) << c.bytes;
  }
  TEvent e;
  size_t used = 0;
  EXPECT_EQ(DecodeInput("\x1b[M\x20\x2a", false, e, used), DecodeResult::kNeedMore);
}

TEST(KeyDecoder, BracketedPasteIsOneEventInCp866) {
  std::string in = "\x1b[200~Hi \xD0\x9C\xD0\xB8\xD1\x80\r\n\x1b[201~x";
  TEvent e;
  size_t used = 0;
  EXPECT_EQ(DecodeInput(in.substr(0, 12), false, e, used), DecodeResult::kNeedMore);
  EXPECT_EQ(DecodeInput(in.substr(0, 12), true, e, used), DecodeResult::kNeedMore);
  ASSERT_EQ(DecodeInput(in, false, e, used), DecodeResult::kComplete);
  EXPECT_EQ(e.what, evPaste);
  EXPECT_EQ(e.pasteText, "Hi \x8C\xA8\xE0\r\n");
  EXPECT_EQ(used, in.size() - 1);
}

}  // namespace
}  // namespace velmora
