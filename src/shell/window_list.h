// The window list: the desktop's windows by their titles (asked with cmGetTitle), to
// bring one to the front (cmOK) or close one (cmNo; the list stays open and is built
// again). The list keeps plain pointers, so every use checks that the window is still
// on the desktop: a window closed meanwhile drops out and is never drawn or selected.
#pragma once

#include <string>
#include <vector>

#include "tv/listbox.h"

namespace velmora {

class TDesktop;

// The desktop's visible windows that answer cmGetTitle with a title, front to back.
std::vector<TView*> ListedWindows(TDesktop& desktop);
// The title a window gives for the list; language string 176 when it gives none.
std::string WindowTitle(TView* window);
// True while the view is a subview of the desktop.
bool OnDesktop(TDesktop& desktop, const TView* view);

// A collection of window pointers the list box shows; it owns nothing.
class WindowCollection : public TCollection {
 public:
  WindowCollection() : TCollection(10, 10, ItemKind::kNone) {}
};

class WindowListBox : public TListBox {
 public:
  using TListBox::TListBox;
  std::string GetText(int item, int maxLen) override;
};

}  // namespace velmora
