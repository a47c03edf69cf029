// The display-line wrapper every format shares: the wrapping contract and each column
// of the per-format character table, as tables of texts and the lines they give.
#include "msgbase/line_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Runs WrapLine over short texts and compares the lines it returns, and the wrapped flag after
// each, with expected lists. AllLines drives the calls with one cursor and one LineWrapState, so
// what a call leaves behind shapes the next line, and ExpectLines compares the result entry by
// entry. Most tests work from hand-written texts; the last one instead runs two forms of WrapLine
// side by side over random texts and demands the same outcome at each step.
struct Line {
  std::string text;
  bool wrapped;  // LastLineWrapped after this line
};

// Every line of a text, as GetLine returns them until the text is exhausted.
std::vector<Line> AllLines(const std::string& text, int max_len, const WrapPolicy& policy,
                           bool show_kludges = false, int tab_size = 8) {
  // Cursor and state must outlive the loop: the wrapped flag of one call decides whether the next
  // drops a leading blank. That is why "aaaaa bbbbb" cut at 5 goes on with "bbbbb", while " cd"
  // after a CR keeps its blank.
  BufferTextCursor cursor(text);
  LineWrapState state{.wrapped = false, .show_kludges = show_kludges};
  std::vector<Line> lines;
  // The cap of 100 lines ends the loop if a call ever stops moving the cursor; the test then fails
  // on the line count instead of hanging.
  while (!cursor.AtEnd() && lines.size() < 100) {
    WrapResult r = WrapLine(cursor, max_len, policy, tab_size, state);
    lines.push_back({r.line, state.wrapped});
    // The line is stored before the loop ends, so text in front of the end byte is kept. Bytes may
    // still follow, so AtEnd alone would not stop the loop, and it would collect empty lines up to
    // the cap.
    if (r.hit_end_byte) break;
  }
  return lines;
}

// Puts the lines into one failure message with "w" after a wrapped one: "aaaaa bbbbb" cut at 5
// shows as "[aaaaa]w [bbbbb] ".
std::string Describe(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += "[" + l.text + "]" + (l.wrapped ? "w " : " ");
  return out;
}

void ExpectLines(const char* name, const std::vector<Line>& got,
                 const std::vector<Line>& want) {
  // This must be an ASSERT, because the loop below indexes got by the size of want. It leaves only
  // this function, so the caller goes on with its next case.
  ASSERT_EQ(got.size(), want.size()) << name << ": " << Describe(got);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << name << " line " << i << ": " << Describe(got);
    EXPECT_EQ(got[i].wrapped, want[i].wrapped) << name << " line " << i;
  }
}

TEST(WrapLine, Contract) {
  // With no blank to cut at, 100 characters at width 79 give 79 and 21, and the second piece still
  // counts as wrapped because no CR ends it.
  const std::string no_blank(100, 'x');
  const struct {
    const char* name;
    std::string text;
    int max_len;
    // In "one two three four" at width 10 the tenth character falls inside "three", so the line
    // goes back to its last blank and keeps 8 characters; "three four" then fits exactly.
    std::vector<Line> want;
  } cases[] = {
      {"CR ends a line and is not part of it", "Hello\rWorld\r", 79,
       {{"Hello", false}, {"World", false}}},
      {"LF is skipped", "Hello\r\nWorld\n\r", 79, {{"Hello", false}, {"World", false}}},
      {"empty lines", "\r\rA\r", 79, {{"", false}, {"", false}, {"A", false}}},
      {"cut right after the last blank; the blank stays", "one two three four", 10,
       {{"one two ", true}, {"three four", true}}},
      {"exactly max_len characters then CR is no wrap", "abcde\rX\r", 5,
       {{"abcde", false}, {"X", false}}},
      {"the blank at the cut is dropped from the next line", "aaaaa bbbbb\r", 5,
       {{"aaaaa", true}, {"bbbbb", false}}},
      {"only one blank is dropped after a wrap", "aaaaa  bbbbb\r", 5,
       {{"aaaaa", true}, {" ", true}, {"bbbbb", false}}},
      {"no blank: cut at max_len, the rest follows", no_blank, 79,
       {{std::string(79, 'x'), true}, {std::string(21, 'x'), true}}},
      {"text without a final CR stays wrapped", "last words", 79, {{"last words", true}}},
      {"a blank after a CR line is kept", "ab\r cd\r", 79, {{"ab", false}, {" cd", false}}},
      {"max_len 0 is taken as 1", "ab\r", 0, {{"a", true}, {"b", false}}},
  };
  // One policy is enough here: none of these texts holds a TAB, 8Dh or NUL, the characters on
  // which the formats differ.
  for (const auto& c : cases) {
    ExpectLines(c.name, AllLines(c.text, c.max_len, kJamWrapPolicy), c.want);
  }
}

TEST(WrapLine, LongTextWithBlanksGivesPiecesEndingInABlank) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += i % 3 ? "word " : "longer ";
  // The loop builds 228 characters; cutting to 200 leaves a lone "w" at the end, so the last piece
  // does not end in a blank and is exempt from that check below.
  text.resize(200);
  ASSERT_EQ(text.find('\r'), std::string::npos);
  std::vector<Line> lines = AllLines(text, 79, kHudsonWrapPolicy);
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  // The pieces are 75, 78 and 47 characters long. The first could hold 79, ending in "word", but
  // the blank after that word would not fit, so the cut goes back to the blank before it.
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].text.size(), 79u);
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lines[i].text.back(), ' ') << i;
    }
    if (i > 0) {
      EXPECT_NE(lines[i].text.front(), ' ') << i;
    }
    joined += lines[i].text;
  }
  // The joined pieces must be a prefix of the text, so no character may be dropped or doubled
  // where two of them meet.
  EXPECT_EQ(joined, text.substr(0, joined.size()));
}

TEST(WrapLine, KludgeLinesAreReadWholeUnlessShown) {
  const std::string kludge = "\x01" + std::string(150, 'k') + "\rtext\r";
  ExpectLines("hidden kludge", AllLines(kludge, 79, kJamWrapPolicy, false),
              {{kludge.substr(0, 151), false}, {"text", false}});
  // The mark and 150 letters make 151 characters: shown, they split into 79 and 72, and the CR
  // clears the flag on the second piece.
  ExpectLines("shown kludge", AllLines(kludge, 79, kJamWrapPolicy, true),
              {{kludge.substr(0, 79), true}, {kludge.substr(79, 72), false}, {"text", false}});
  // The first character of a line is the first one the line keeps: the LF of a CR LF
  // text, and a byte the format skips, do not hide the kludge mark behind them.
  const std::string body(150, 'k');
  const struct {
    const WrapPolicy& policy;
    std::string text;
  } behind[] = {
      {kJamWrapPolicy, "text\r\n\x01" + body + "\r"},
      {kMsgDirWrapPolicy, "text\r\n\x01" + body + "\r"},
      {kJamWrapPolicy, std::string("text\r\0\x01", 7) + body + "\r"},
      {kHudsonWrapPolicy, "text\r\x8d\x01" + body + "\r"},
  };
  for (const auto& c : behind) {
    ExpectLines("kludge after a skipped byte", AllLines(c.text, 79, c.policy, false),
                {{"text", false}, {"\x01" + body, false}});
  }
  // A hidden kludge without a CR stops at 254 of its 400 characters. The remaining 146 do not
  // start with the mark, so they wrap at 79 and leave 67.
  const std::string huge = "\x01" + std::string(399, 'k');
  std::vector<Line> lines = AllLines(huge, 79, kJamWrapPolicy, false);
  ASSERT_EQ(lines.size(), 3u) << Describe(lines);
  EXPECT_EQ(lines[0].text, huge.substr(0, 254));
  EXPECT_EQ(lines[1].text, std::string(79, 'k'));  // the rest is ordinary text
  EXPECT_EQ(lines[2].text, std::string(67, 'k'));
}

TEST(WrapLine, NoLineHoldsMoreThan255Characters) {
  const std::string text(600, 'z');
  EXPECT_EQ(AllLines(text, 1000, kJamWrapPolicy)[0].text.size(), 255u);
  EXPECT_EQ(AllLines(text, 1000, kMsgDirWrapPolicy)[0].text.size(), 254u);
  // The leading TAB counts as one blank despite the tab size of 255, and it is no place to cut:
  // otherwise the line would end after 1 character instead of holding the blank and 254 letters.
  EXPECT_EQ(AllLines(std::string(1, '\t') + text, 255, kJamWrapPolicy, false, 255)[0]
                .text.size(), 255u);
  // The TAB asks for 255 blanks, but after "ab" only 253 fit under the limit.
  EXPECT_EQ(AllLines("ab\t" + text, 255, kSquishWrapPolicy, false, 255)[0].text,
            "ab" + std::string(253, ' '));
}

// The per-format character table: TAB, 8Dh, NUL and the first character of a line.
TEST(WrapLine, FormatCharacterTable) {
  // Built by count, because a string made from a plain literal would end at the NUL and be empty.
  const std::string nul(1, '\0');
  const struct {
    const char* name;
    WrapPolicy policy;
    // Literals such as "a\x8d" "b" are split because a hex escape takes every hex digit after it,
    // and "b" is one.
    std::string text;
    int max_len;
    std::vector<Line> want;
  } cases[] = {
      {"H: TAB is one blank", kHudsonWrapPolicy, "a\tb\r", 79, {{"a b", false}}},
      {"H: TAB at line start is one blank", kHudsonWrapPolicy, "\tb\r", 79, {{" b", false}}},
      {"H: TAB is a wrap point", kHudsonWrapPolicy, "aaaa\tbbbb\r", 6,
       {{"aaaa ", true}, {"bbbb", false}}},
      {"H: a TAB after a wrap is dropped like a blank", kHudsonWrapPolicy, "aaa\tb\r", 3,
       {{"aaa", true}, {"b", false}}},
      {"H: 8Dh is skipped", kHudsonWrapPolicy, "a\x8d" "b\r", 79, {{"ab", false}}},
      {"H: NUL is kept", kHudsonWrapPolicy, "a" + nul + "b\r", 79, {{"a" + nul + "b", false}}},
      {"J: first TAB of a line is one blank, later ones TabSize", kJamWrapPolicy,
       "\tab\tc\r", 79, {{" ab        c", false}}},
      {"J: expanded TAB is no wrap point", kJamWrapPolicy, "a b\tcd\r", 8,
       {{"a ", true}, {"b       ", true}, {"cd", false}}},
      {"J: TAB stops at the line end", kJamWrapPolicy, "ab\tcd\r", 6,
       {{"ab    ", true}, {"cd", false}}},
      {"J: 8Dh is kept", kJamWrapPolicy, "a\x8d" "b\r", 79, {{"a\x8d" "b", false}}},
      {"J: NUL is skipped", kJamWrapPolicy, "a" + nul + "b\r", 79, {{"ab", false}}},
      {"F: NUL is skipped, 8Dh kept", kMsgDirWrapPolicy, "a" + nul + "\x8d\r", 79,
       {{"a\x8d", false}}},
      {"F: TAB expanded", kMsgDirWrapPolicy, "\tx\ty\r", 79, {{" x        y", false}}},
      {"S: NUL ends the text", kSquishWrapPolicy, "ab\r" "cd" + nul + "ef\r", 79,
       {{"ab", false}, {"cd", true}}},
      {"S: 8Dh is kept, TAB expanded", kSquishWrapPolicy, "\t\x8d\tx\r", 79,
       {{" \x8d        x", false}}},
  };
  // These rows use the default tab size of 8. An expanded TAB adds a fixed 8 blanks rather than
  // filling up to a tab stop, and what does not fit is lost: "b" plus a TAB at width 8 gives 7
  // blanks, and "cd" starts the next line without the eighth.
  for (const auto& c : cases) ExpectLines(c.name, AllLines(c.text, c.max_len, c.policy), c.want);
}

TEST(WrapLine, SquishNulLeavesTheTextAtItsEnd) {
  const std::string text("cd\0ef", 5);
  BufferTextCursor cursor(text);
  LineWrapState state;
  WrapResult r = WrapLine(cursor, 79, kSquishWrapPolicy, 8, state);
  EXPECT_EQ(r.line, "cd");
  EXPECT_TRUE(r.hit_end_byte);
  // A repeated call must end at once with an empty line, so the "ef" behind the NUL never comes
  // out.
  r = WrapLine(cursor, 79, kSquishWrapPolicy, 8, state);
  EXPECT_EQ(r.line, "");
  EXPECT_TRUE(r.hit_end_byte);
}

// A cursor that hands out one byte per call, as a format reading its file does: the
// wrapper walks it byte by byte, never by the runs it takes over a text in memory.
class ByteByByteCursor : public TextCursor {
 public:
  // Keeps only a view, so the text must outlive the cursor.
  explicit ByteByByteCursor(std::string_view text) : text_(text) {}
  bool AtEnd() override { return pos_ >= text_.size(); }
  // There is no bounds check, so callers must ask AtEnd first. The cast keeps bytes such as 8Dh
  // from turning negative where char is signed.
  uint8_t Take() override { return static_cast<uint8_t>(text_[pos_++]); }
  uint64_t Tell() override { return pos_; }
  void SeekTo(uint64_t pos) override { pos_ = std::min<uint64_t>(pos, text_.size()); }

 private:
  std::string_view text_;
  uint64_t pos_ = 0;
};

// Texts of words, blanks, TABs, CR, LF, 8Dh, NUL, kludge marks and words longer than a
// line: over memory the wrapper gives every line, flag and position exactly as it does
// byte by byte, for every format, width and kludge setting.
TEST(WrapLine, ATextInMemoryWrapsAsOneReadByteByByte) {
  const std::string pieces[] = {"a", "word", "longerword", std::string(90, 'x'), " ", "  ",
                                "\t", "\r", "\n", "\r\n", "\x8d", std::string(1, '\0'),
                                "\x01" "MSGID: 2:5020/1 1", "\xe0\xa5", "-"};
  // The fixed seed repeats the same texts on every run with a given standard library, so the text
  // number in a failure message can be found again.
  std::mt19937 rng(17);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  const WrapPolicy* policies[] = {&kHudsonWrapPolicy, &kJamWrapPolicy, &kMsgDirWrapPolicy,
                                  &kSquishWrapPolicy};
  for (int t = 0; t < 300; ++t) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += pieces[pick(rng)];
    for (const WrapPolicy* policy : policies) {
      // Widths 1, 2 and 7 are smaller than the tab size of 8, so an expanded TAB overruns the line
      // there.
      for (int width : {1, 2, 7, 40, 79, 254}) {
        for (bool kludges : {false, true}) {
          ByteByByteCursor slow(text);
          size_t pos = 0;
          LineWrapState slow_state{.wrapped = false, .show_kludges = kludges};
          LineWrapState fast_state = slow_state;
          for (int line = 0; line < 2000 && !slow.AtEnd(); ++line) {
            const WrapResult a = WrapLine(slow, width, *policy, 8, slow_state);
            // This form keeps its place in pos, which must match the cursor's Tell after each
            // line; the first mismatch ends the test, since later lines would differ as a
            // consequence.
            const WrapResult b = WrapLine(text, pos, width, *policy, 8, fast_state);
            ASSERT_EQ(a.line, b.line) << "text " << t << " width " << width << " line " << line;
            ASSERT_EQ(a.took_any, b.took_any);
            ASSERT_EQ(a.hit_end_byte, b.hit_end_byte);
            ASSERT_EQ(slow_state.wrapped, fast_state.wrapped);
            ASSERT_EQ(slow.Tell(), pos);
            // A Squish NUL ends the text with bytes still behind it, so without this the loop
            // would compare empty lines up to its limit.
            if (a.hit_end_byte) break;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora
