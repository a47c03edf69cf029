// TCluster, TCheckBoxes, TRadioButtons: columns of items, the selection, enabled items.
#include "tv/cluster.h"

#include <algorithm>
#include <cstring>

#include "tv/control_keys.h"
#include "tv/drawbuffer.h"
#include "tv/group.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Normal, selected, normal shortcut, selected shortcut, disabled.
const TPalette kClusterPalette("\x10\x11\x12\x12\x1F", 5);
// Items beyond this many are corrupt data in a stream.
constexpr uint32_t kMaxClusterItems = 1024;
constexpr char kRadioMark = '\x07';  // the bullet glyph

}  // namespace

TCluster::TCluster(const TRect& bounds, std::vector<std::string> items)
    : TView(bounds), strings(std::move(items)) {
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  // The cursor shows which item is selected; DrawMultiBox places it on that item's mark.
  state |= sfCursorVis;
}

const TPalette* TCluster::GetPalette() const { return &kClusterPalette; }

bool TCluster::Mark(int) { return false; }

bool TCluster::ButtonState(int item) const {
  if (item < 0) return false;
  // enableMask has 32 bits, and shifting by 32 or more would be undefined, so later items count as
  // enabled.
  if (item >= 32) return true;
  return (enableMask & (uint32_t{1} << item)) != 0;
}

void TCluster::SetButtonState(uint32_t mask, bool enable) {
  if (enable)
    enableMask |= mask;
  else
    enableMask &= ~mask;
  int n = Count();
  // More than 32 items means at least one that the mask cannot disable, so the cluster stays
  // selectable. HandleEvent ignores input once ofSelectable is gone.
  bool any = n > 32;
  for (int i = 0; i < n && i < 32 && !any; ++i) any = ButtonState(i);
  if (any)
    options |= ofSelectable;
  else
    options &= ~ofSelectable;
  DrawView();
}

// Adds up the widest text of each earlier column plus 6 cells: 5 for the icon and 1 as a gap. With
// 2 rows and the items "Red", "Green", "Blue", item 2 starts at 5 + 6 = 11.
int TCluster::Column(int item) const {
  if (size.y <= 0 || item < size.y) return 0;
  // Starting at -6 cancels the first addition, so column 0 begins at cell 0.
  int width = 0, col = -6, l = 0;
  for (int i = 0; i <= item; ++i) {
    if (i % size.y == 0) {
      col += width + 6;
      width = 0;
    }
    if (i < Count()) l = CStrLen(strings[i]);
    width = std::max(width, l);
  }
  return col;
}

// Returns the item under a local point, or -1. It steps column by column while the next one starts
// at or left of p.x, then adds the row.
int TCluster::FindSel(TPoint p) const {
  if (!GetExtent().Contains(p) || size.y <= 0) return -1;
  int i = 0;
  while (i + size.y < Count() && p.x >= Column(i + size.y)) i += size.y;
  // The last column can be short. With 3 items in 2 rows, a click in its second row gives s = 3,
  // which is no item.
  int s = i + p.y;
  return s < Count() ? s : -1;
}

void TCluster::DrawMultiBox(std::string_view icon, std::string_view marker) {
  // The low byte colours the text and the high byte the shortcut letter. Disabled items use entry
  // 5 for both, so their shortcut does not stand out.
  uint16_t cNorm = GetColor(0x0301);
  uint16_t cSel = GetColor(0x0402);
  uint16_t cDis = GetColor(0x0505);
  TDrawBuffer b;
  for (int row = 0; row < size.y; ++row) {
    b.MoveChar(0, ' ', static_cast<uint8_t>(cNorm), size.x);
    for (int cur = row; cur < Count(); cur += size.y) {
      int col = Column(cur);
      // Skips items that start outside the view or whose text would not fit in the draw buffer.
      if (col >= size.x || col + CStrLen(strings[cur]) + 5 >= TDrawBuffer::kMaxWidth) continue;
      uint16_t color = !ButtonState(cur) ? cDis
                       : (cur == sel && (state & sfFocused)) ? cSel
                                                              : cNorm;
      int next = cur + size.y < Count() ? Column(cur + size.y) : size.x;
      // Fills up to the next column, or to the view's edge for the last one, so the highlight
      // covers the full column width.
      b.MoveChar(col, ' ', static_cast<uint8_t>(color), std::max(next - col, 0));
      b.MoveCStr(col, icon, color);
      int m = MultiMark(cur);
      // A mark number outside the marker string draws nothing and leaves the icon's own character.
      if (m >= 0 && m < static_cast<int>(marker.size())) b.PutChar(col + 2, marker[m]);
      b.MoveCStr(col + 5, strings[cur], color);
    }
    WriteBuf(0, row, size.x, 1, b.Data());
  }
  SetCursor(Column(sel) + 2, Row(sel));
}

void TCluster::DrawBox(std::string_view icon, char marker) {
  // Index 0 is the blank and index 1 the marker, matching what MultiMark returns for two-state
  // items.
  char m[2] = {' ', marker};
  DrawMultiBox(icon, std::string_view(m, 2));
}

// Copies exactly the 4 bytes that DataSize announces; memcpy puts no alignment demand on rec.
void TCluster::GetData(void* rec) { std::memcpy(rec, &value, 4); }

void TCluster::SetData(const void* rec) {
  std::memcpy(&value, rec, 4);
  DrawView();
}

void TCluster::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState == sfSelected && Count() > 0 && !ButtonState(sel)) {
    // Selected with its current item disabled: move on to the next enabled one.
    int s = NextEnabled(sel, 1);
    if (s >= 0) sel = s;
  }
  if (aState & (sfSelected | sfFocused)) DrawView();
}

void TCluster::MoveSel(int tries, int s) {
  // A count above Count() means that the caller's search ran out without finding an enabled item,
  // so the selection stays put. Up and Down pass 0 because NextEnabled has already checked the
  // target.
  if (tries <= Count()) {
    sel = s;
    MovedTo(sel);
    DrawView();
  }
}

// The first enabled item from `from` (exclusive) stepping by `step` with wrap, or -1.
int TCluster::NextEnabled(int from, int step) const {
  int n = Count();
  int s = from;
  for (int i = 0; i < n; ++i) {
    // The double modulo keeps the index positive when stepping back: with n = 3, going from 0 by
    // -1 gives (-1 + 3) % 3 = 2. After n steps the search is back at its start, which is tried
    // last.
    s = ((s + step) % n + n) % n;
    if (ButtonState(s)) return s;
  }
  return -1;
}

void TCluster::HandleMouse(TEvent& event) {
  int i = FindSel(MakeLocal(event.mouse.where));
  // Pressing the mouse button only selects. The item is pressed if the pointer is still over it on
  // release, and the cursor is hidden while the pointer is elsewhere.
  if (i != -1 && ButtonState(i)) sel = i;
  DrawView();
  do {
    if (FindSel(MakeLocal(event.mouse.where)) == sel)
      ShowCursor();
    else
      HideCursor();
  } while (MouseEvent(event, evMouseMove));
  ShowCursor();
  if (FindSel(MakeLocal(event.mouse.where)) == sel && ButtonState(sel)) {
    Press(sel);
    DrawView();
  }
  ClearEvent(event);
}

// Returns true when the key was a cursor key for this cluster, even if the selection could not
// move. Without the focus it returns false, which leaves the key to the hotkeys.
bool TCluster::HandleCursorKey(uint16_t key) {
  int n = Count();
  if (!(state & sfFocused) || n == 0 || size.y <= 0) return false;
  int s = sel, tries = 0;
  switch (key) {
    case kbUp:
    case kbDown: {
      int t = NextEnabled(s, key == kbUp ? -1 : 1);
      if (t >= 0) MoveSel(0, t);
      return true;
    }
    case kbRight:
      do {
        ++tries;
        s += size.y;
        if (s >= n) {
          // Past the last column, Right goes on in the first column one row lower. With 5 items in
          // 2 rows, item 4 gives 6, then 7 % 2 = 1. The next test covers views with more rows than
          // items.
          s = (s + 1) % size.y;
          if (s >= n) s = 0;
        }
      } while (!ButtonState(s) && tries <= n);
      MoveSel(tries, s);
      return true;
    case kbLeft:
      do {
        ++tries;
        if (s > 0) {
          s -= size.y;
          if (s < 0) {
            // Left from the first column goes to the last column, one row higher. With 5 items in
            // 2 rows, item 1 gives -1, then 3 * 2 - 1 - 1 = 4. A cell past the end falls back to
            // the last item.
            s = ((n + size.y - 1) / size.y) * size.y + s - 1;
            if (s >= n) s = n - 1;
          }
        } else {
          s = n - 1;
        }
      } while (!ButtonState(s) && tries <= n);
      MoveSel(tries, s);
      return true;
    default:
      return false;
  }
}

bool TCluster::HotKeyMatches(const TEvent& event, const std::string& item) {
  // Bare letters work here while the cluster has the focus, since it takes no text input, and
  // otherwise in the post-process phase.
  bool plain = (owner != nullptr && owner->phase == phPostProcess) || (state & sfFocused);
  return HotKeyPressed(event, HotKey(item), plain);
}

void TCluster::HandleHotKeys(TEvent& event) {
  for (int i = 0; i < Count(); ++i) {
    // The first item with a matching hotkey decides, and later ones are not tried. If that item is
    // disabled, the event is left uncleared for other views.
    if (!HotKeyMatches(event, strings[i])) continue;
    if (ButtonState(i)) {
      // Focus can be refused; then nothing is pressed, but the key is still used up.
      if (Focus()) {
        sel = i;
        MovedTo(sel);
        Press(sel);
        DrawView();
      }
      ClearEvent(event);
    }
    return;
  }
  if (event.keyDown.charScan.charCode == ' ' && (state & sfFocused) && ButtonState(sel)) {
    Press(sel);
    DrawView();
    ClearEvent(event);
  }
}

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(options & ofSelectable)) return;
  if (event.what == evMouseDown) {
    HandleMouse(event);
  } else if (event.what == evKeyDown) {
    if (HandleCursorKey(CtrlToArrow(event.keyDown.keyCode)))
      ClearEvent(event);
    else
      HandleHotKeys(event);
  }
}

void TCluster::Store(TStream& s) const {
  // Load depends on this order, with the item count written before the strings.
  StoreViewFields(s, *this);
  s.Write32(value);
  s.WriteI32(sel);
  s.Write32(enableMask);
  s.Write32(static_cast<uint32_t>(strings.size()));
  for (const std::string& item : strings) s.WriteStr(item);
}

void TCluster::Load(TStream& s) {
  LoadViewFields(s, *this);
  value = s.Read32();
  sel = s.ReadI32();
  enableMask = s.Read32();
  uint32_t n = s.Read32();
  strings.clear();
  // The count is checked before any string is read, so a damaged stream cannot make the loop grow
  // the vector without limit.
  if (n > kMaxClusterItems || !s.CheckCount(n, 1)) {
    s.Corrupt();
    return;
  }
  for (uint32_t i = 0; i < n && s.ok(); ++i) strings.push_back(s.ReadStr());
  // An index outside the items would break the accesses through sel, so it falls back to the first
  // item.
  if (sel < 0 || (sel >= Count() && Count() > 0)) sel = 0;
}

TObject* TCluster::Build(TStream& s) {
  auto* c = new TCluster(TRect(), {});
  c->Load(s);
  return c;
}

void TCheckBoxes::Draw() { DrawBox(" [ ] ", 'X'); }

// Items from 32 on have no bit in value: they can be selected but are never checked, and Press
// leaves them alone.
bool TCheckBoxes::Mark(int item) { return item < 32 && (value & (uint32_t{1} << item)) != 0; }

void TCheckBoxes::Press(int item) {
  // Toggles one bit: with value 5, pressing item 0 gives 4, and pressing it again gives 5.
  if (item < 32) value ^= uint32_t{1} << item;
}

TObject* TCheckBoxes::Build(TStream& s) {
  auto* c = new TCheckBoxes(TRect(), {});
  c->Load(s);
  return c;
}

void TRadioButtons::Draw() { DrawBox(" ( ) ", kRadioMark); }

bool TRadioButtons::Mark(int item) { return static_cast<uint32_t>(item) == value; }

void TRadioButtons::Press(int item) { value = static_cast<uint32_t>(item); }

// Moving with the cursor keys chooses at once, without Space.
void TRadioButtons::MovedTo(int item) { value = static_cast<uint32_t>(item); }

void TRadioButtons::SetData(const void* rec) {
  TCluster::SetData(rec);
  // The selection follows the chosen item. A value beyond the last item marks none and leaves sel
  // where it was.
  if (value < static_cast<uint32_t>(Count())) sel = static_cast<int>(value);
}

TObject* TRadioButtons::Build(TStream& s) {
  auto* c = new TRadioButtons(TRect(), {});
  c->Load(s);
  return c;
}

}  // namespace velmora
