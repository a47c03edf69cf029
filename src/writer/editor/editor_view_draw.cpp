// EditorView: drawing the rows with the editor's colours (entries of the application
// palette): the row colours of editor_markup.h, then the block, the cursor line and the
// cursor column.
#include <algorithm>
#include <vector>

#include "setup/setup_file.h"
#include "writer/editor/editor_markup.h"
#include "writer/editor/editor_view.h"

namespace velmora {

namespace {

// True when column `col` of line `line` lies in the block (ends in either order).
bool InBlock(const EditorText& t, int32_t col, int32_t line) {
  // A column block includes both its first and last line but not its right column: columns 3 and 6
  // mark cells 3, 4 and 5 on each line.
  if (t.ColumnBlock) {
    const int32_t l0 = std::min(t.BlockStart.Line, t.BlockEnd.Line);
    const int32_t l1 = std::max(t.BlockStart.Line, t.BlockEnd.Line);
    const int32_t c0 = std::min(t.BlockStart.Col, t.BlockEnd.Col);
    const int32_t c1 = std::max(t.BlockStart.Col, t.BlockEnd.Col);
    return line >= l0 && line <= l1 && col >= c0 && col < c1;
  }
  TextPos s = t.BlockStart;
  TextPos e = t.BlockEnd;
  // The ends may be stored in either order, since marking backwards leaves BlockEnd before
  // BlockStart. The end itself is outside: 4 to 8 on one line marks cells 4 to 7.
  if (PosBefore(e, s)) std::swap(s, e);
  const TextPos p{col, line};
  return !PosBefore(p, s) && PosBefore(p, e);
}

}  // namespace

void EditorView::Draw() {
  // Shift marking that returns to its starting point leaves two equal ends. Dropping that block
  // here, before RunUpdate calls UpdateMenu, also lets the block commands be disabled.
  if (text_.HasBlock() && text_.BlockStart == text_.BlockEnd) text_.ClearBlock();
  for (int y = 0; y < size.y; ++y) DrawRow(y);
}

void EditorView::DrawRow(int y) {
  if (y < 0 || y >= size.y) return;
  const EditorSetup& setup = GlobalSetup().Editor;
  const int32_t n = ScrollY + y + 1;
  const int w = size.x;
  // Rows below the last line keep this default colour and an empty text.
  std::vector<uint8_t> entries(static_cast<size_t>(w), kEdColorText);
  std::string visible;
  if (n <= text_.LineCount()) {
    const std::string& line = text_.LineAt(n);
    entries = RowColorEntries(line, n, text_.LineCount(), ScrollX, w);
    // The test keeps substr from throwing when the view is scrolled past the end of a short line.
    if (static_cast<size_t>(ScrollX) < line.size())
      visible = line.substr(static_cast<size_t>(ScrollX), static_cast<size_t>(w));
    // BlockVisible affects only the painting; a hidden block still exists for the commands.
    const bool block = BlockVisible && text_.HasBlock();
    const bool cursor_row = setup.HighlightCursorLine && n == text_.CurLine;
    for (int x = 0; x < w; ++x) {
      const bool in_block = block && InBlock(text_, ScrollX + x, n);
      if (in_block) entries[static_cast<size_t>(x)] = kEdColorBlock;
      if (cursor_row)
        entries[static_cast<size_t>(x)] = in_block ? kEdColorBlockCursorLine : kEdColorCursorLine;
    }
  }
  // The column colour is set last, so it wins over block and cursor line and also runs through the
  // rows below the text.
  const int cursor_x = text_.CurCol - ScrollX;
  if (setup.HighlightCursorColumn && cursor_x >= 0 && cursor_x < w)
    entries[static_cast<size_t>(cursor_x)] = kEdColorCursorColumn;
  TDrawBuffer b;
  for (int x = 0; x < w; ++x) {
    // Blanks fill the rest of the row, so that nothing of a longer line drawn earlier remains.
    const char c = static_cast<size_t>(x) < visible.size() ? visible[static_cast<size_t>(x)] : ' ';
    b.MoveChar(x, c, AppColor(entries[static_cast<size_t>(x)]), 1);
  }
  WriteLine(0, y, w, 1, b);
}

}  // namespace velmora
