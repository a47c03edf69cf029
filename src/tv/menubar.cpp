// TMenuBar: drawing and item positions of the one-line menu.
#include "tv/menubar.h"

#include "tv/base/stream_types.h"

namespace velmora {

// Pre-processing lets the bar see keys before the focused view does, which its hotkeys and
// shortcuts depend on. gfGrowHiX makes the right edge follow the owner's.
TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu) {
  growMode = gfGrowHiX;
  options |= ofPreProcess;
  ownsMenu = true;
}

void TMenuBar::Draw() {
  TMenuColors colors(*this);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(colors.normal), size.x);
  int x = 1;
  for (const TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next) {
    if (p->IsSeparator()) continue;
    int len = CStrLen(p->name);
    // An item that does not fit is left undrawn, but x still moves on, so the positions stay in
    // step with GetItemRect.
    if (x + len < size.x) {
      uint16_t color = colors.For(p->disabled, p == current);
      b.MoveChar(x, ' ', static_cast<uint8_t>(color), 1);
      b.MoveCStr(x + 1, p->name, color);
      b.MoveChar(x + len + 1, ' ', static_cast<uint8_t>(color), 1);
    }
    x += len + 2;
  }
  WriteBuf(0, 0, size.x, 1, b);
}

TRect TMenuBar::GetItemRect(const TMenuItem* item) {
  TRect r(1, 0, 1, 1);
  for (const TMenuItem* p = menu != nullptr ? menu->items : nullptr; p != nullptr; p = p->next) {
    // Each rectangle starts where the previous one ended. With "~F~ile" first, four visible
    // characters plus two blanks give columns 1 to 6, and the next item starts at 7. Separators
    // have no width.
    r.a.x = r.b.x;
    if (!p->IsSeparator()) r.b.x += CStrLen(p->name) + 2;
    if (p == item) return r;
  }
  return TRect();
}

uint32_t TMenuBar::StreamType() const { return kStreamTMenuBar; }

TObject* TMenuBar::Build(TStream& s) {
  auto* bar = new TMenuBar(TRect(), nullptr);
  bar->LoadFields(s);
  return bar;
}

}  // namespace velmora
