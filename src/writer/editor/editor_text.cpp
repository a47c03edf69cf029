// EditorText: the text, its change primitives, the recording of every change and undo.
#include "writer/editor/editor_text.h"

#include <algorithm>
#include <cassert>

#include "core/strutil.h"
#include "writer/editor/text_line_access.h"

namespace velmora {

bool PosBefore(TextPos a, TextPos b) {
  return a.Line < b.Line || (a.Line == b.Line && a.Col < b.Col);
}

// The right margin is settled first because the other two are measured against the clamped value:
// with RightMargin 2 it becomes 3, so a left margin of 2 stays and one of 3 drops to 0.
Margins EffectiveMargins(const EditorSettings& s) {
  constexpr int kLowest = 3;
  constexpr int kHighest = 253;
  Margins m;
  m.Right = std::clamp<int>(s.RightMargin, kLowest, kHighest);
  m.Left = s.LeftMargin < m.Right ? s.LeftMargin : 0;
  m.Indent = s.FirstIndent < m.Right ? s.FirstIndent : 0;
  return m;
}

EditorText::EditorText() { text_.Insert(NewStr("")); }

const std::string& EditorText::LineAt(int32_t n) const {
  // The result is a reference, so the empty line must outlive the call.
  static const std::string kEmpty;
  if (n < 1 || n > text_.Count()) return kEmpty;
  return text_.Line(n - 1);
}

void EditorText::SetLines(const std::vector<std::string>& lines) {
  text_.FreeAll();
  // A longer line than the editor holds goes on in the lines after it.
  constexpr auto kMax = static_cast<size_t>(kMaxLineLength);
  // The test for at == 0 keeps an empty line as one line; 600 bytes become pieces of 255, 255 and
  // 90.
  for (const std::string& line : lines)
    for (size_t at = 0; at == 0 || at < line.size(); at += kMax) text_.Insert(NewStr(line.substr(at, kMax)));
  if (text_.Count() == 0) text_.Insert(NewStr(""));
  // The lines above went in unrecorded, so older records would no longer match the text.
  undo_.Clear();
  pending_valid_ = false;
  record_open_ = false;
  CurCol = 0;
  CurLine = 1;
  ClearBlock();
  Modified = false;
  LastUndoKind = kUndoNone;
}

std::vector<std::string> EditorText::Lines() const {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(text_.Count()));
  for (int32_t i = 0; i < text_.Count(); ++i) out.push_back(text_.Line(i));
  return out;
}

void EditorText::Clear() {
  SetLines({});
}

// ---- Change primitives and their recording -----------------------------------------

void EditorText::BeginRecord(uint8_t kind) {
  // A run goes on only if its last action really changed something: a record still pending means
  // it did not. Typing "abc" from column 0 thus makes one record, whose cursor column stays 0.
  const bool merge = MergingUndoKind(kind) && LastUndoKind == kind && record_open_ &&
                     !pending_valid_ && !undo_.Empty() && undo_.Newest().Kind == kind;
  LastUndoKind = (MergingUndoKind(kind) || kind == kUndoSplit) ? kind : kUndoNone;
  if (merge) return;
  if (OnActionStart) OnActionStart();
  pending_ = UndoRecord{};
  pending_.CursorCol = CurCol;
  pending_.CursorLine = CurLine;
  pending_.Kind = kind;
  pending_valid_ = true;
  record_open_ = false;
}

// The record of the running action comes into the list with its first change, so an
// action that changes nothing leaves no record behind.
void EditorText::OpenRecord() {
  // A change made without BeginRecord still gets a record, one that merges with nothing.
  if (!pending_valid_ && !record_open_) BeginRecord(kUndoNone);
  if (pending_valid_) {
    undo_.Push(pending_);
    pending_valid_ = false;
    record_open_ = true;
  }
}

void EditorText::SetLine(int32_t n, std::string s) {
  assert(n >= 1 && n <= text_.Count() + 1);
  // Trailing blanks are given up only when the line is too long; callers must keep the rest within
  // the limit.
  if (s.size() > static_cast<size_t>(kMaxLineLength)) s = TrimRightBlanks(s);
  assert(s.size() <= static_cast<size_t>(kMaxLineLength));
  if (n > text_.Count()) {
    InsertLine(n, std::move(s));
    return;
  }
  // An identical line leaves the undo list and Modified alone.
  if (text_.Line(n - 1) == s) return;
  OpenRecord();
  // The old line has to be recorded while it is still in the text.
  undo_.BeforeReplace(text_, n - 1);
  ReplaceTextLine(text_, n, s);
  Modified = true;
}

void EditorText::InsertLine(int32_t n, std::string s) {
  assert(n >= 1 && n <= text_.Count() + 1);
  if (s.size() > static_cast<size_t>(kMaxLineLength)) s = TrimRightBlanks(s);
  assert(s.size() <= static_cast<size_t>(kMaxLineLength));
  OpenRecord();
  undo_.BeforeInsert(text_, n - 1);
  InsertTextLine(text_, n, s);
  Modified = true;
}

void EditorText::RemoveLine(int32_t n) {
  assert(n >= 1 && n <= text_.Count());
  OpenRecord();
  undo_.BeforeRemove(text_, n - 1);
  DeleteTextLine(text_, n);
  Modified = true;
}

void EditorText::RevertNewest() {
  pending_valid_ = false;
  record_open_ = false;
  if (undo_.Empty()) return;
  UndoRecord r = undo_.PopNewest();
  if (!r.Started) return;
  // Each removal moves the following lines up, so the index stays at First. With First 4, NewCount
  // 2 and one old line, index 4 is freed twice and then refilled once. Working on text_ directly
  // keeps the undo itself out of the list.
  for (int32_t i = 0; i < r.NewCount; ++i) text_.AtFree(r.First);
  for (size_t i = 0; i < r.Old.size(); ++i)
    text_.AtInsert(r.First + static_cast<int32_t>(i), NewStr(r.Old[i]));
  CurCol = r.CursorCol;
  CurLine = r.CursorLine;
}

bool EditorText::Undo() {
  pending_valid_ = false;
  if (undo_.Empty()) return false;
  RevertNewest();
  ClampCursor();
  // The block ends may name lines or columns that the undo took away.
  ClearBlock();
  Modified = true;
  LastUndoKind = kUndoNone;
  return true;
}

// ---- Small helpers ------------------------------------------------------------------

std::string EditorText::WorkLine(int32_t n, int32_t col) const {
  // Blanks right of `col` are lost: "ab   " with col 3 gives "ab ".
  return PadBlanks(TrimRightBlanks(LineAt(n)), static_cast<size_t>(std::max(col, 0)));
}

void EditorText::ClampCursor() {
  // The inner max keeps the upper bound from falling below 1, which std::clamp requires.
  CurLine = std::clamp(CurLine, 1, std::max(text_.Count(), 1));
  CurCol = std::clamp(CurCol, 0, kMaxCursorCol);
}

bool EditorText::HasBlock() const {
  return BlockStart.Col >= 0 && BlockStart.Line >= 0 && BlockEnd.Col >= 0 && BlockEnd.Line >= 0;
}

void EditorText::ClearBlock() {
  BlockStart = TextPos{};
  BlockEnd = TextPos{};
}

std::pair<TextPos, TextPos> EditorText::OrderedBlock() const {
  TextPos s = BlockStart;
  TextPos e = BlockEnd;
  if (ColumnBlock) {
    if (s.Line > e.Line) std::swap(s.Line, e.Line);
    if (s.Col > e.Col) std::swap(s.Col, e.Col);
  } else if (PosBefore(e, s)) {
    std::swap(s, e);
  }
  return {s, e};
}

void EditorText::OrderBlock() {
  // With only one end set, ordering could move the -1 into the start.
  if (!HasBlock()) return;
  auto [s, e] = OrderedBlock();
  BlockStart = s;
  BlockEnd = e;
}

}  // namespace velmora
