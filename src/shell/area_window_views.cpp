// Header, status, group bar and divider of the area panels.
#include "shell/area_window_views.h"

#include "setup/setup_file.h"
#include "shell/area_list_view.h"
#include "shell/area_open.h"
#include "shell/area_panel.h"
#include "tv/drawbuffer.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Draws the strips around an area panel and lets mouse clicks on the group bar change which groups
// the panel shows. The header, status and group views keep references to one list and to the
// window's texts, so both must outlive them, and a change of widths, columns or groups shows at
// the next draw. Header and status step through the row by the list's RowWidth, which must be
// above zero for their loops to end. A click edits the panel's group string in place, then hands
// the list to the changed callback.
constexpr char kVertical = '\xB3', kHorizontal = '\xC4', kUpTee = '\xC1';
// Application palette entries of the header row and the group bar.
constexpr uint8_t kAppTitleBlank = 0xA5, kAppSeparator = 0x56;
constexpr uint8_t kAppGroupOff = 0xBA, kAppGroupBracket = 0xBB, kAppGroupOn = 0xBC;

// Looks the entry up in the application's palette directly, not through the owners' palettes.
// Without an application or palette, or with a zero entry, it falls back to 0x07.
uint8_t AppAttr(uint8_t entry) {
  if (TProgram::application == nullptr) return 0x07;
  const TPalette* p = TProgram::application->GetPalette();
  return p != nullptr && (*p)[entry] != 0 ? (*p)[entry] : 0x07;
}

}  // namespace

AreaTitleView::AreaTitleView(const TRect& bounds, AreaListView& list,
                             const AreaWindowTexts& texts)
    : TView(bounds), list_(list), texts_(texts) {}

void AreaTitleView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', AppAttr(kAppTitleBlank), size.x);
  const PanelSetup& panel = list_.Panel();
  // The columns repeat across a wide panel: with a RowWidth of 30 in 80 cells, sets start at 0, 30
  // and 60.
  for (int x0 = 0; x0 < size.x; x0 += list_.RowWidth) {
    int at = x0;
    for (char code : panel.Columns) {
      const int w = ColumnWidth(panel, code);
      // Column codes are digit characters: '1' picks label 0 and '8' label 7, the last in the
      // array.
      const std::string& label = texts_.columnLabels[static_cast<size_t>(code - '1')];
      b.MoveStr(at, CenterText(label, w - 1), AppAttr(kAppTitleBlank));
      b.MoveChar(at + w - 1, kVertical, AppAttr(kAppSeparator), 1);
      at += w;
    }
    // Blanks the separator after the last column of a set. With no columns at stays at x0, and the
    // test keeps the write off the cell before the set.
    if (at > x0) b.PutChar(at - 1, ' ');
  }
  WriteLine(0, 0, size.x, 1, b);
}

AreaStatusView::AreaStatusView(const TRect& bounds, AreaListView& list,
                               const AreaWindowTexts& texts)
    : TView(bounds), list_(list), texts_(texts) {}

std::string AreaStatusView::StatusText() const {
  const AreaItem* area = list_.FocusedArea();
  if (area == nullptr) return std::string();
  std::string text = area->Description;
  if (area->Total != kNotCounted)
    text.append(" (").append(std::to_string(area->UnreadCount)).append(" ").append(texts_.ofWord)
        .append(" ").append(std::to_string(area->Total)).append(")");
  return text;
}

void AreaStatusView::Draw() {
  const uint8_t color = AppAttr(kAppTitleBlank);
  TDrawBuffer b;
  b.MoveChar(0, kHorizontal, color, size.x);
  const PanelSetup& panel = list_.Panel();
  for (int x0 = 0; x0 < size.x; x0 += list_.RowWidth) {
    int at = x0;
    // Writing i + 1 < size() leaves out the last column, whose separator the header blanks too,
    // and avoids unsigned wrap-around when there are no columns.
    for (size_t i = 0; i + 1 < panel.Columns.size(); ++i) {
      at += ColumnWidth(panel, panel.Columns[i]);
      if (at - 1 < size.x) b.PutChar(at - 1, kUpTee);
    }
  }
  // Row 0 must be written out before the same buffer is refilled for the text in row 1.
  WriteLine(0, 0, size.x, 1, b);
  b.MoveChar(0, ' ', color, size.x);
  b.MoveStr(0, CenterText(StatusText(), size.x), color);
  WriteLine(0, 1, size.x, 1, b);
}

AreaPanelView::AreaPanelView(const TRect& bounds, AreaListView& list,
                             const AreaWindowTexts& texts)
    : TView(bounds), list_(list), texts_(texts) {}

// Demands four cells more than the spaced bar's 2n + 1: ten letters are spaced from a panel width
// of 25, packed at 24.
bool AreaPanelView::Spaced(int panelWidth) const {
  return 2 * static_cast<int>(texts_.groupLetters.size()) + 4 < panelWidth;
}

int AreaPanelView::TextWidth(int panelWidth) const {
  const int n = static_cast<int>(texts_.groupLetters.size());
  return Spaced(panelWidth) ? 2 * n + 1 : n + 2;
}

void AreaPanelView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', AppAttr(kAppGroupOff), size.x);
  // Takes the layout from the view's own width, so the view must be sized by TextWidth.
  // HandleEvent repeats this test and has to agree with it, or clicks pick the wrong letter.
  const bool spaced = size.x >= 2 * static_cast<int>(texts_.groupLetters.size()) + 1;
  const std::string& groups = list_.Panel().Groups;
  int at = 0;
  b.MoveChar(at++, '[', AppAttr(kAppGroupBracket), 1);
  for (size_t i = 0; i < texts_.groupLetters.size(); ++i) {
    const char c = texts_.groupLetters[i];
    const bool on = groups.find(c) != std::string::npos;
    b.MoveChar(at++, c, AppAttr(on ? kAppGroupOn : kAppGroupOff), 1);
    if (spaced && i + 1 < texts_.groupLetters.size()) ++at;
  }
  b.MoveChar(at, ']', AppAttr(kAppGroupBracket), 1);
  WriteLine(0, 0, size.x, 1, b);
}

void AreaPanelView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what != evMouseDown || texts_.groupLetters.empty() || RunAreas().Count() == 0) return;
  const TPoint p = MakeLocal(event.mouse.where);
  const bool spaced = size.x >= 2 * static_cast<int>(texts_.groupLetters.size()) + 1;
  // Cell 0 is the bracket. In a spaced bar x = 5 gives pos 4 and letter 2, while odd positions are
  // gaps; in a packed bar x = 5 gives letter 4.
  const int pos = p.x - 1;
  if (pos < 0 || (spaced && pos % 2 != 0)) return;
  const size_t index = static_cast<size_t>(spaced ? pos / 2 : pos);
  if (index >= texts_.groupLetters.size()) return;
  const char letter = texts_.groupLetters[index];
  std::string& groups = list_.Panel().Groups;
  // The left button leaves just the clicked group; other buttons toggle it, adding a letter only
  // below kPanelGroupsMax.
  if (event.mouse.buttons & mbLeftButton) {
    groups = std::string(1, letter);
  } else if (size_t at = groups.find(letter); at != std::string::npos) {
    groups.erase(at, 1);
  } else if (groups.size() < kPanelGroupsMax) {
    groups += letter;
  }
  ClearEvent(event);
  // Runs even when the string stayed the same, as with a letter refused at the limit.
  if (changed) changed(list_);
}

AreaDividerView::AreaDividerView(const TRect& bounds) : TView(bounds) { growMode = gfGrowHiY; }

void AreaDividerView::Draw() {
  TDrawBuffer b;
  const uint8_t color = AppAttr(kAppTitleBlank);
  b.MoveChar(0, ' ', color, size.x);
  b.PutChar(size.x - 1, kVertical);
  for (int y = 0; y < size.y; ++y) WriteLine(0, y, size.x, 1, b);
}

}  // namespace velmora
