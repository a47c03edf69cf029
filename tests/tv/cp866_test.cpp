// CP866 case rules over every byte, word characters and the word at a column.
#include "tv/base/cp866.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velmora {
namespace {

// Upper-case letter for each lower-case one, written out from the CP866 code chart:
// a-z, then а-п (A0h-AFh) over А-П (80h-8Fh), then р-я (E0h-EFh) over Р-Я (90h-9Fh).
std::map<int, int> LowerToUpper() {
  std::map<int, int> m;
  for (int c = 'a'; c <= 'z'; ++c) m[c] = c - 'a' + 'A';
  const int cyrillic[][2] = {
      {0xA0, 0x80}, {0xA1, 0x81}, {0xA2, 0x82}, {0xA3, 0x83}, {0xA4, 0x84}, {0xA5, 0x85},
      {0xA6, 0x86}, {0xA7, 0x87}, {0xA8, 0x88}, {0xA9, 0x89}, {0xAA, 0x8A}, {0xAB, 0x8B},
      {0xAC, 0x8C}, {0xAD, 0x8D}, {0xAE, 0x8E}, {0xAF, 0x8F}, {0xE0, 0x90}, {0xE1, 0x91},
      {0xE2, 0x92}, {0xE3, 0x93}, {0xE4, 0x94}, {0xE5, 0x95}, {0xE6, 0x96}, {0xE7, 0x97},
      {0xE8, 0x98}, {0xE9, 0x99}, {0xEA, 0x9A}, {0xEB, 0x9B}, {0xEC, 0x9C}, {0xED, 0x9D},
      {0xEE, 0x9E}, {0xEF, 0x9F}};
  for (const auto& p : cyrillic) m[p[0]] = p[1];
  return m;
}

TEST(Cp866Case, EveryByteUpperAndLower) {
  std::map<int, int> up = LowerToUpper();
  std::map<int, int> down;
  for (auto [lo, hi] : up) down[hi] = lo;
  ASSERT_EQ(up.size(), 58u);
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    int want_up = up.count(b) ? up[b] : b;
    int want_down = down.count(b) ? down[b] : b;
    EXPECT_EQ(static_cast<uint8_t>(UpCaseChar(c)), want_up) << std::hex << b;
    EXPECT_EQ(static_cast<uint8_t>(LoCaseChar(c)), want_down) << std::hex << b;
    int want_locase = (b >= 'A' && b <= 'Z') ? b + 32 : b;
    EXPECT_EQ(static_cast<uint8_t>(LoCase(c)), want_locase) << std::hex << b;
  }
}

TEST(Cp866Case, StringsKeepYoAndTheBytesAfterIt) {
  // a b c а б в п р с я ё -> A B C А Б В П Р С Я ё
  EXPECT_EQ(UpStr("a b c \xa0 \xa1 \xa2 \xaf \xe0 \xe1 \xef \xf1"),
            "A B C \x80 \x81 \x82 \x8f \x90 \x91 \x9f \xf1");
  EXPECT_EQ(StrUpCase("a\xa0\xf1"), UpStr("a\xa0\xf1"));
  // A B C А Б В П Р С Я Ё -> a b c а б в п р с я Ё
  EXPECT_EQ(LoStr("A B C \x80 \x81 \x82 \x8f \x90 \x91 \x9f \xf0"),
            "a b c \xa0 \xa1 \xa2 \xaf \xe0 \xe1 \xef \xf0");
  EXPECT_EQ(UpStr("\xf2\xf3\xf4\xf5\xf6\xf7"), "\xf2\xf3\xf4\xf5\xf6\xf7");
  EXPECT_EQ(LoStr("\xf2\xf3\xf4\xf5\xf6\xf7"), "\xf2\xf3\xf4\xf5\xf6\xf7");
}

TEST(Cp866Class, WordCharactersOverEveryByte) {
  int count = 0;
  for (int b = 0; b < 256; ++b) {
    bool cyr = (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF);
    bool word = cyr || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    EXPECT_EQ(IsCyrillic(static_cast<char>(b)), cyr) << std::hex << b;
    EXPECT_EQ(IsWordChar(static_cast<char>(b)), word) << std::hex << b;
    count += word;
  }
  EXPECT_EQ(count, 126);
  EXPECT_FALSE(IsWordChar('\xf0'));  // Ё
  EXPECT_FALSE(IsWordChar('_'));
}

TEST(Cp866Class, WordAtAColumn) {
  const struct {
    const char* text;
    size_t i;
    const char* want;
  } cases[] = {
      {"hello world", 0, "hello"},
      {"hello world", 2, "hello"},
      {"hello world", 4, "hello"},
      {"hello world", 5, "world"},  // a blank right before a word gives that word
      {"hello world", 10, "world"},
      {"hello world", 11, ""},      // past the end
      {"foo  bar", 3, ""},          // a blank followed by a blank
      {"a,b", 1, "b"},
      {"x \xaf\xe0\xa8\xa2\xa5\xe2!", 4, "\xaf\xe0\xa8\xa2\xa5\xe2"},  // привет
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WordAt(c.text, c.i), c.want) << c.text << " @" << c.i;
}

}  // namespace
}  // namespace velmora
