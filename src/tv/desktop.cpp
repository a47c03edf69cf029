// TDesktop: window cycling, tiling and cascading.
#include "tv/desktop.h"

#include <algorithm>

namespace velmora {

char TDesktop::defaultBkgrnd = '\xB0';

TDesktop::TDesktop(const TRect& bounds, BackgroundFactory createBackground) : TGroup(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  if (createBackground != nullptr && (background = createBackground(GetExtent())) != nullptr)
    Insert(background);
}

void TDesktop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmNext:
      if (Valid(cmReleasedFocus)) SelectNext(false);
      break;
    case cmPrev:
      if (Valid(cmReleasedFocus) && current != nullptr) current->PutInFrontOf(background);
      break;
    default:
      return;
  }
  ClearEvent(event);
}

std::vector<TView*> TDesktop::Tileable() {
  std::vector<TView*> result;
  ForEach([&](TView* p) {
    if ((p->options & ofTileable) && (p->state & sfVisible)) result.push_back(p);
  });
  return result;
}

void TDesktop::Tile(const TRect& r) {
  std::vector<TView*> views = Tileable();
  int n = static_cast<int>(views.size());
  if (n == 0) return;
  // As many columns as the square root asks, the rows of each column spread evenly.
  int cols = 1;
  while (cols * cols < n) ++cols;
  int width = r.b.x - r.a.x, height = r.b.y - r.a.y;
  Lock();
  for (int i = 0; i < n; ++i) {
    int col = i % cols;
    int inCol = (n - col + cols - 1) / cols;  // views in this column
    int row = i / cols;
    TRect t(r.a.x + width * col / cols, r.a.y + height * row / inCol,
            r.a.x + width * (col + 1) / cols, r.a.y + height * (row + 1) / inCol);
    views[i]->Locate(t);
  }
  Unlock();
}

void TDesktop::Cascade(const TRect& r) {
  std::vector<TView*> views = Tileable();
  int n = static_cast<int>(views.size());
  if (n == 0) return;
  Lock();
  // The front window gets the largest offset, so every title stays in sight.
  for (int i = 0; i < n; ++i) {
    int offset = n - 1 - i;
    TRect c(r.a.x + offset, r.a.y + offset, r.b.x, r.b.y);
    views[i]->Locate(c);
  }
  Unlock();
}

}  // namespace velmora
