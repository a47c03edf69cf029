// The colour grid, the monochrome selector and the sample display.
#include "tv/colorselector.h"

#include "tv/control_keys.h"
#include "tv/group.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Three views edit one attribute byte by exchanging broadcasts through their owner.
// TColorDisplay::SetColor keeps a pointer to the byte and sends cmColorSet, from which the
// selectors take their value without broadcasting back. When the user picks a colour, a selector
// broadcasts its foreground or background number, and the display writes that half into the byte
// and redraws. The selectors hold only copies, so until SetColor supplies a byte their choices
// change nothing in the display.
constexpr char kColorCell = '\xDB';    // full block in the cell's colour
constexpr char kCurrentMark = '\x08';  // inverse bullet on the current colour
constexpr uint8_t kGridBackground = 0x70;
constexpr int kCellWidth = 3, kCellsPerRow = 4;
// Normal, highlight, underline, inverse, and the highlight of a selected item.
constexpr uint8_t kMonoColors[] = {0x07, 0x0F, 0x01, 0x70, 0x09};
constexpr int kMonoItems = 4;

}  // namespace

TColorSelector::TColorSelector(const TRect& bounds, ColorSel aSelType)
    : TView(bounds), selType(aSelType) {
  options |= ofSelectable | ofFirstClick | ofFramed;
  eventMask |= evBroadcast;
}

void TColorSelector::Draw() {
  TDrawBuffer b;
  for (int row = 0; row < size.y; ++row) {
    b.MoveChar(0, ' ', kGridBackground, size.x);
    for (int col = 0; col < kCellsPerRow && row < kCellsPerRow; ++col) {
      int c = row * kCellsPerRow + col;
      // The background grid ends after colour 7, so it fills two rows and leaves later ones blank.
      if (c > MaxColor()) break;
      b.MoveChar(col * kCellWidth, kColorCell, static_cast<uint8_t>(c), kCellWidth);
      if (c == color) {
        b.PutChar(col * kCellWidth + 1, kCurrentMark);
        // Attribute 0 is black on black and would hide the mark, so this one cell takes the grid's
        // own attribute.
        if (c == 0) b.PutAttribute(col * kCellWidth + 1, kGridBackground);
      }
    }
    WriteLine(0, row, size.x, 1, b);
  }
}

void TColorSelector::ColorChanged() {
  uint16_t cmd = selType == csForeground ? cmColorForegroundChanged : cmColorBackgroundChanged;
  message(owner, evBroadcast, cmd, InfoOf(color));
}

bool TColorSelector::MoveByKey(uint16_t key) {
  int maxCol = MaxColor();
  int c = color;
  switch (key) {
    case kbLeft: c = c > 0 ? c - 1 : maxCol; break;
    case kbRight: c = c < maxCol ? c + 1 : 0; break;
    case kbUp:
      // Moving up from the top row goes to the bottom of the column to the left: with 16 colours,
      // 2 becomes 2 + 15 - 4 = 13. Colour 0 has no such column and wraps to the last colour. Down
      // is the exact reverse, 13 giving 2.
      c = c > kCellsPerRow - 1 ? c - kCellsPerRow : c == 0 ? maxCol : c + maxCol - kCellsPerRow;
      break;
    case kbDown:
      c = c < maxCol - (kCellsPerRow - 1) ? c + kCellsPerRow
          : c == maxCol                    ? 0
                                           : c - maxCol + kCellsPerRow;
      break;
    default:
      return false;
  }
  color = static_cast<uint8_t>(c);
  return true;
}

void TColorSelector::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown) {
    do {
      if (MouseInView(event.mouse.where)) {
        TPoint m = MakeLocal(event.mouse.where);
        int c = m.y * kCellsPerRow + m.x / kCellWidth;
        if (c >= 0 && c <= MaxColor() && c != color) {
          color = static_cast<uint8_t>(c);
          ColorChanged();
          DrawView();
        }
      }
    } while (MouseEvent(event, evMouseMove));
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    if (MoveByKey(CtrlToArrow(event.keyDown.keyCode))) {
      ColorChanged();
      DrawView();
      ClearEvent(event);
    }
  } else if (event.what == evBroadcast && event.message.command == cmColorSet) {
    uint8_t attr = static_cast<uint8_t>(event.message.infoLong);
    // The high half of the attribute is the background: 0x1E gives 1 to the background grid and 14
    // to the foreground grid.
    color = selType == csBackground ? static_cast<uint8_t>(attr >> 4) : static_cast<uint8_t>(attr & 0x0F);
    DrawView();
  }
}

void TColorSelector::Store(TStream& s) const {
  StoreViewFields(s, *this);
  s.Write8(color);
  s.Write8(selType);
}

void TColorSelector::Load(TStream& s) {
  LoadViewFields(s, *this);
  color = s.Read8();
  uint8_t t = s.Read8();
  if (t > csForeground) s.Corrupt();
  selType = t == csBackground ? csBackground : csForeground;
  // The limit depends on selType, so this check has to come after the type is set.
  if (color > MaxColor()) color = 0;
}

TObject* TColorSelector::Build(TStream& s) {
  auto* v = new TColorSelector(TRect(), csForeground);
  v->Load(s);
  return v;
}

TMonoSelector::TMonoSelector(const TRect& bounds)
    : TCluster(bounds, {"Normal", "Highlight", "Underline", "Inverse"}) {
  eventMask |= evBroadcast;
}

void TMonoSelector::Draw() { DrawBox(" ( ) ", '\x07'); }

// The cluster's value holds the attribute itself, not an item number; an attribute that matches
// none of the four items leaves them all unmarked.
bool TMonoSelector::Mark(int item) { return item >= 0 && item < kMonoItems && kMonoColors[item] == value; }

void TMonoSelector::NewColor() {
  // Each broadcast replaces one half of the display's byte, so both are needed: choosing Inverse
  // (0x70) over 0x07 gives 0x00 first, then 0x70.
  message(owner, evBroadcast, cmColorForegroundChanged, InfoOf(value & 0x0F));
  message(owner, evBroadcast, cmColorBackgroundChanged, InfoOf((value >> 4) & 0x0F));
}

void TMonoSelector::Press(int item) {
  if (item < 0 || item >= kMonoItems) return;
  value = kMonoColors[item];
  NewColor();
}

void TMonoSelector::MovedTo(int item) { Press(item); }

void TMonoSelector::HandleEvent(TEvent& event) {
  TCluster::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmColorSet) {
    value = static_cast<uint8_t>(event.message.infoLong);
    DrawView();
  }
}

TObject* TMonoSelector::Build(TStream& s) {
  auto* v = new TMonoSelector(TRect());
  v->Load(s);
  return v;
}

TColorDisplay::TColorDisplay(const TRect& bounds, std::string aText) : TView(bounds), text(std::move(aText)) {
  eventMask |= evBroadcast;
}

void TColorDisplay::Draw() {
  uint8_t c = color != nullptr ? *color : 0;
  // Without a byte, or with black on black, the sample would be unreadable, so the error attribute
  // is shown; the byte itself stays 0.
  if (c == 0) c = kErrorAttr;
  TDrawBuffer b;
  int len = static_cast<int>(text.size());
  b.MoveChar(0, ' ', c, size.x);
  // An empty text would never advance x, hence the test of len.
  for (int x = 0; len > 0 && x < size.x; x += len) b.MoveStr(x, text, c);
  WriteLine(0, 0, size.x, size.y, b);
}

void TColorDisplay::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what != evBroadcast || color == nullptr) return;
  uint8_t v = static_cast<uint8_t>(event.message.infoLong);
  // Only the announced half changes: background 4 turns 0x1E into 0x4E, and foreground 7 would
  // turn it into 0x17.
  if (event.message.command == cmColorBackgroundChanged) {
    *color = static_cast<uint8_t>((*color & 0x0F) | ((v << 4) & 0xF0));
    DrawView();
  } else if (event.message.command == cmColorForegroundChanged) {
    *color = static_cast<uint8_t>((*color & 0xF0) | (v & 0x0F));
    DrawView();
  }
}

void TColorDisplay::SetColor(uint8_t* aColor) {
  color = aColor;
  // The byte is not owned and must outlive its use here. With nullptr nothing is sent, so the
  // selectors keep their last colour.
  if (color != nullptr) message(owner, evBroadcast, cmColorSet, InfoOf(*color));
  DrawView();
}

void TColorDisplay::Store(TStream& s) const {
  StoreViewFields(s, *this);
  // The pointer to the colour byte is not stored; a loaded display needs a new SetColor call
  // before it can edit.
  s.WriteStr(text);
}

void TColorDisplay::Load(TStream& s) {
  LoadViewFields(s, *this);
  text = s.ReadStr();
}

TObject* TColorDisplay::Build(TStream& s) {
  auto* v = new TColorDisplay(TRect(), std::string());
  v->Load(s);
  return v;
}

}  // namespace velmora
