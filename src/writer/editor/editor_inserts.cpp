// Text put into the cursor line by the editor's macros and the date and time inserts.
#include <algorithm>

#include "writer/editor/editor_text.h"

namespace velmora {

namespace {

constexpr auto kMaxLen = static_cast<size_t>(kMaxLineLength);

// A block end on the cursor line right of the cursor moves along with inserted text.
void ShiftBlockEnd(TextPos& end, int32_t line, int32_t col, int32_t by) {
  if (end.Line == line && end.Col > col) end.Col += by;
}

}  // namespace

bool EditorText::TypeText(std::string_view s) {
  if (s.empty()) return true;
  std::string line = WorkLine(CurLine, CurCol);
  if (line.size() + s.size() > kMaxLen) return false;
  BeginRecord(kUndoNone);
  line.insert(static_cast<size_t>(CurCol), s);
  SetLine(CurLine, std::move(line));
  const auto length = static_cast<int32_t>(s.size());
  if (HasBlock()) {
    ShiftBlockEnd(BlockStart, CurLine, CurCol, length);
    ShiftBlockEnd(BlockEnd, CurLine, CurCol, length);
  }
  CurCol = std::min(CurCol + length, kMaxCursorCol);
  Modified = true;
  LastUndoKind = kUndoNone;
  return true;
}

bool EditorText::InsertAtCursor(std::string_view s) {
  if (s.empty()) return true;
  std::string line = LineAt(CurLine);
  if (line.size() + s.size() > kMaxLen) return false;
  BeginRecord(kUndoNone);
  line.insert(std::min(line.size(), static_cast<size_t>(CurCol)), s);
  SetLine(CurLine, std::move(line));
  Modified = true;
  LastUndoKind = kUndoNone;
  return true;
}

}  // namespace velmora
