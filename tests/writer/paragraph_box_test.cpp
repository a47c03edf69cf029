// Paragraph formatting in its four modes and box drawing with the joins of the table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "writer/editor/box_drawing.h"
#include "writer/editor/editor_text.h"
#include "writer/editor/paragraph_format.h"

namespace velmora {
namespace {

using Lines = std::vector<std::string>;

const Lines kShortLines = {"The quick brown fox", "jumps over the lazy dog, and", "runs off again."};

TEST(ParagraphFormat, JustifyRightCentreAndLeft) {
  const Lines justified = ReformatParagraph(kShortLines, 0, 0, 40, kFormatJustify);
  ASSERT_EQ(justified.size(), 2u);
  EXPECT_EQ(justified[0], "The  quick brown fox jumps over the lazy");
  EXPECT_EQ(justified[0].size(), 40u);
  EXPECT_EQ(justified[1], "dog, and runs off again.");  // the last line as it is

  const Lines right = ReformatParagraph(kShortLines, 0, 0, 40, kFormatRight);
  for (const std::string& l : right) EXPECT_EQ(l.size(), 40u) << l;
  EXPECT_EQ(right[1], std::string(16, ' ') + "dog, and runs off again.");

  const Lines centre = ReformatParagraph(kShortLines, 0, 0, 40, kFormatCentre);
  EXPECT_EQ(centre[1], std::string(8, ' ') + "dog, and runs off again.");

  // Left: the first line gets the indent the filling counted, the others the margin.
  const Lines left = ReformatParagraph(kShortLines, 4, 2, 30, kFormatLeft);
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0], "    The quick brown fox jumps ");
  EXPECT_EQ(left[1], "  over the lazy dog, and runs ");
  EXPECT_EQ(left[2], "  off again. ");
}

TEST(ParagraphFormat, EdgesOfTheFilling) {
  // A word longer than the width stands on a line of its own, after an empty line
  // when it comes first; a centred line longer than the width gets no blanks.
  const std::string longword(50, 'w');
  const Lines l = ReformatParagraph({longword + " tail"}, 2, 0, 40, kFormatLeft);
  EXPECT_EQ(l, (Lines{"  ", longword + " ", "tail "}));
  const Lines c = ReformatParagraph({longword}, 0, 0, 40, kFormatCentre);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(TrimRightBlanks(c[0]), "");
  EXPECT_EQ(c[1], longword);
  // Blank lines between paragraphs go: the block becomes one paragraph.
  EXPECT_EQ(ReformatParagraph({"one", "", "two"}, 0, 0, 40, kFormatLeft), (Lines{"one two "}));
  // Margins at 255: no line passes it.
  for (const std::string& s : ReformatParagraph({std::string(250, 'z')}, 0, 200, 253, kFormatLeft))
    EXPECT_LE(s.size(), 255u);
}

TEST(ParagraphFormat, ExtraBlanksGoToTheLeftmostGapsFirst) {
  // Five gaps, two blanks needed: one more at each of the first two.
  int counter = 1;
  std::string line = "a b c d e f";
  for (int i = 0; i < 2; ++i) line.insert(static_cast<size_t>(NextJustifyGap(counter, line, 0) - 1), 1, ' ');
  EXPECT_EQ(line, "a  b  c d e f");
  // After the last gap it starts again at the first; without a gap the blank is appended.
  counter = 6;
  EXPECT_EQ(NextJustifyGap(counter, "a b c d e f", 0), 2);
  counter = 1;
  EXPECT_EQ(NextJustifyGap(counter, "abc", 0), 4);
}

// FormatBlock works in memory on whole lines (a line longer than 200 keeps no tail
// outside), and two undos take back the paste and then the removal.
TEST(ParagraphFormat, FormatBlockTakesWholeLinesAndUndoesInTwoSteps) {
  EditorText t;
  const std::string long_line = std::string(210, 'a') + " tail";
  const Lines start = {"before", "one two", long_line, "after"};
  t.SetLines(start);
  t.Settings.RightMargin = 60;
  t.BlockStart = TextPos{3, 2};
  t.BlockEnd = TextPos{1, 3};
  ASSERT_TRUE(t.FormatBlock(kFormatLeft));
  EXPECT_EQ(t.Lines(), (Lines{"before", "one two ", std::string(210, 'a') + " ", "tail ", "after"}));
  EXPECT_EQ(t.CurLine, 2);
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Lines(), (Lines{"before", "after"}));
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Lines(), start);
  // A block ending in column 0 leaves its end line out.
  t.BlockStart = TextPos{0, 1};
  t.BlockEnd = TextPos{0, 2};
  ASSERT_TRUE(t.FormatBlock(kFormatRight));
  EXPECT_EQ(t.LineAt(1), std::string(54, ' ') + "before");
  EXPECT_EQ(t.LineAt(2), "one two");
}

// ---- Box drawing ----------------------------------------------------------------------

TEST(BoxDrawing, TheTableHasFortyDistinctJoinableCharacters) {
  std::set<std::vector<int>> seen;
  for (int c = kBoxFirst; c <= kBoxLast; ++c) {
    BoxWeights w;
    ASSERT_TRUE(BoxWeightsOf(static_cast<char>(c), w));
    EXPECT_GE((w.up > 0) + (w.right > 0) + (w.down > 0) + (w.left > 0), 2) << c;
    EXPECT_TRUE(seen.insert({w.up, w.right, w.down, w.left}).second) << std::hex << c;
  }
  BoxWeights w;
  EXPECT_FALSE(BoxWeightsOf('\xB2', w));
  EXPECT_FALSE(BoxWeightsOf('\xDB', w));
  // Entries read off the glyphs, as the table of the code page names them.
  struct Entry { uint8_t c; BoxWeights w; };
  const Entry entries[] = {
      {0xB3, {1, 0, 1, 0}}, {0xC4, {0, 1, 0, 1}}, {0xC5, {1, 1, 1, 1}}, {0xCD, {0, 2, 0, 2}},
      {0xCE, {2, 2, 2, 2}}, {0xD1, {0, 2, 1, 2}}, {0xDA, {0, 1, 1, 0}}, {0xB8, {0, 0, 1, 2}},
      {0xD6, {0, 1, 2, 0}}, {0xBD, {2, 0, 0, 1}}, {0xC7, {2, 1, 2, 0}}, {0xCF, {1, 2, 0, 2}},
  };
  for (const Entry& e : entries) {
    ASSERT_TRUE(BoxWeightsOf(static_cast<char>(e.c), w));
    EXPECT_EQ(w, e.w) << std::hex << int(e.c);
  }
}

TEST(BoxDrawing, DrawnLinesJoinTheirNeighbours) {
  EditorText t;
  t.SetLines({""});
  for (int i = 0; i < 3; ++i) t.DrawBox(BoxDirection::kRight, 1);
  t.DrawBox(BoxDirection::kDown, 1);
  t.DrawBox(BoxDirection::kDown, 1);
  EXPECT_EQ(t.LineAt(1), "\xC4\xC4\xC4\xBF");  // ───┐
  EXPECT_EQ(t.LineAt(2), "   \xB3");           //    │
  EXPECT_EQ(t.LineCount(), 3);                  // drawing went on below the text
  // A double horizontal line across a single vertical one makes ╪ at the crossing.
  EditorText x;
  x.SetLines({"  \xB3", "  \xB3", "  \xB3"});
  x.CurLine = 2;
  for (int i = 0; i < 5; ++i) x.DrawBox(BoxDirection::kRight, 2);
  EXPECT_EQ(x.LineAt(2), "\xCD\xCD\xD8\xCD\xCD");
  // One undo takes back the whole stroke.
  ASSERT_TRUE(x.Undo());
  EXPECT_EQ(x.LineAt(2), "  \xB3");
  EXPECT_FALSE(x.Undo());
}

TEST(BoxDrawing, MixedWeightsGiveTheMixedJunctions) {
  struct Case { BoxNeighbourChars n; BoxDirection d; int style; char expected; };
  const Case cases[] = {
      // Going down in double from a single horizontal on the right: ╓.
      {{' ', '\xC4', ' ', ' '}, BoxDirection::kDown, 2, '\xD6'},
      // Going down in single under a double horizontal coming from the left: ╕.
      {{' ', ' ', ' ', '\xCD'}, BoxDirection::kDown, 1, '\xB8'},
      // A single vertical meeting a double from above, moving up in double: ║.
      {{' ', ' ', '\xB3', ' '}, BoxDirection::kUp, 2, '\xBA'},
      // Moving right in single across a double vertical: ╫.
      {{'\xBA', ' ', '\xBA', '\xC4'}, BoxDirection::kRight, 1, '\xD7'},
      // Nothing around: a straight piece.
      {{' ', ' ', ' ', ' '}, BoxDirection::kUp, 1, '\xB3'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoxJoinChar(c.n, c.d, c.style), c.expected) << std::hex << int(uint8_t(c.expected));
}

}  // namespace
}  // namespace velmora
