// The window list; see window_list.h.
#include "shell/window_list.h"

#include <algorithm>
#include <memory>

#include "core/ui/resource.h"
#include "shell/commands.h"
#include "shell/main_application.h"
#include "shell/shell_state.h"
#include "tv/window.h"
#include "tv/dialog.h"
#include "tv/label.h"
#include "tv/program.h"
#include "tv/scrollbar.h"

namespace velmora {

namespace {
// The window list is built from titles the windows give in answer to a message, and it holds bare
// pointers that can outlive their windows. Fill rebuilds it from the desktop, and OnDesktop tests
// a pointer before a window is titled, selected or closed through it. RunWindowList shows the same
// dialog again after each close request until another command ends it or no window is left.
constexpr uint8_t lngUntitled = 176;
constexpr uint8_t lngWindowsLabel = 177;

std::string AskTitle(TView* window) {
  std::string title;
  message(window, evCommand, cmGetTitle, &title);
  return title;
}

void Fill(WindowCollection& list, TDesktop& desktop) {
  list.DeleteAll();
  for (TView* w : ListedWindows(desktop)) list.Insert(w);
}
}  // namespace

bool OnDesktop(TDesktop& desktop, const TView* view) { return view != nullptr && desktop.IndexOf(view) >= 0; }

std::vector<TView*> ListedWindows(TDesktop& desktop) {
  std::vector<TView*> out;
  desktop.ForEach([&](TView* v) {
    // A window that leaves the title empty is not listed.
    if ((v->state & sfVisible) && v != desktop.background && !AskTitle(v).empty()) out.push_back(v);
  });
  return out;
}

std::string WindowTitle(TView* window) {
  std::string title = AskTitle(window);
  return title.empty() ? GetLangStr(lngUntitled) : title;
}

std::string WindowListBox::GetText(int item, int maxLen) {
  if (items == nullptr || item < 0 || item >= items->Count()) return std::string();
  auto* w = static_cast<TView*>(items->At(item));
  // The window may have gone since the list was filled, so membership is tested before WindowTitle
  // sends it a message.
  if (TProgram::deskTop == nullptr || !OnDesktop(*TProgram::deskTop, w)) return std::string();
  // A negative maxLen would become a huge size_t in the cast, so it is raised to 0 first.
  return WindowTitle(w).substr(0, static_cast<size_t>(std::max(maxLen, 0)));
}

void MainApplication::RunWindowList() {
  WindowCollection windows;
  Fill(windows, *deskTop);
  if (windows.Count() == 0) return;
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgWindowList));
  if (d == nullptr) return;
  const int w = d->size.x, h = d->size.y;
  // For a dialog 50 wide the bar takes column 37 and the list columns 2 to 36.
  auto* bar = new TScrollBar(TRect(w - 13, 3, w - 12, h - 2));
  auto* box = new WindowListBox(TRect(2, 3, w - 13, h - 2), 1, bar);
  for (TView* v : {static_cast<TView*>(bar), static_cast<TView*>(box)}) v->options |= ofListNoForward | ofPostProcess;
  d->Insert(bar);
  d->Insert(box);
  d->Insert(new TLabel(TRect(2, 2, w - 13, 3), GetLangStr(lngWindowsLabel), box));
  TListBoxRec rec{&windows, 0};
  for (;;) {
    box->SetData(&rec);
    box->Select();
    uint16_t result = deskTop->ExecView(d.get());
    box->GetData(&rec);
    TView* chosen = rec.selection >= 0 && rec.selection < windows.Count()
                        ? static_cast<TView*>(windows.At(rec.selection)) : nullptr;
    if (!OnDesktop(*deskTop, chosen)) chosen = nullptr;
    if (result == cmOK && chosen != nullptr) chosen->Select();
    if (result != cmNo) break;
    // The area window is never closed from here, and a window whose Valid refuses cmClose stays
    // open.
    if (chosen != nullptr && chosen != Hooks().areaWindow && chosen->Valid(cmClose)) DisposeView(chosen);
    // A window just disposed of still has its pointer in the list, so the list is refilled before
    // the box shows it again.
    Fill(windows, *deskTop);
    if (windows.Count() == 0) break;
    // Closing the last of five windows leaves index 4 past the end; the selection moves to 3.
    rec.selection = std::min(rec.selection, windows.Count() - 1);
  }
  box->NewList(nullptr);
}

}  // namespace velmora
