// EditorIndicator: drawing and clicks; see editor_indicator.h.
#include "writer/editor/editor_indicator.h"

#include <cstdio>
#include <string>

#include "shell/commands.h"
#include "tv/group.h"

namespace velmora {

namespace {

// The cell (from 0) where the colon of "line:col" stands, where the mode starts, and the
// cells a click reaches.
constexpr int kColonCell = 6;
// The mode text begins with a blank, so its brackets fill cells 12 to 14. The code text follows at
// 15, again with a blank first, and fills 16 to 20. The click ranges below must change with this
// layout.
constexpr int kModeCell = 11;
constexpr int kModeClickFirst = 12, kModeClickLast = 14;
constexpr int kCodeClickFirst = 16, kCodeClickLast = 20;

constexpr char kModifiedMark = '\x0F';
constexpr char kStreamArrow = '\x1D';   // ↔
constexpr char kColumnArrow = '\x12';   // ↕
constexpr char kFrameDouble = '\xCD';   // ═
constexpr char kFrameSingle = '\xC4';   // ─

}  // namespace

EditorIndicator::EditorIndicator(const TRect& bounds) : TView(bounds) {
  // Both horizontal edges follow the owner's bottom edge, so the view keeps its height and its
  // place there.
  growMode = gfGrowLoY | gfGrowHiY;
  eventMask |= evMouseDown;
}

const TPalette* EditorIndicator::GetPalette() const {
  static const TPalette palette("\x02\x03", 2);
  return &palette;
}

void EditorIndicator::Draw() {
  const bool dragging = owner != nullptr && owner->GetState(sfDragging);
  const auto color = static_cast<uint8_t>(GetColor(dragging ? 2 : 1));
  TDrawBuffer b;
  b.MoveChar(0, dragging ? kFrameSingle : kFrameDouble, color, size.x);
  if (Modified) b.MoveChar(0, kModifiedMark, color, 1);
  const std::string line = std::to_string(Line);
  const std::string pos = " " + line + ":" + std::to_string(Col + 1) + " ";
  b.MoveStr(kColonCell - 1 - static_cast<int>(line.size()), pos, color);
  std::string mode;
  if (BoxMode == 2)
    mode = " {\xC5}";
  else if (BoxMode == 3)
    mode = " {\xCE}";
  else
    mode = std::string(" (") + (ColumnBlock ? kColumnArrow : kStreamArrow) + ")";
  // A code is at most 255, so the text is six characters and its terminator fits.
  char code[8];
  std::snprintf(code, sizeof code, " [%03d]", CharCode);
  b.MoveStr(kModeCell, mode + code, color);
  WriteLine(0, 0, size.x, 1, b);
}

void EditorIndicator::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what != evMouseDown) return;
  const int x = MakeLocal(event.mouse.where).x;
  if (x >= kModeClickFirst && x <= kModeClickLast) {
    message(owner, evCommand, cmToggleColumnBlock, nullptr);
    if (owner != nullptr) owner->DrawView();
    ClearEvent(event);
  } else if (x >= kCodeClickFirst && x <= kCodeClickLast) {
    message(owner, evCommand, cmCharPicker, nullptr);
    ClearEvent(event);
  }
}

void EditorIndicator::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Draw chooses colour and frame character by the dragging state, so a change of it needs a
  // redraw.
  if (aState & sfDragging) DrawView();
}

void EditorIndicator::Set(int32_t line, int32_t col, uint8_t char_code, bool modified,
                          uint8_t box_mode, bool column_block) {
  // A new displayed value must be compared here too, or a change of it alone would not be drawn.
  if (line == Line && col == Col && char_code == CharCode && modified == Modified &&
      box_mode == BoxMode && column_block == ColumnBlock)
    return;
  Line = line;
  Col = col;
  CharCode = char_code;
  Modified = modified;
  BoxMode = box_mode;
  ColumnBlock = column_block;
  DrawView();
}

}  // namespace velmora
