// The text model's typing, line and block operations at their edges: merging of undo
// runs, word wrap, the quote rules of Enter, Del and Backspace, the delete-line stack,
// the 255-byte line limit, every block edit recorded, pastes and moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strutil.h"
#include "writer/editor/editor_text.h"

namespace velmora {
namespace {

using Lines = std::vector<std::string>;

Lines Trimmed(const EditorText& t) {
  Lines out;
  for (const std::string& s : t.Lines()) out.push_back(TrimRightBlanks(s));
  return out;
}

void Type(EditorText& t, const std::string& s) {
  for (char c : s) t.TypeChar(c);
}

void Place(EditorText& t, int32_t col, int32_t line) {
  t.EndUndoRun();
  t.CurCol = col;
  t.CurLine = line;
}

// ---- Undo runs ------------------------------------------------------------------------

TEST(EditorUndo, RunsOfTypingAndDeletingMergeIntoOneUndo) {
  struct Case {
    const char* name;
    void (*act)(EditorText&);
    int undos;               // undos that take the text back to "one two"
    int32_t col_after_undo;  // where the cursor stands then
  };
  const Case cases[] = {
      {"three letters typed", [](EditorText& t) { Place(t, 3, 1); Type(t, "abc"); }, 1, 3},
      {"typed, moved, typed", [](EditorText& t) {
         Place(t, 3, 1); Type(t, "abc"); Place(t, 0, 1); Type(t, "xy"); }, 2, 3},
      {"three Del", [](EditorText& t) {
         Place(t, 0, 1); t.DeleteChar(); t.DeleteChar(); t.DeleteChar(); }, 1, 0},
      {"three Backspace", [](EditorText& t) {
         Place(t, 7, 1); t.Backspace(); t.Backspace(); t.Backspace(); }, 1, 7},
      {"overwrite run", [](EditorText& t) {
         t.Overwrite = true; Place(t, 1, 1); Type(t, "XYZW"); }, 1, 1},
  };
  for (const Case& c : cases) {
    EditorText t;
    t.SetLines({"one two"});
    c.act(t);
    EXPECT_NE(t.LineAt(1), "one two") << c.name;
    for (int i = 0; i < c.undos; ++i) EXPECT_TRUE(t.Undo()) << c.name;
    EXPECT_EQ(TrimRightBlanks(t.LineAt(1)), "one two") << c.name;
    EXPECT_EQ(t.CurCol, c.col_after_undo) << c.name;
    EXPECT_FALSE(t.Undo()) << c.name << ": more undo records than user actions";
    EXPECT_TRUE(t.Modified) << c.name;
  }
}

// Edits the original forgot to record: each is now one undo, and each marks the text
// as modified.
TEST(EditorUndo, EveryChangeOfTheTextIsRecorded) {
  struct Case {
    const char* name;
    bool (*act)(EditorText&);
  };
  const Case cases[] = {
      {"upper block", [](EditorText& t) { return t.UpperBlock(); }},
      {"lower block", [](EditorText& t) { return t.LowerBlock(); }},
      {"indent", [](EditorText& t) { return t.IndentBlock(); }},
      {"unindent", [](EditorText& t) { return t.UnindentBlock(); }},
      {"layout to Cyrillic", [](EditorText& t) { return t.ConvertLayout(false); }},
      {"layout to Latin", [](EditorText& t) { return t.ConvertLayout(true); }},
      {"Ctrl+[ word", [](EditorText& t) { return t.CaseAtCursor(true, false); }},
      {"Ctrl+] line", [](EditorText& t) { return t.CaseAtCursor(false, true); }},
  };
  const Lines start = {"Mixed Case words", "ghbdtn \xAF\xE0\xA8\xA2\xA5\xE2 hello", "third Line"};
  for (const Case& c : cases) {
    EditorText t;
    t.SetLines(start);
    t.BlockStart = TextPos{0, 1};
    t.BlockEnd = TextPos{5, 3};
    t.CurCol = 2;
    t.CurLine = 1;
    ASSERT_TRUE(c.act(t)) << c.name;
    EXPECT_NE(Trimmed(t), start) << c.name;
    EXPECT_TRUE(t.Modified) << c.name;
    // A later edit far away, then two undos: the later one and this one, exactly.
    Place(t, 0, 3);
    Type(t, "zz");
    ASSERT_TRUE(t.Undo());
    ASSERT_TRUE(t.Undo()) << c.name;
    EXPECT_EQ(Trimmed(t), start) << c.name;
    EXPECT_FALSE(t.Undo()) << c.name;
  }
}

// Undo changes the text in memory only: a clipboard text, however long its lines, is
// not involved and nothing is broken or added.
TEST(EditorUndo, UndoOfADeletionGivesBackLongLinesWhole) {
  EditorText t;
  const std::string long_line = std::string(120, 'q') + " end";
  t.SetLines({"before", long_line, "after"});
  t.DeleteLine();  // line 1
  t.CurLine = 1;
  t.DeleteLine();
  t.BlockStart = TextPos{0, 1};
  t.BlockEnd = TextPos{3, 1};
  t.DeleteBlock(true);
  while (t.Undo()) {
  }
  EXPECT_EQ(Trimmed(t), (Lines{"before", long_line, "after"}));
}

// Texts of more than 65535 lines: positions are 32-bit all through.
TEST(EditorUndo, PositionsBeyondSixteenBitsUndoInPlace) {
  Lines lines(70000, "line");
  EditorText t;
  t.SetLines(lines);
  Place(t, 4, 69999);
  Type(t, " typed");
  t.SplitLine();
  Place(t, 0, 70000);
  t.DeleteLine();
  EXPECT_EQ(t.LineAt(69999), "line typed");
  while (t.Undo()) {
  }
  EXPECT_EQ(t.LineCount(), 70000);
  EXPECT_EQ(t.LineAt(69999), "line");
  EXPECT_EQ(t.LineAt(70001), "");
}

// ---- Word wrap -------------------------------------------------------------------------

TEST(EditorWrap, WrapCases) {
  struct Case {
    const char* name;
    Lines start;
    int32_t col, line;
    std::string typed;
    Lines expected;
  };
  const std::string w75(75, 'w');
  const std::string para = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo";
  const std::string para76 = para + " p";
  const std::string first = "aaaa xx bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn";
  const Case cases[] = {
      // Typed at the end past column 77: the word goes to a new line.
      {"end of line", {para}, 74, 1, " pppp", {para, "pppp"}},
      // Typed inside a paragraph: the word moves to the next line, whose overflow
      // moves on to the line after it.
      {"middle of a paragraph", {para76, para76, "end"}, 5, 1, "xx ",
       {first, "oooo p aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm",
        "nnnn oooo p end"}},
      // No blank before the margin: cut at column 75.
      {"no blank", {w75}, 75, 1, "wwwwwww", {w75, "wwwwwww"}},
      // A quoted line whose next line has the same prefix.
      {"quote into next", {" AB> " + para.substr(0, 70), " AB> next line"}, 75, 1, "kk zzzz",
       {" AB> " + para.substr(0, 69), " AB> kk zzzz next line"}},
      // A quoted line whose next line is not quoted: prefix, blank and the overflow.
      {"quote, new line", {"> " + para.substr(0, 72), "plain"}, 74, 1, " zzzz",
       {"> " + para.substr(0, 72), "> zzzz", "plain"}},
      // The paragraph's end: the empty line after it stays.
      {"paragraph end", {para76, "", "next"}, 5, 1, "xx ", {first, "oooo p", "", "next"}},
  };
  for (const Case& c : cases) {
    EditorText t;
    t.SetLines(c.start);
    Place(t, c.col, c.line);
    Type(t, c.typed);
    EXPECT_EQ(Trimmed(t), c.expected) << c.name;
  }
}

TEST(EditorWrap, TheCursorFollowsTheWordItTypes) {
  EditorText t;
  t.SetLines({std::string(70, 'a') + " bbbb"});
  Place(t, 75, 1);
  Type(t, "cccc");
  EXPECT_EQ(Trimmed(t), (Lines{std::string(70, 'a'), "bbbbcccc"}));
  EXPECT_EQ(t.CurLine, 2);
  EXPECT_EQ(t.CurCol, 8);
}

// Margins that made the wrap loop for ever, or left lines past 255 bytes: typing 400
// characters ends, every line keeps within the limit, and undo gives the empty text.
TEST(EditorWrap, AnyMarginsTypingEndsWithinTheLineLimit) {
  struct Case { uint8_t left, right, indent; };
  const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 253, 0}, {0, 255, 0},
                        {90, 80, 90}, {80, 80, 0}, {250, 253, 252}, {40, 60, 0}, {5, 3, 9}};
  const std::string words = "word \x91\xAB\xAE\xA2\xAE ";  // "word Слово "
  for (const Case& c : cases) {
    for (const bool quoted : {false, true}) {
      EditorText t;
      t.SetLines({quoted ? " AB>> " : ""});
      t.Settings.LeftMargin = c.left;
      t.Settings.RightMargin = c.right;
      t.Settings.FirstIndent = c.indent;
      Place(t, quoted ? 6 : 0, 1);
      for (int i = 0; i < 400; ++i) {
        t.TypeChar(i % 37 == 36 ? ' ' : words[static_cast<size_t>(i) % words.size()]);
        if (i % 50 == 49) t.TypeChar('x');
      }
      for (int32_t n = 1; n <= t.LineCount(); ++n)
        ASSERT_LE(t.LineAt(n).size(), 255u) << int(c.right) << " line " << n;
      const int32_t margin = std::clamp<int32_t>(c.right, 3, 253);
      for (int32_t n = 1; n <= t.LineCount(); ++n)
        EXPECT_LE(TrimRightBlanks(t.LineAt(n)).size(), static_cast<size_t>(margin))
            << int(c.right) << " line " << n;
      while (t.Undo()) {
      }
      EXPECT_EQ(Trimmed(t), (Lines{quoted ? " AB>>" : ""})) << int(c.right);
    }
  }
}

// ---- Enter, Del, Backspace and the quote prefixes ---------------------------------------

TEST(EditorLines, QuotePrefixesOnEnterDelAndBackspace) {
  struct Case {
    const char* name;
    Lines start;
    int32_t col, line;
    int (EditorText::*op)();
    Lines expected;
    int32_t cur_col, cur_line;
  };
  const Case cases[] = {
      {"Enter in a quote", {"> one two"}, 6, 1, &EditorText::SplitLine, {"> one", "> two"}, 0, 2},
      {"Enter in an indented quote", {" AB> one two"}, 8, 1, &EditorText::SplitLine,
       {" AB> one", " AB> two"}, 0, 2},
      {"Enter at a quote's end", {"> one"}, 5, 1, &EditorText::SplitLine, {"> one", ""}, 0, 2},
      {"Enter in plain text", {"  one two"}, 6, 1, &EditorText::SplitLine, {"  one", "  two"}, 0, 2},
      {"Del joins one '>'", {"> one", "> two"}, 5, 1, &EditorText::DeleteChar, {"> one two"}, 5, 1},
      {"Del joins '>>'", {">> one", ">> two"}, 6, 1, &EditorText::DeleteChar, {">> one two"}, 6, 1},
      {"Del joins '> >'", {"> > one", "> > two"}, 7, 1, &EditorText::DeleteChar,
       {"> > one > two"}, 7, 1},
      {"Del into plain", {"one", "> two"}, 3, 1, &EditorText::DeleteChar, {"one> two"}, 3, 1},
      {"Backspace joins", {"> one", "> two"}, 0, 2, &EditorText::Backspace, {"> one two"}, 5, 1},
      {"Backspace at the start", {"one"}, 0, 1, &EditorText::Backspace, {"one"}, 0, 1},
      {"Del at the end of the text", {"one"}, 3, 1, &EditorText::DeleteChar, {"one"}, 3, 1},
  };
  for (const Case& c : cases) {
    EditorText t;
    t.SetLines(c.start);
    Place(t, c.col, c.line);
    (t.*c.op)();
    EXPECT_EQ(Trimmed(t), c.expected) << c.name;
    EXPECT_EQ(t.CurCol, c.cur_col) << c.name;
    EXPECT_EQ(t.CurLine, c.cur_line) << c.name;
    while (t.Undo()) {
    }
    EXPECT_EQ(Trimmed(t), c.start) << c.name;
  }
}

// No line ever passes 255 bytes: a join, a completion, a column paste or an indent
// that would do nothing instead (the paste says so).
TEST(EditorLines, TheLineLimitHoldsForJoinsAndInsertions) {
  const std::string l200(200, 'a');
  const std::string l100(100, 'b');
  EditorText t;
  t.SetLines({l200, l100});
  Place(t, 200, 1);
  t.DeleteChar();
  Place(t, 0, 2);
  t.Backspace();
  EXPECT_EQ(Trimmed(t), (Lines{l200, l100}));
  EXPECT_FALSE(t.Modified);

  t.ColumnBlock = true;
  Place(t, 150, 2);
  EXPECT_EQ(t.PasteText(std::string(120, 'c') + "\r\n"), PasteResult::kTooLong);
  EXPECT_EQ(Trimmed(t), (Lines{l200, l100}));

  t.Settings.RightMargin = 253;
  t.Settings.Completions = {{"zq", std::string(100, 'e')}};
  Place(t, 190, 1);
  Type(t, "zq");
  EXPECT_EQ(t.LineAt(1).substr(190, 2), "zq");
  EXPECT_LE(t.LineAt(1).size(), 255u);
}

// An abbreviation is replaced as soon as its last character is typed, also inside a
// word, but only when it fits left of the cursor.
TEST(EditorLines, EditCompletionInsideWordsAndNeverBeforeTheLine) {
  EditorText t;
  t.Settings.Completions = {{"tks", "thanks"}, {"abcd", "X"}};
  Type(t, "xtks");
  EXPECT_EQ(t.LineAt(1), "xthanks");
  EXPECT_EQ(t.CurCol, 7);
  t.Undo();
  EXPECT_EQ(t.LineAt(1), "xtks");
  // "abcd" is longer than the text left of the cursor after "bcd": no match, no read
  // before the line.
  EditorText u;
  u.Settings.Completions = {{"abcd", "X"}};
  Type(u, "bcd");
  EXPECT_EQ(u.LineAt(1), "bcd");
}

TEST(EditorLines, DeleteLineStackKeepsTheLastThousand) {
  EditorText t;
  Lines lines;
  for (int i = 0; i < 1005; ++i) lines.push_back("line " + std::to_string(i));
  t.SetLines(lines);
  for (int i = 0; i < 1005; ++i) t.DeleteLine();
  EXPECT_EQ(t.DeletedLines.Count(), 1000);
  EXPECT_EQ(Trimmed(t), (Lines{""}));
  t.RestoreDeletedLine();
  EXPECT_EQ(t.LineAt(1), "line 1004");
  for (int i = 0; i < 999; ++i) t.RestoreDeletedLine();
  EXPECT_EQ(t.LineAt(1), "line 5");
  EXPECT_EQ(t.RestoreDeletedLine(), kUpdateCursor);  // the stack is empty: nothing
  EXPECT_EQ(t.LineCount(), 1001);
}

TEST(EditorLines, DeleteQuoteBlockAndDuplicate) {
  EditorText t;
  t.SetLines({"> a", "", ">> b", "> c"});
  t.DeleteQuoteBlock();
  EXPECT_EQ(Trimmed(t), (Lines{"", "> c"}));  // the last line is never removed
  t.Undo();
  EXPECT_EQ(Trimmed(t), (Lines{"> a", "", ">> b", "> c"}));
  t.SetLines({"Hi", "> q1", "> q2", "", "my text"});
  Place(t, 3, 2);
  t.DeleteQuoteBlock();
  EXPECT_EQ(Trimmed(t), (Lines{"Hi", "", "my text"}));
  t.DuplicateLine();
  EXPECT_EQ(Trimmed(t), (Lines{"Hi", "", "", "my text"}));
}

// ---- Tabs -----------------------------------------------------------------------------

TEST(EditorLines, SmartTabGoesUnderTheNextWordAbove) {
  struct Case { const char* above; int32_t col; int32_t expected_col; uint32_t options; };
  const Case cases[] = {
      {"one two three", 0, 4, kEditSmartTab},
      {"one two three", 4, 8, kEditSmartTab},
      {"one two three", 9, 14, kEditSmartTab},   // no blank after: one past the end
      {"one", 10, 18, kEditSmartTab},            // right of the line above: the tab size
      {"one two three", 0, 8, 0},
  };
  for (const Case& c : cases) {
    EditorText t;
    t.SetLines({c.above, "x"});
    t.Settings.EditOptions = c.options;
    Place(t, c.col, 2);
    t.InsertTab();
    EXPECT_EQ(t.CurCol, c.expected_col) << c.above << " " << c.col;
  }
}

// ---- Blocks -----------------------------------------------------------------------------

TEST(EditorBlock, StreamCopyAndPasteBackGivesTheSameText) {
  EditorText t;
  const Lines start = {"first line", "second line", "third line"};
  t.SetLines(start);
  t.BlockStart = TextPos{6, 1};
  t.BlockEnd = TextPos{3, 3};
  const std::string text = t.BlockText();
  EXPECT_EQ(text, "line\r\nsecond line\r\nthi");
  t.DeleteBlock(true);
  EXPECT_EQ(Trimmed(t), (Lines{"first rd line"}));
  t.PasteText(text + "\r\n");
  EXPECT_EQ(Trimmed(t), start);
  EXPECT_EQ(t.BlockStart, (TextPos{6, 1}));
  EXPECT_EQ(t.BlockEnd, (TextPos{3, 3}));
}

TEST(EditorBlock, PasteBreaksLongLinesAndKeepsTheTail) {
  std::string word_line;
  while (word_line.size() < 100) word_line += "word ";
  word_line.resize(100);  // 100 characters with blanks
  EditorText t;
  t.SetLines({"head tail"});
  Place(t, 5, 1);
  // Block.tmp's text with the line end the paste adds to it.
  t.PasteText(word_line + "\r\n" + word_line + "\r\n" + "end" + "\r\n" + "\r\n");
  const Lines got = Trimmed(t);
  ASSERT_EQ(got.size(), 6u);
  for (size_t i : {0u, 2u}) EXPECT_LE(got[i].size(), 78u) << i;
  EXPECT_EQ(got[0].substr(0, 5), "head ");
  EXPECT_EQ(got[2] + " " + got[3], TrimRightBlanks(word_line));
  EXPECT_EQ(got[4], "end");
  EXPECT_EQ(got[5], "tail");

  // One line without a line end goes inside the cursor line.
  EditorText u;
  u.SetLines({"head tail"});
  Place(u, 5, 1);
  u.PasteText("new \r\n");
  EXPECT_EQ(Trimmed(u), (Lines{"head new tail"}));
}

TEST(EditorBlock, ColumnPastePadsShortLinesAndInserts) {
  EditorText t;
  t.SetLines({"ab", "abcdefghij", ""});
  t.ColumnBlock = true;
  Place(t, 5, 1);
  t.PasteText("XY\r\nZW\r\n\r\n");
  EXPECT_EQ(Trimmed(t), (Lines{"ab   XY", "abcdeZWfghij", ""}));
  EXPECT_EQ(t.BlockStart, (TextPos{5, 1}));
  EXPECT_EQ(t.BlockEnd, (TextPos{7, 2}));
  // Past the end of the text lines are added.
  Place(t, 1, 3);
  t.PasteText("1\r\n2\r\n3\r\n");
  EXPECT_EQ(Trimmed(t), (Lines{"ab   XY", "abcdeZWfghij", " 1", " 2", " 3"}));
}

TEST(EditorBlock, MoveAndCopyToTheCursorAreOneUndoEach) {
  struct Case {
    const char* name;
    TextPos start, end, cursor;
    bool column;
    bool copy;
    Lines expected;
  };
  const Lines text = {"one two three", "four five six", "seven"};
  const Case cases[] = {
      {"stream after", {4, 1}, {8, 1}, {5, 3}, false, false,
       {"one three", "four five six", "seventwo"}},
      {"stream before", {5, 2}, {10, 2}, {0, 1}, false, false,
       {"five one two three", "four six", "seven"}},
      {"stream over lines", {8, 1}, {5, 2}, {5, 3}, false, false,
       {"one two five six", "seventhree", "four"}},
      {"column after", {0, 1}, {4, 2}, {13, 2}, true, false,
       {"two three", " five sixone", "seven    four"}},
      {"copy", {0, 3}, {5, 3}, {0, 1}, false, true,
       {"sevenone two three", "four five six", "seven"}},
      {"inside: nothing", {4, 1}, {8, 2}, {2, 2}, false, false, text},
  };
  for (const Case& c : cases) {
    EditorText t;
    t.SetLines(text);
    t.ColumnBlock = c.column;
    t.BlockStart = c.start;
    t.BlockEnd = c.end;
    Place(t, c.cursor.Col, c.cursor.Line);
    if (c.copy) t.CopyBlockToCursor(); else t.MoveBlock();
    EXPECT_EQ(Trimmed(t), c.expected) << c.name;
    if (c.expected != text) {
      EXPECT_TRUE(t.Undo()) << c.name;
    }
    EXPECT_EQ(Trimmed(t), text) << c.name;
    EXPECT_FALSE(t.Undo()) << c.name;
  }
}

// A Russian word typed with the Latin layout on, then 792 R: converted back to the
// last comma before the cursor.
TEST(EditorBlock, LayoutConversionOfTheWordsTypedSinceTheLastCorrectCharacter) {
  EditorText t;
  t.SetLines({"\x8F\xE0\xA8\xA2\xA5\xE2, ghbdtn"});  // "Привет, ghbdtn"
  Place(t, 14, 1);
  t.ConvertLayout(false);
  EXPECT_EQ(t.LineAt(1), "\x8F\xE0\xA8\xA2\xA5\xE2, \xAF\xE0\xA8\xA2\xA5\xE2");
  EXPECT_FALSE(t.HasBlock());
  t.SetLines({"hello \xE0\xA4\xA4"});  // "hello руддщ"-like: back to Latin after "o"
  Place(t, 9, 1);
  t.ConvertLayout(true);
  EXPECT_EQ(t.LineAt(1), "hello hll");
}

}  // namespace
}  // namespace velmora
