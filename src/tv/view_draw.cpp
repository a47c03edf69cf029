// TView drawing: exposure, the Write* calls that clip each cell against the views in
// front and the owners' clip rectangles, shadows, and colours through the owner chain.
#include <algorithm>

#include "tv/group.h"
#include "tv/view.h"

namespace velmora {

namespace {
// Nested DrawView calls; the screen is handed to the driver when the outermost ends.
int drawDepth = 0;
}  // namespace

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(1)), size.x);
  WriteLine(0, 0, size.x, size.y, b);
}

bool TView::Exposed() const {
  if (!(state & sfExposed) || size.x <= 0 || size.y <= 0) return false;
  for (const TGroup* g = owner; g != nullptr; g = g->owner)
    if (g->lockFlag_ > 0) return false;
  return true;
}

void TView::DrawView() {
  if (!Exposed()) return;
  ++drawDepth;
  Draw();
  if (--drawDepth == 0 && screenFlusher != nullptr) screenFlusher();
}

void TView::DrawUnderView(bool doShadow) {
  if (owner == nullptr) return;
  TRect r = GetBounds();
  if (doShadow) r.b += shadowSize;
  owner->RedrawRect(r);
}

bool TView::LocateCell(TPoint p, TPoint& global, bool& shadowed) const {
  shadowed = false;
  const TView* v = this;
  while (true) {
    if (!(v->state & sfVisible) || !v->GetExtent().Contains(p)) return false;
    const TGroup* g = v->owner;
    if (g == nullptr) break;
    if (g->lockFlag_ > 0) return false;
    p += v->origin;
    if (!g->clip.Contains(p)) return false;
    // Views in front of v (later in the group's list) cover it or cast a shadow on it.
    int i = g->IndexOf(v);
    for (size_t k = static_cast<size_t>(i) + 1; k < g->views_.size(); ++k) {
      const TView* s = g->views_[k];
      if (!(s->state & sfVisible)) continue;
      TRect b = s->GetBounds();
      if (b.Contains(p)) return false;
      if (s->state & sfShadow) {
        TRect sh = b;
        sh.Move(shadowSize.x, shadowSize.y);
        if (sh.Contains(p)) shadowed = true;
      }
    }
    v = g;
  }
  global = p + v->origin;
  return screen != nullptr && (v->state & sfExposed) && screen->Contains(global);
}

void TView::WriteCells(int x, int y, const TScreenCell* cells, int count) {
  if (screen == nullptr || !Exposed() || y < 0 || y >= size.y) return;
  for (int i = 0; i < count; ++i) {
    TPoint g;
    bool shadowed = false;
    if (!LocateCell({x + i, y}, g, shadowed)) continue;
    TScreenCell c = cells[i];
    if (shadowed) c.attr = shadowAttr;
    screen->At(g.x, g.y) = c;
  }
}

void TView::WriteBuf(int x, int y, int w, int h, const TScreenCell* cells) {
  if (w <= 0) return;
  for (int row = 0; row < h; ++row) WriteCells(x, y + row, cells + static_cast<size_t>(row) * w, w);
}

void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
  // A draw buffer holds one line; a taller block repeats it, as WriteLine does.
  WriteLine(x, y, w, h, buf);
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
  w = std::min(w, TDrawBuffer::kMaxWidth);
  for (int row = 0; row < h; ++row) WriteCells(x, y + row, buf.Data(), w);
}

void TView::WriteChar(int x, int y, char c, uint8_t color, int count) {
  if (count <= 0) return;
  TDrawBuffer b;
  b.MoveChar(0, c, static_cast<uint8_t>(GetColor(color)), count);
  WriteLine(x, y, count, 1, b);
}

void TView::WriteStr(int x, int y, std::string_view str, uint8_t color) {
  TDrawBuffer b;
  int n = b.MoveStr(0, str, static_cast<uint8_t>(GetColor(color)));
  WriteLine(x, y, n, 1, b);
}

const TPalette* TView::GetPalette() const { return nullptr; }

uint8_t TView::MapColor(uint8_t index) const {
  if (index == 0) return kErrorAttr;
  for (const TView* v = this; v != nullptr; v = v->owner) {
    const TPalette* p = v->GetPalette();
    if (p == nullptr || p->Size() == 0) continue;
    if (index > p->Size()) return kErrorAttr;
    index = (*p)[index];
    if (index == 0) return kErrorAttr;
  }
  return index;
}

uint16_t TView::GetColor(uint16_t color) const {
  uint16_t result = MapColor(static_cast<uint8_t>(color & 0xFF));
  if (color >> 8) result |= static_cast<uint16_t>(MapColor(static_cast<uint8_t>(color >> 8)) << 8);
  return result;
}

}  // namespace velmora
