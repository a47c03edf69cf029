// String and number helpers.
#include "core/strutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace velmora {
namespace {

// Calls free helper functions on literal inputs and compares exact results, so each expectation
// fixes one edge of a helper's contract. The cases go from parsing and formatting numbers through
// padding, trimming and searching to words, fixed-size fields and packed values. The tests share
// no state and can run in any order. Some helpers return their result while others write through
// an argument; for those a variable or buffer is often filled beforehand, so that an untouched
// output would show.
TEST(ReadNumber, PlatformConversionAndMalformedTexts) {
  const struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"0", true, 0},           {"123", true, 123},         {"  42", true, 42},
      {"+7", true, 7},          {"-7", true, -7},           {"$FF", true, 255},
      {"$ff", true, 255},       {"-$10", true, -16},        {"007", true, 7},
      {"", false, 0},           {" ", false, 0},            {"-", false, 0},
      {"$", false, 0},          {"12a", false, 0},          {"42 ", false, 0},
      {"1 2", false, 0},        {"0x10", false, 0},         {"$G", false, 0},
      {"2147483647", true, 2147483647},                     {"-2147483648", true, -2147483648LL},
      {"2147483648", false, 0}, {"99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -1, so a refused text must have stored 0 rather than left the output alone.
    int64_t v = -1;
    EXPECT_EQ(ReadNumber(c.text, INT32_MIN, INT32_MAX, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    // StrToInt has no success flag: malformed or out-of-range text gives 0, just like the text
    // "0".
    EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ReadNumber, TrimmedAndWordForms) {
  EXPECT_EQ(StrToNum("  42  "), 42);
  EXPECT_EQ(StrToInt("42  "), 0);  // trailing blanks are not part of a number
  EXPECT_EQ(StrToNum("x"), 0);
  uint16_t w = 9;
  StrToWord("65535", w);
  EXPECT_EQ(w, 65535);
  StrToWord("65536", w);
  EXPECT_EQ(w, 0);
  w = 9;
  // Gives 0, not the 65535 of a modulo conversion; "65536" alone could not tell, as it wraps to 0
  // as well.
  StrToWord("-1", w);
  EXPECT_EQ(w, 0);
}

TEST(NumberText, Formats) {
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(NumToStr(2147483647), "2147483647");
  EXPECT_EQ(ZeroPad3(7), "007");
  EXPECT_EQ(ZeroPad3(255), "255");
  EXPECT_EQ(ByteToHex(0xAB), "AB");
  EXPECT_EQ(ByteToHex(5), "05");
  // ByteToHex writes capital digits, LongToHex8 small ones.
  EXPECT_EQ(LongToHex8(255), "000000ff");
  EXPECT_EQ(LongToHex8(0xDEADBEEF), "deadbeef");
}

TEST(Padding, CutOrKeepLongerTexts) {
  EXPECT_EQ(PadLeftCh("ab", 4, '*'), "**ab");
  EXPECT_EQ(PadRightCh("ab", 4, '*'), "ab**");
  // The Ch forms cut to the width and keep the start of the text, even when padding on the left:
  // "abcd", not "cdef". The Char forms below leave a longer text whole.
  EXPECT_EQ(PadLeftCh("abcdef", 4, '*'), "abcd");
  EXPECT_EQ(PadRightCh("abcdef", 4, '*'), "abcd");
  EXPECT_EQ(PadLeftChar("abcdef", 4, '*'), "abcdef");
  EXPECT_EQ(PadRightChar("abcdef", 4, '*'), "abcdef");
  EXPECT_EQ(PadLeftSpaces("7", 3), "  7");
  EXPECT_EQ(PadRightSpaces("7", 3), "7  ");
  EXPECT_EQ(PadBlanks("ab", 4), "ab  ");
  EXPECT_EQ(PadBlanks("abcdef", 4), "abcdef");
  EXPECT_EQ(CharStr('-', 3), "---");
  // kMaxText caps the result whatever width is asked for, here 1000 and below 300.
  EXPECT_EQ(CharStr('-', 1000).size(), kMaxText);
  EXPECT_EQ(PadRightChar("", 300, ' ').size(), kMaxText);
}

TEST(Trimming, EndsAndSeparators) {
  EXPECT_EQ(TrimLeftCh("--a-b--", '-'), "a-b--");
  EXPECT_EQ(TrimRightCh("--a-b--", '-'), "--a-b");
  EXPECT_EQ(TrimCh("--a-b--", '-'), "a-b");
  EXPECT_EQ(TrimCh("----", '-'), "");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(TrimRightBlanks("  a b  "), "  a b");
  std::string dir = "/home/fido";
  AddBackslash(dir);
  EXPECT_EQ(dir, "/home/fido/");
  AddBackslash(dir);
  EXPECT_EQ(dir, "/home/fido/");
  std::string empty;
  // An empty path stays empty, since a lone separator would name the root directory.
  AddBackslash(empty);
  EXPECT_EQ(empty, "");
  EXPECT_EQ(WithBackslash("xlt"), "xlt/");
  // A DOS-style value (a setting, a tosser's configuration) that already ends in '\'
  // has its separator: appending '/' would give "C:\FIDO\/" and a doubled separator.
  EXPECT_EQ(WithBackslash("C:\\FIDO\\"), "C:\\FIDO\\");
}

TEST(Searching, PositionsCountFromOne) {
  EXPECT_EQ(LastCharPos("a.b.c", '.'), 4u);
  EXPECT_EQ(LastCharPos("abc", '.'), 0u);
  // The last argument is the number of characters to skip. "ab" stands at 2 and 4: skipping 1
  // still finds 2, skipping 2 finds 4, and skipping 4 leaves only "b", hence 0.
  EXPECT_EQ(PosAfter("ab", "xabab", 0), 2u);
  EXPECT_EQ(PosAfter("ab", "xabab", 1), 2u);
  EXPECT_EQ(PosAfter("ab", "xabab", 2), 4u);
  EXPECT_EQ(PosAfter("ab", "xabab", 4), 0u);
  EXPECT_EQ(PosAfter("", "xabab", 0), 0u);
  // Occurrences of "ab" in "abxab" end at 2 and 5.
  EXPECT_EQ(LastPosBefore("ab", "abxab", 6), 4u);
  // An occurrence must end before the limit. The one at 4 ends at 5, so limit 6 accepts it and
  // limit 5 falls back to 1.
  EXPECT_EQ(LastPosBefore("ab", "abxab", 5), 1u);
  EXPECT_EQ(LastPosBefore("ab", "abxab", 3), 1u);
  EXPECT_EQ(LastPosBefore("ab", "abxab", 2), 0u);
  const char buf[] = {'x', '\0', 'A', 'R', 'E', 'A', ':'};
  // The given size bounds the search, not the NUL at the second byte. With size 6 the ':' is out
  // of reach and "AREA:" is not found.
  EXPECT_EQ(SearchBuf("AREA", buf, sizeof buf), 3u);
  EXPECT_EQ(SearchBuf("AREA:", buf, 6), 0u);
  EXPECT_EQ(SearchBuf("", buf, sizeof buf), 0u);
}

TEST(Words, ExtractWordAndConfigWords) {
  EXPECT_EQ(ExtractWord(" ", "  one  two three", 2), "two");
  EXPECT_EQ(ExtractWord(":/.", "2:5020/1.3", 4), "3");
  EXPECT_EQ(ExtractWord(" ", "one", 2), "");
  EXPECT_EQ(ExtractWord(" ", "one", 0), "");
  EXPECT_EQ(ExtractCfgWord("a ;b c", 2), ";b");
  EXPECT_EQ(ExtractCfgWord("a ;b c", 3), "c");
  EXPECT_EQ(ExtractCfgWord("\tkey\tvalue", 2), "value");
  // A ';' starts a new word even without a blank before it, and stays part of that word.
  EXPECT_EQ(ExtractCfgWord("a;b", 2), ";b");
  EXPECT_EQ(ExtractCfgWord("a b", 3), "");
}

TEST(FixedFields, CutAtNulAndAlwaysTerminated) {
  const char field[8] = {'N', 'a', 'm', 'e', '\0', 'x', 'y', 'z'};
  EXPECT_EQ(BufToStr(field, sizeof field), "Name");
  EXPECT_EQ(BufToStr("abcdefgh", 8), "abcdefgh");
  char out[8];
  // The filler would show up if StrToBuf left bytes after the text unwritten; it zeroes the rest,
  // and in 8 bytes keeps at most 7 characters.
  std::memset(out, 'Q', sizeof out);
  StrToBuf("0123456789", out, sizeof out);
  EXPECT_EQ(std::string(out, 8), std::string("0123456\0", 8));
  StrToBuf("ab", out, sizeof out);
  EXPECT_EQ(std::string(out, 8), std::string("ab\0\0\0\0\0\0", 8));
}

TEST(SmallHelpers, QuotesTokensCharSetsAndPackedWords) {
  EXPECT_TRUE(IsQuoteLine(" AB> quoted"));
  // The '>' may stand as far as the seventh character; in the next line it is the eighth.
  EXPECT_TRUE(IsQuoteLine("123456>"));
  EXPECT_FALSE(IsQuoteLine("1234567>"));
  EXPECT_FALSE(IsQuoteLine(""));

  EXPECT_EQ(ExpandFileToken("edit @file now", "/tmp/home/velmora.msg"), "edit velmora.msg now");
  EXPECT_EQ(ExpandFileToken("a @FILE @FILE", "x.txt"), "a x.txt @FILE");
  EXPECT_EQ(ExpandFileToken("no token", "x.txt"), "no token");

  std::string a = "cab", b = "bca";
  EXPECT_TRUE(SameCharSet(a, b));
  EXPECT_EQ(a, "abc");
  // Repeats count: both hold only 'a' and 'b', but sorted they are "aab" and "abb".
  std::string c = "aab", d = "abb";
  EXPECT_FALSE(SameCharSet(c, d));
  // The literal is split because "\xffa" would be read as one hex escape.
  std::string e = "\xff" "a", f = "a\xff";
  EXPECT_TRUE(SameCharSet(e, f));
  EXPECT_EQ(e, "a\xff");  // sorted by byte code, 0FFh last

  std::string s = "x";
  // Positions count from one, so 2 appends to "x"; the word is stored high byte first.
  PutByteWord(s, 2, 0x41, 0x1234);
  EXPECT_EQ(s, "xA\x12\x34");
  uint8_t byte;
  uint16_t word;
  GetByteWord(s, 2, byte, word);
  EXPECT_EQ(byte, 0x41);
  EXPECT_EQ(word, 0x1234);

  EXPECT_TRUE(IsMarkAt8("1234567\x01"));
  EXPECT_FALSE(IsMarkAt8("1234567"));
  EXPECT_TRUE(IsMarkAt9("12345678\x01x"));
  EXPECT_FALSE(IsMarkAt9("1234567\x01x"));
  EXPECT_EQ(NonZeroOr(0, 5), 5);
  EXPECT_EQ(NonZeroOr(3, 5), 3);
  int32_t x = 1, y = 2;
  SwapLong(x, y);
  // 21 means x is 2 and y is 1, so one comparison checks both.
  EXPECT_EQ(x * 10 + y, 21);
}

}  // namespace
}  // namespace velmora
