// Keyboard layouts: both tables in full, checked against the ЙЦУКЕН and US key rows,
// and the hotkey rules built on them.
#include "tv/base/keylayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tv/base/cp866.h"

namespace velmora {
namespace {

// UTF-8 Cyrillic (А-я, U+0410-U+044F) to CP866, for readable key rows below.
std::string Cp866(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    if (cp >= 0x410 && cp <= 0x43F) out.push_back(static_cast<char>(cp - 0x410 + 0x80));
    else if (cp >= 0x440 && cp <= 0x44F) out.push_back(static_cast<char>(cp - 0x440 + 0xE0));
    else ADD_FAILURE() << "not a CP866 letter in test text";
  }
  return out;
}

// The letter keys of the two layouts, row by row, same key in the same place.
struct Rows {
  std::string cyr_lower = Cp866("йцукенгшщзхъфывапролджэячсмитьбю");
  std::string cyr_upper = Cp866("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ");
  std::string us_plain = "qwertyuiop[]asdfghjkl;'zxcvbnm,.";
  std::string us_shift = "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>";
};

TEST(KeyLayout, CyrillicKeyTableInFull) {
  Rows rows;
  ASSERT_EQ(rows.cyr_upper.size(), 32u);
  for (size_t k = 0; k < 32; ++k) {
    char key = rows.us_plain[k];
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 32);
    size_t letter = static_cast<uint8_t>(rows.cyr_upper[k]) - 0x80;
    EXPECT_EQ(kCyrillicKeyTable[letter], key) << k;
    EXPECT_EQ(HotKeyLatin(rows.cyr_upper[k]), key) << k;
    EXPECT_EQ(HotKeyLatin(rows.cyr_lower[k]), key) << k;
  }
  EXPECT_EQ(HotKeyLatin(Cp866("ж")[0]), ';');
  EXPECT_EQ(HotKeyLatin(Cp866("Ж")[0]), ';');
  EXPECT_EQ(HotKeyLatin('5'), '5');
  EXPECT_EQ(HotKeyLatin('\xf0'), '\xf0');  // Ё is not on the table
}

TEST(KeyLayout, KeyPairTableInFull) {
  Rows rows;
  ASSERT_EQ(kKeyPairTable.size(), 64u);
  for (size_t k = 0; k < 32; ++k) {
    EXPECT_EQ(kKeyPairTable[k].cyrillic, rows.cyr_upper[k]) << k;
    EXPECT_EQ(kKeyPairTable[k].latin, rows.us_shift[k]) << k;
    EXPECT_EQ(kKeyPairTable[32 + k].cyrillic, rows.cyr_lower[k]) << k;
    EXPECT_EQ(kKeyPairTable[32 + k].latin, rows.us_plain[k]) << k;
  }
}

TEST(KeyLayout, KeyToLatinKeepsTheScanCode) {
  Rows rows;
  for (size_t k = 0; k < 32; ++k) {
    uint16_t scan = 0x1200;
    char shifted = rows.us_shift[k];
    char plain = rows.us_plain[k];
    char plain_up = (plain >= 'a' && plain <= 'z') ? static_cast<char>(plain - 32) : plain;
    EXPECT_EQ(KeyToLatin(scan | static_cast<uint8_t>(rows.cyr_upper[k])),
              scan | static_cast<uint8_t>(shifted)) << k;
    EXPECT_EQ(KeyToLatin(scan | static_cast<uint8_t>(rows.cyr_lower[k])),
              scan | static_cast<uint8_t>(plain_up)) << k;
  }
  const struct {
    uint16_t in, out;
  } cases[] = {
      {0x10A9, 0x1051},  // й on Q -> 'Q'
      {0x1A95, 0x1A7B},  // Х with Shift -> '{'
      {0x1AE5, 0x1A5B},  // х -> '['
      {0x2EE1, 0x2E43},  // с -> 'C'
      {0x29F0, 0x29F0},  // Ё unchanged
      {0x29F1, 0x29F1},  // ё unchanged
      {0x3B00, 0x3B00},  // F1: extended key
      {0x1E61, 0x1E41},  // a -> A
      {0x0231, 0x0231},  // 1
  };
  for (const auto& c : cases) EXPECT_EQ(KeyToLatin(c.in), c.out) << std::hex << c.in;
}

// A button is pressed by typing a character whose upper case equals its hotkey.
bool PressesButton(char typed, const std::string& caption) {
  return UpCaseChar(typed) == HotKey(caption);
}

TEST(KeyLayout, HotkeysOnEitherLayout) {
  // Ф sits on the A key and А on the F key (the layout table holds).
  const std::string item_ef = Cp866("~Ф~айл");
  const std::string item_f = "~F~ile";
  EXPECT_EQ(HotKey(item_ef), 'A');
  EXPECT_EQ(HotKey(item_f), 'F');
  EXPECT_EQ(HotKey("No hotkey"), 0);
  EXPECT_EQ(HotKey("Trailing~"), 0);
  for (char typed : {'A', 'a', Cp866("ф")[0], Cp866("Ф")[0]})
    EXPECT_EQ(MenuKeyChar(typed), HotKey(item_ef)) << int(typed);
  for (char typed : {'F', 'f', Cp866("а")[0], Cp866("А")[0]})
    EXPECT_EQ(MenuKeyChar(typed), HotKey(item_f)) << int(typed);
  EXPECT_NE(MenuKeyChar('f'), HotKey(item_ef));
  EXPECT_TRUE(PressesButton('a', item_ef));
  EXPECT_TRUE(PressesButton('A', item_ef));
  EXPECT_FALSE(PressesButton(Cp866("ф")[0], item_ef));
}

}  // namespace
}  // namespace velmora
