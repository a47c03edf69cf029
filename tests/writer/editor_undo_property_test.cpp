// Undo as a property: random mixes of every kind of edit run on the text model, and
// undoing until the list is empty walks back through the texts as they were before the
// actions, one earlier state after the other, to the start text (trailing blanks aside, since the
// editor pads and trims them). A case that passes the 8000-entry bound ends on the
// text as it was before some earlier action. A failure names its seed and step.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "writer/editor/box_drawing.h"
#include "writer/editor/editor_find.h"
#include "writer/editor/editor_text.h"
#include "writer/editor/paragraph_format.h"

namespace velmora {
namespace {

// Runs seeded random edits on an EditorText and checks that undo retraces them. RunCase builds the
// text, lets RandomEditor apply operations picked from a mix, and through the OnActionStart hook
// records a fingerprint before each action. It then undoes until nothing is left, looking up each
// resulting text in that history and accepting only strictly earlier entries. The model's limits
// are checked after each edit and each undo. The order of the enumerators matters, since
// Everything() builds its mix by counting through their values.
enum class Op {
  kMove, kType, kTypePastMargin, kEnter, kDel, kBackspace, kWordLeft, kTab, kOverwrite,
  kDeleteLine, kRestoreLine, kDuplicateLine, kQuoteBlock, kStreamCut, kColumnCut, kPaste,
  kMoveBlock, kCopyBlock, kIndent, kUnindent, kCase, kLayout, kReplaceAll, kFormat,
  kCompletion, kBox, kWordCase, kBigCase,
};

using State = std::vector<std::string>;

// Full lines rather than a hash, so a mismatch with the start text prints the differing lines.
State Trimmed(const EditorText& t) {
  State s;
  for (const std::string& line : t.Lines()) s.push_back(TrimRightBlanks(line));
  return s;
}

// A 64-bit fingerprint of the text, trailing blanks aside (FNV-1a over the lines).
uint64_t Fingerprint(const EditorText& t) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
  for (int32_t n = 1; n <= t.LineCount(); ++n) {
    const std::string& line = t.LineAt(n);
    const size_t end = line.find_last_not_of(' ');
    // A line that is empty or all blanks gives npos; without that test the loop would run far past
    // the end of the string.
    for (size_t i = 0; end != std::string::npos && i <= end; ++i) mix(static_cast<uint8_t>(line[i]));
    // The line end is hashed too, so "ab" on one line differs from "a" and "b" on two, and a blank
    // line still counts.
    mix('\n');
  }
  return h;
}

// A replace-all that never asks.
class SilentUi : public FindReplaceUi {
 public:
  void ShowHit() override {}
  ReplaceAnswer AskReplace() override { return ReplaceAnswer::kYes; }
  void NotFound() override {}
};

// One generator supplies both the choice of operations and their arguments, so a seed repeats a
// run only while the sequence of Pick calls stays the same; an added call shifts everything after
// it. The text is held by reference and must outlive this object.
class RandomEditor {
 public:
  RandomEditor(EditorText& t, uint32_t seed) : t_(t), rng_(seed) {}

  // Both ends are included, and lo must not exceed hi.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  char RandomChar() {
    // Seven of the 50 characters are blanks, so about one typed character in seven ends a word and
    // gives wrapping a place to break.
    static const std::string kChars =
        "abcdefghij klmnop qrstuv wxyz ABC,.>_*/ \xAF\xE0\xA8\xA2\xA5\xE2 \x8F\x90 ";
    return kChars[static_cast<size_t>(Pick(0, static_cast<int>(kChars.size()) - 1))];
  }
  // The column goes up to 100 whatever the line's length, so edits also start well past the end of
  // the text.
  void RandomCursor() {
    t_.EndUndoRun();
    t_.CurLine = Pick(1, t_.LineCount());
    t_.CurCol = Pick(0, 100);
  }
  // The end line never precedes the start line and is cut to the text: with 20 lines, a = 18 and a
  // pick of 4 give b = 20. The columns are drawn independently, so a block within one line can be
  // empty or end left of its start, such as columns 30 to 10.
  void RandomBlock(bool column) {
    t_.ColumnBlock = column;
    const int a = Pick(1, t_.LineCount());
    const int b = std::min(t_.LineCount(), a + Pick(0, 4));
    t_.BlockStart = TextPos{Pick(0, 40), a};
    t_.BlockEnd = TextPos{Pick(0, 90), b};
  }
  void TypeRun(int n) {
    for (int i = 0; i < n; ++i) t_.TypeChar(RandomChar());
  }

  void Apply(Op op);

  // Filled by the cut operations and read by later pastes. A cut appends a line end even to an
  // empty block, so the string is empty only until the first cut.
  std::string clipboard;

 private:
  EditorText& t_;
  std::mt19937 rng_;
};

// Most operations act where the previous one left the cursor, and modes flipped here stay flipped
// for later steps, so the outcome of a step depends on the whole run before it.
void RandomEditor::Apply(Op op) {
  switch (op) {
    case Op::kMove: RandomCursor(); break;
    case Op::kType: TypeRun(Pick(1, 12)); break;
    case Op::kTypePastMargin:
      t_.EndUndoRun();
      // Starts at the end of the visible text, so the 20 to 90 characters lengthen the line
      // instead of landing in its middle: a line of 70 passes a margin of 77 at the eighth
      // character.
      t_.CurCol = static_cast<int32_t>(TrimRightBlanks(t_.LineAt(t_.CurLine)).size());
      TypeRun(Pick(20, 90));
      break;
    // The count is drawn once, in the initialiser; a Pick in the condition would draw a new limit
    // on each round.
    case Op::kEnter: for (int i = Pick(1, 2); i > 0; --i) t_.SplitLine(); break;
    case Op::kDel: for (int i = Pick(1, 6); i > 0; --i) t_.DeleteChar(); break;
    case Op::kBackspace: for (int i = Pick(1, 6); i > 0; --i) t_.Backspace(); break;
    case Op::kWordLeft: t_.DeleteWordLeft(); break;
    case Op::kTab:
      t_.Settings.EditOptions ^= kEditSmartTab;
      t_.InsertTab();
      break;
    case Op::kOverwrite:
      t_.Overwrite = !t_.Overwrite;
      TypeRun(Pick(1, 8));
      break;
    case Op::kDeleteLine: t_.DeleteLine(); break;
    case Op::kRestoreLine: t_.RestoreDeletedLine(); break;
    case Op::kDuplicateLine: t_.DuplicateLine(); break;
    case Op::kQuoteBlock: t_.DeleteQuoteBlock(); break;
    case Op::kStreamCut:
    case Op::kColumnCut:
      RandomBlock(op == Op::kColumnCut);
      // The text has to be read before DeleteBlock removes it.
      clipboard = t_.BlockText() + "\r\n";
      t_.DeleteBlock(true);
      break;
    case Op::kPaste:
      t_.ColumnBlock = Pick(0, 1) == 1;
      // Before any cut, the paste is a single word of 60 to 130 letters followed by a short one,
      // which gives a line with hardly any place to break.
      t_.PasteText(clipboard.empty() ? std::string(Pick(60, 130), 'w') + " tail\r\n" : clipboard);
      break;
    case Op::kMoveBlock:
      RandomBlock(Pick(0, 1) == 1);
      // Drawn without regard to the block, so the target can also lie inside the block being moved
      // or copied.
      RandomCursor();
      t_.MoveBlock();
      break;
    case Op::kCopyBlock:
      RandomBlock(Pick(0, 1) == 1);
      RandomCursor();
      t_.CopyBlockToCursor();
      break;
    case Op::kIndent: RandomBlock(Pick(0, 1) == 1); t_.IndentBlock(); break;
    case Op::kUnindent: RandomBlock(Pick(0, 1) == 1); t_.UnindentBlock(); break;
    case Op::kCase:
      RandomBlock(Pick(0, 1) == 1);
      if (Pick(0, 1) == 1) t_.UpperBlock(); else t_.LowerBlock();
      break;
    case Op::kLayout:
      if (Pick(0, 1) == 1) RandomBlock(false); else t_.ClearBlock();
      t_.ConvertLayout(Pick(0, 1) == 1);
      break;
    case Op::kReplaceAll: {
      SearchState st;
      const char* kFinds[] = {"a", "e", "\xA0", " "};
      st.FindText = kFinds[Pick(0, 3)];
      // Doubling the search text makes the line grow with each hit and leaves new matches inside
      // the replacement, so a search that resumed within it would never finish.
      st.ReplaceText = st.FindText + st.FindText;
      st.FindOptions = kFindReplace | kFindAll | (Pick(0, 1) ? kFindForward : 0) |
                       (Pick(0, 1) ? kFindFromCursor : 0);
      SilentUi ui;
      RunFindReplace(t_, st, 0, ui);
      break;
    }
    case Op::kFormat: RandomBlock(false); t_.FormatBlock(Pick(0, 3)); break;
    case Op::kCompletion:
      t_.EndUndoRun();
      // Both words are keys of the Completions set in RunCase; the leading blank separates them
      // from whatever stands before the cursor.
      for (char c : std::string(Pick(0, 1) ? " tks" : " xx")) t_.TypeChar(c);
      break;
    case Op::kBox: {
      const int style = Pick(1, 2);
      for (int i = Pick(1, 6); i > 0; --i) t_.DrawBox(static_cast<BoxDirection>(Pick(1, 4)), style);
      break;
    }
    case Op::kWordCase: t_.CaseAtCursor(Pick(0, 1) == 1, Pick(0, 1) == 1); break;
    case Op::kBigCase:
      t_.ColumnBlock = false;
      t_.BlockStart = TextPos{0, 1};
      // Ending at column 0 of the last line takes in all the lines before it, which makes this by
      // far the largest block edit.
      t_.BlockEnd = TextPos{0, t_.LineCount()};
      if (Pick(0, 1) == 1) t_.UpperBlock(); else t_.LowerBlock();
      break;
  }
}

struct UndoCase {
  const char* name;
  uint32_t seed;
  std::vector<Op> mix;
  int steps;
  uint8_t right_margin;
  uint8_t left_margin;
  // True demands that undo entries were dropped; false does not forbid it.
  bool passes_bound;
  int start_lines;  // extra plain lines after the fixed start text
};

// Fourteen fixed lines mix quote prefixes, blank lines, plain text and a 200-character line with
// no blank to wrap at, so 300 extra lines make 314.
State StartText(int extra) {
  State s = {
      "Hello All!",
      "",
      " AB> A quoted line that runs on for quite a while, as quotes do in mail",
      " AB> and its second line",
      ">> Two marks of quoting here, and some more words",
      "> one > two",
      "",
      "A plain paragraph line with several words in it, long enough to wrap at times.",
      "A second line of the paragraph.",
      "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!",
      std::string(200, 'x'),
      "...tagline",
      "--- tearline",
      " * Origin: here (1:2/3)",
  };
  for (int i = 0; i < extra; ++i) s.push_back("filler line " + std::to_string(i) + " with words");
  return s;
}

// A failing ASSERT leaves only this function, so a caller that must stop has to ask
// HasFatalFailure itself.
void CheckInvariants(const EditorText& t, const std::string& where) {
  ASSERT_GE(t.LineCount(), 1) << where;
  for (int32_t n = 1; n <= t.LineCount(); ++n)
    ASSERT_LE(t.LineAt(n).size(), 255u) << where << " line " << n;
  ASSERT_GE(t.CurLine, 1) << where;
  ASSERT_LE(t.CurLine, t.LineCount()) << where;
  ASSERT_GE(t.CurCol, 0) << where;
  ASSERT_LE(t.CurCol, 255) << where;
}

void RunCase(const UndoCase& c) {
  EditorText t;
  t.SetLines(StartText(c.start_lines));
  t.Settings.RightMargin = c.right_margin;
  t.Settings.LeftMargin = c.left_margin;
  t.Settings.Completions = {{"tks", "thanks"}, {"xx", std::string(70, 'e')}};
  RandomEditor ed(t, c.seed);
  // The text before every action the model begins, and as it stands at the end.
  const State start = Trimmed(t);
  // The first action usually records the start state again; equal neighbours do no harm, because
  // the lookup goes by value.
  std::vector<uint64_t> history{Fingerprint(t)};
  t.OnActionStart = [&] { history.push_back(Fingerprint(t)); };
  for (int step = 0; step < c.steps; ++step) {
    const Op op = c.mix[static_cast<size_t>(ed.Pick(0, static_cast<int>(c.mix.size()) - 1))];
    ed.Apply(op);
    const std::string where = std::string(c.name) + " seed " + std::to_string(c.seed) +
                              " step " + std::to_string(step) + " op " + std::to_string(static_cast<int>(op));
    CheckInvariants(t, where);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Read before the walk, so it describes the edits alone.
  const bool bound_passed = t.Undos().DroppedCount() > 0;
  // The history must hold only states from the forward run, so the hook is removed before the
  // first undo.
  t.OnActionStart = nullptr;
  history.push_back(Fingerprint(t));
  // Each undo gives back a state the text had earlier, walking back in time.
  size_t at = history.size() - 1;
  int undos = 0;
  while (t.Undo()) {
    ++undos;
    const uint64_t now = Fingerprint(t);
    // The search begins just below the current position. With history A, B, C, D and at = 3, an
    // undo that gives B skips C and stops at j = 2, so at becomes 1. Skipping is allowed because
    // one undo may take back several recorded actions; j = 0 means no earlier state matches.
    size_t j = at;
    while (j > 0 && history[j - 1] != now) --j;
    ASSERT_GT(j, 0u) << c.name << " seed " << c.seed << ": undo " << undos
                     << " gave a text the editor never had";
    at = j - 1;
    CheckInvariants(t, std::string(c.name) + " after undo " + std::to_string(undos));
  }
  // Past the bound the undo ends on the state before the oldest action kept (the walk
  // above checked that it is one); otherwise on the start text.
  if (c.passes_bound) {
    EXPECT_TRUE(bound_passed) << c.name << ": the case should pass the bound";
  }
  // Decided by what happened in this run, not by the flag: the start text can be reached only if
  // no entry was dropped.
  if (!bound_passed) {
    EXPECT_EQ(Trimmed(t), start) << c.name << " seed " << c.seed;
  }
}

const std::vector<Op> kTypingMix = {Op::kMove, Op::kType, Op::kTypePastMargin, Op::kEnter,
                                    Op::kDel, Op::kBackspace, Op::kWordLeft, Op::kTab,
                                    Op::kOverwrite, Op::kCompletion};
// A restore can be drawn before any line was deleted, so that case belongs to the mix as well.
const std::vector<Op> kLineMix = {Op::kMove, Op::kType, Op::kDeleteLine, Op::kRestoreLine,
                                  Op::kDuplicateLine, Op::kQuoteBlock, Op::kEnter, Op::kDel,
                                  Op::kBackspace};
const std::vector<Op> kBlockMix = {Op::kMove, Op::kType, Op::kStreamCut, Op::kColumnCut,
                                   Op::kPaste, Op::kMoveBlock, Op::kCopyBlock, Op::kIndent,
                                   Op::kUnindent, Op::kCase, Op::kLayout, Op::kWordCase};
// There is no cut in this mix, so each paste inserts the long made-up word.
const std::vector<Op> kRewriteMix = {Op::kMove, Op::kType, Op::kReplaceAll, Op::kFormat,
                                     Op::kBox, Op::kEnter, Op::kBackspace, Op::kPaste};
// Stops at kWordCase, which leaves out kBigCase; an operation placed before kWordCase joins the
// mix by itself.
std::vector<Op> Everything() {
  std::vector<Op> all;
  for (int i = 0; i <= static_cast<int>(Op::kWordCase); ++i) all.push_back(static_cast<Op>(i));
  return all;
}

TEST(EditorUndoProperty, UndoingEverythingGivesBackTheStartText) {
  // Two cases put the left margin beyond the right one (2 and 5, 25 and 30), and the margin of 253
  // lies just under the 255-character line limit.
  const UndoCase cases[] = {
      {"typing", 11, kTypingMix, 400, 77, 0, false, 0},
      {"typing narrow", 12, kTypingMix, 400, 20, 4, false, 0},
      {"typing tiny margins", 13, kTypingMix, 300, 2, 5, false, 0},
      {"lines", 21, kLineMix, 400, 77, 0, false, 0},
      {"blocks", 31, kBlockMix, 400, 77, 0, false, 0},
      {"blocks narrow", 32, kBlockMix, 300, 30, 0, false, 0},
      {"rewrites", 41, kRewriteMix, 300, 77, 2, false, 0},
      {"rewrites narrow", 42, kRewriteMix, 200, 25, 30, false, 0},
      {"everything", 51, Everything(), 500, 77, 0, false, 0},
      {"everything 2", 52, Everything(), 500, 60, 10, false, 0},
      {"everything 3", 53, Everything(), 500, 253, 0, false, 0},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunCase(c);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(EditorUndoProperty, PastTheBoundUndoEndsOnAnEarlierWholeState) {
  // Added twice to ten typing operations, kBigCase comes up in about one step of six. The second
  // case has it once among 28, or about 25 times in 700 steps.
  std::vector<Op> big = kTypingMix;
  big.push_back(Op::kBigCase);
  big.push_back(Op::kBigCase);
  const UndoCase cases[] = {
      {"bound typing", 61, big, 700, 77, 0, true, 300},
      {"bound everything", 62, [] { auto v = Everything(); v.push_back(Op::kBigCase); return v; }(),
       700, 77, 0, true, 300},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunCase(c);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace velmora
