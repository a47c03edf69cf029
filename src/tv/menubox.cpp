// TMenuBox: size, frame, item lines and item positions of a drop-down box.
#include "tv/menubox.h"

#include "tv/base/stream_types.h"

namespace velmora {

namespace {
// Per line kind: left edge (2 cells), fill, right edge (2 cells). Top, item, separator,
// bottom; CP866 single-line box characters.
constexpr const char* kFrameChars[4] = {" \xDA\xC4\xBF ", " \xB3 \xB3 ", " \xC3\xC4\xB4 ",
                                         " \xC0\xC4\xD9 "};
// The values are the row numbers of kFrameChars, so the two must keep the same order.
enum FrameKind { kTop = 0, kItem = 1, kSeparator = 2, kBottom = 3 };
constexpr char kSubMenuMark = '\x10';
constexpr int kMinWidth = 10;
}  // namespace

// Computes the box from the menu: the height is two frame lines plus one per item, separators
// included, and the width is that of the widest item, at least 10. "~O~pen" with "F3" needs 4 + 6
// + 2 + 2 = 14 columns.
TRect TMenuBox::FitBounds(const TRect& bounds, const TMenu* aMenu) {
  int w = kMinWidth;
  int h = 2;
  for (const TMenuItem* p = aMenu != nullptr ? aMenu->items : nullptr; p != nullptr; p = p->next) {
    if (!p->IsSeparator()) {
      int len = CStrLen(p->name) + 6;
      if (p->HasSubMenu())
        len += 3;
      else if (!p->param.empty())
        len += CStrLen(p->param) + 2;
      if (len > w) w = len;
    }
    ++h;
  }
  TRect r = bounds;
  // With w = 14 and a right limit of 80, a left edge of 5 gives columns 5 to 18, while a left edge
  // of 70 would pass the limit and is moved to 66. The rows work the same way.
  if (r.a.x + w < r.b.x) r.b.x = r.a.x + w; else r.a.x = r.b.x - w;
  if (r.a.y + h < r.b.y) r.b.y = r.a.y + h; else r.a.y = r.b.y - h;
  return r;
}

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(FitBounds(bounds, aMenu), aMenu, aParentMenu) {
  state |= sfShadow;
  options |= ofPreProcess;
}

void TMenuBox::FrameLine(TDrawBuffer& b, int kind, uint16_t cNormal, uint16_t color) {
  const char* f = kFrameChars[kind];
  uint8_t normal = static_cast<uint8_t>(cNormal);
  b.MoveChar(0, f[0], normal, 1);
  b.MoveChar(1, f[1], normal, 1);
  // Only the fill between the two-cell edges takes the item's colour, so the frame keeps the
  // normal colour beside a selected line.
  b.MoveChar(2, f[2], static_cast<uint8_t>(color), size.x - 4);
  b.MoveChar(size.x - 2, f[3], normal, 1);
  b.MoveChar(size.x - 1, f[4], normal, 1);
}

void TMenuBox::DecorateLine(TDrawBuffer&, const TMenuItem&, int, uint16_t) {}

void TMenuBox::Draw() {
  TMenuColors colors(*this);
  uint16_t cNormal = colors.normal;
  TDrawBuffer b;
  int y = 0;
  FrameLine(b, kTop, cNormal, cNormal);
  WriteBuf(0, y++, size.x, 1, b);
  int index = 0;
  for (const TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next) {
    if (p->IsSeparator()) {
      FrameLine(b, kSeparator, cNormal, cNormal);
    } else {
      uint16_t color = colors.For(p->disabled, p == current);
      FrameLine(b, kItem, cNormal, color);
      // Must follow FrameLine, which fills the whole line and would wipe the text. In a box 14
      // wide the name starts at column 3 and "F3" at 14 - 3 - 2 = 9.
      b.MoveCStr(3, p->name, color);
      if (p->HasSubMenu())
        b.PutChar(size.x - 4, kSubMenuMark);
      else if (!p->param.empty())
        b.MoveStr(size.x - 3 - CStrLen(p->param), p->param, static_cast<uint8_t>(color));
      // The index advances only here, so separators are not counted, which agrees with ItemIndex.
      DecorateLine(b, *p, index++, color);
    }
    WriteBuf(0, y++, size.x, 1, b);
  }
  FrameLine(b, kBottom, cNormal, cNormal);
  WriteBuf(0, y, size.x, 1, b);
}

TRect TMenuBox::GetItemRect(const TMenuItem* item) {
  int index = menu != nullptr ? menu->IndexOf(item) : -1;
  if (index < 0) return TRect();
  return TRect(2, index + 1, size.x - 2, index + 2);
}

uint32_t TMenuBox::StreamType() const { return kStreamTMenuBox; }

TObject* TMenuBox::Build(TStream& s) {
  // The size worked out here from a null menu is provisional; LoadFields reads the view fields and
  // the menu, and makes the box the owner of that menu.
  auto* box = new TMenuBox(TRect(), nullptr, nullptr);
  box->LoadFields(s);
  return box;
}

}  // namespace velmora
