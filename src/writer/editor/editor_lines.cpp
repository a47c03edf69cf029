// Line operations: Enter, Del, Backspace, Ctrl+Backspace, Tab and the whole-line commands.
#include <algorithm>

#include "core/strutil.h"
#include "writer/editor/editor_text.h"
#include "writer/editor/quote_rules.h"

namespace velmora {

namespace {

// Carries out the editing keys and commands that split, join, shorten, indent, remove or add
// lines. The methods mostly work on a copy of the cursor line taken with WorkLine, which reaches
// at least to the cursor, and store it back with SetLine. BeginRecord comes before the text is
// changed, so that the step can be undone. Block ends are kept apart from the text and must be
// shifted by the same amount as the text they mark. Del and Backspace share JoinLines for removing
// a line break, and DeleteLine feeds the list that RestoreDeletedLine takes from.
constexpr auto kMaxLen = static_cast<size_t>(kMaxLineLength);
constexpr int32_t kTabColumnLimit = 245;

std::string TrimLeftBlanks(const std::string& s) { return s.substr(LeadingBlanks(s)); }

}  // namespace

// ---- Enter ----------------------------------------------------------------------------

// The block on Enter: lines below move down, an end on the cursor line right of the
// cursor (the start also at it) moves to the new line.
void EditorText::ShiftBlockForSplit() {
  // This must come before the loop: an end that the loop puts on the new line would otherwise be
  // moved down a second time.
  ShiftBlockLines(CurLine + 1, 1);
  for (TextPos* p : {&BlockStart, &BlockEnd}) {
    // A start at the cursor marks the first character that moves, so it goes along; an end there
    // closes the text that stays. With the cursor at 5, an end at column 7 becomes column 2 of the
    // new line.
    const bool at_or_right = p == &BlockStart ? p->Col >= CurCol : p->Col > CurCol;
    if (p->Line == CurLine && at_or_right) *p = TextPos{p->Col - CurCol, CurLine + 1};
  }
}

int EditorText::SplitLine() {
  // ShiftBlockForSplit treats start and end differently, so they must be in order first.
  OrderBlock();
  if (Overwrite) {
    if (CurLine == LineCount()) {
      BeginRecord(kUndoNone);
      InsertLine(CurLine + 1, "");
    }
    ++CurLine;
    CurCol = 0;
    EndUndoRun();
    return kUpdateAll;
  }
  BeginRecord(kUndoSplit);
  const std::string work = WorkLine(CurLine, CurCol);
  const size_t col = static_cast<size_t>(CurCol);
  const size_t length = TrimRightBlanks(work).size();
  const Margins m = EffectiveMargins(Settings);
  const bool quoted = IsQuoteLine(work);
  // Inside the text or in a quote the new line takes over this line's own leading blanks, at most
  // up to the cursor; behind unquoted text it takes the margin's indent.
  const size_t indent = (quoted || col < length) ? std::min(LeadingBlanks(work), col)
                                                 : static_cast<size_t>(m.Indent);
  ShiftBlockForSplit();
  std::string rest = TrimRightBlanks(work.substr(col));
  // Quote continuation: Enter inside a quoted line starts the new one with its prefix.
  const size_t run_end = QuoteRunEnd(work);
  bool prefixed = false;
  if (quoted && col < length && run_end <= col) {
    // Enter before "two" in "> one two" makes the new line "> two". The leading blanks are trimmed
    // because the indent is put back below, which is why a prefixed line gets it even without
    // auto-indent.
    std::string continued = TrimLeftBlanks(work.substr(0, run_end) + " " + TrimLeftBlanks(rest));
    prefixed = indent + continued.size() <= kMaxLen;
    if (prefixed) rest = continued;
  }
  int32_t new_col = 0;
  if (prefixed || (Settings.EditOptions & kEditAutoIndent)) {
    rest.insert(0, indent, ' ');
    ShiftBlockCols(CurLine + 1, -1, false, static_cast<int32_t>(indent));
    new_col = static_cast<int32_t>(std::min(static_cast<size_t>(m.Indent), LeadingBlanks(rest)));
  }
  SetLine(CurLine, work.substr(0, col));
  InsertLine(CurLine + 1, rest);
  ++CurLine;
  CurCol = new_col;
  return kUpdateAll;
}

// ---- Del and Backspace ----------------------------------------------------------------

// Joins line `upper` + 1 to `upper`, whose text (padded to the join column) is `head`.
// When the lower line is quoted and the upper one holds a '>', the lower line's quote
// prefix (its first run of '>') goes. Block ends move with the text. A join whose line
// would pass kMaxLineLength does nothing.
bool EditorText::JoinLines(int32_t upper, std::string head) {
  const std::string& lower = LineAt(upper + 1);
  const size_t cut = (IsQuoteLine(lower) && head.find('>') != std::string::npos)
                         ? QuoteRunEnd(lower) : 0;
  std::string joined = TrimRightBlanks(head + lower.substr(cut));
  if (joined.size() > kMaxLen) return false;
  BeginRecord(kUndoNone);
  const auto shift = static_cast<int32_t>(head.size()) - static_cast<int32_t>(cut);
  // With a head of 10 characters and a cut of 2, an end at column 5 lands on 13; one at column 1,
  // inside the removed prefix, is held at 10.
  for (TextPos* p : {&BlockStart, &BlockEnd})
    if (p->Line == upper + 1) *p = TextPos{std::max(p->Col + shift, static_cast<int32_t>(head.size())), upper};
  // Ends on the joined line have already left it, so only those further down move up.
  ShiftBlockLines(upper + 2, -1);
  SetLine(upper, joined);
  RemoveLine(upper + 1);
  return true;
}

int EditorText::DeleteChar() {
  std::string work = WorkLine(CurLine, CurCol);
  if (static_cast<size_t>(CurCol) < TrimRightBlanks(work).size()) {
    ShiftBlockCols(CurLine, CurCol, false, -1);
    BeginRecord(kUndoDelChar);
    work.erase(static_cast<size_t>(CurCol), 1);
    SetLine(CurLine, work);
    return kUpdateLine;
  }
  if (CurLine >= LineCount()) return kUpdateLine;
  return JoinLines(CurLine, work) ? kUpdateAll : kUpdateLine;
}

int EditorText::Backspace() {
  if (CurCol == 0) {
    if (CurLine == 1) return kUpdateLine;
    // Without its trailing blanks the upper line's size is the join column, where the cursor goes
    // after a successful join.
    const std::string prev = TrimRightBlanks(LineAt(CurLine - 1));
    if (!JoinLines(CurLine - 1, prev)) return kUpdateLine;
    --CurLine;
    CurCol = static_cast<int32_t>(prev.size());
    return kUpdateAll;
  }
  std::string work = WorkLine(CurLine, CurCol);
  ShiftBlockCols(CurLine, CurCol, true, -1);
  BeginRecord(kUndoBackspace);
  work.erase(static_cast<size_t>(CurCol - 1), 1);
  --CurCol;
  SetLine(CurLine, work);
  return kUpdateLine;
}

// ---- Ctrl+Backspace and Tab -----------------------------------------------------------

int EditorText::DeleteWordLeft() {
  // At column 0 the lines are not joined; the cursor only goes to the end of the line above.
  if (CurCol == 0) {
    if (CurLine > 1) {
      EndUndoRun();
      --CurLine;
      CurCol = static_cast<int32_t>(TrimRightBlanks(LineAt(CurLine)).size());
      Modified = true;
    }
    return kUpdateAll;
  }
  std::string work = WorkLine(CurLine, CurCol);
  // Blanks go first, then the word before them: in "one two" with two blanks behind it and the
  // cursor at 9, start falls to 7 and then to 4, leaving "one" and its blank.
  size_t start = static_cast<size_t>(CurCol);
  while (start > 0 && work[start - 1] == ' ') --start;
  // The cast matters where char is signed, as bytes from 80h up would otherwise compare as
  // negative.
  auto word = [](char c) { return static_cast<uint8_t>(c) >= 0x21 && static_cast<uint8_t>(c) <= 0xEF; };
  while (start > 0 && word(work[start - 1])) --start;
  BeginRecord(kUndoNone);
  work.erase(start, static_cast<size_t>(CurCol) - start);
  SetLine(CurLine, work);
  CurCol = static_cast<int32_t>(start);
  return kUpdateLine;
}

int EditorText::InsertTab() {
  if (CurCol >= kTabColumnLimit) return kUpdateLine;
  int32_t n = std::clamp(Settings.TabSize, 1, 99);
  if ((Settings.EditOptions & kEditSmartTab) && CurLine > 1) {
    const std::string above = TrimRightBlanks(LineAt(CurLine - 1));
    const auto col = static_cast<size_t>(CurCol);
    // Smart tab goes to the next word of the line above: over "one  two" from column 1 the blank
    // is at 3 and the word at 5, so n is 4. With no blank left it goes one column past that line's
    // end. The trimmed line cannot end in a blank, so a word always follows one.
    if (col < above.size()) {
      const size_t blank = above.find(' ', col);
      n = blank == std::string::npos
              ? static_cast<int32_t>(above.size() - col + 1)
              : static_cast<int32_t>(above.find_first_not_of(' ', blank) - col);
    }
  }
  std::string work = WorkLine(CurLine, CurCol);
  // Behind the text no blanks are stored; only the cursor moves.
  const bool inside = static_cast<size_t>(CurCol) < TrimRightBlanks(work).size();
  if (inside && work.size() + static_cast<size_t>(n) > kMaxLen) return kUpdateLine;
  if (!Overwrite) ShiftBlockCols(CurLine, CurCol, false, n);
  BeginRecord(kUndoNone);
  if (inside) SetLine(CurLine, work.insert(static_cast<size_t>(CurCol), static_cast<size_t>(n), ' '));
  CurCol = std::min(CurCol + n, kMaxCursorCol);
  return kUpdateLine;
}

// ---- Whole lines ----------------------------------------------------------------------

int EditorText::DeleteLine() {
  // A full list drops its oldest entry to make room.
  if (DeletedLines.Count() >= kDeletedLinesMax) DeletedLines.AtFree(0);
  DeletedLines.Insert(NewStr(LineAt(CurLine)));
  BeginRecord(kUndoNone);
  RemoveLine(CurLine);
  // Removing the last line leaves an empty one in its place, so the cursor line still exists.
  if (CurLine > LineCount()) InsertLine(CurLine, "");
  CurCol = 0;
  if (HasBlock() && (BlockStart.Line == CurLine || BlockEnd.Line == CurLine)) {
    OrderBlock();
    if (BlockEnd.Line == CurLine) {
      if (BlockStart.Line == CurLine)
        ClearBlock();
      else
        BlockEnd.Col = 0;
    }
  }
  ShiftBlockLines(CurLine + 1, -1);
  return kUpdateAll;
}

int EditorText::DuplicateLine() {
  BeginRecord(kUndoNone);
  InsertLine(CurLine, LineAt(CurLine));
  // Block ends on the cursor line stay with the upper copy; only those below move.
  ShiftBlockLines(CurLine + 1, 1);
  return kUpdateAll;
}

int EditorText::RestoreDeletedLine() {
  if (DeletedLines.Count() == 0) return kUpdateCursor;
  const int32_t last = DeletedLines.Count() - 1;
  // The text is taken out before AtFree releases the entry.
  const std::string line = DeletedLines.Line(last);
  DeletedLines.AtFree(last);
  BeginRecord(kUndoNone);
  InsertLine(CurLine, line);
  // The old cursor line has moved down, so ends on it move too, unlike in DuplicateLine.
  ShiftBlockLines(CurLine, 1);
  return kUpdateAll;
}

// Command 701: the quoted lines (and empty lines among them) from the cursor line down
// go, the last line of the text never; an empty line is left at the cursor for the
// answer.
int EditorText::DeleteQuoteBlock() {
  BeginRecord(kUndoNone);
  int32_t removed = 0;
  while (CurLine < LineCount()) {
    const std::string line = TrimRightBlanks(LineAt(CurLine));
    if (!line.empty() && !IsQuoteLine(line)) break;
    // The next line moves up into CurLine, so the loop does not advance it.
    RemoveLine(CurLine);
    ++removed;
  }
  // The block is first adjusted for the removed lines and then for the inserted one, in the order
  // the text changes.
  BlockLinesRemoved(CurLine, removed);
  InsertLine(CurLine, "");
  ShiftBlockLines(CurLine, 1);
  CurCol = 0;
  return kUpdateAll;
}

void EditorText::CursorDownAdding() {
  // Only a move past the last line changes the text, so only that one makes an undo record.
  if (CurLine >= LineCount()) {
    BeginRecord(kUndoNone);
    InsertLine(LineCount() + 1, "");
  }
  ++CurLine;
}

}  // namespace velmora
