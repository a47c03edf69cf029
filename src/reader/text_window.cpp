// The reader's text window.
#include "reader/text_window.h"

#include "core/textlines.h"
#include "reader/msg_text_view.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr int32_t kCopyDelta = 100;

}  // namespace

TDialog* OpenTextWindow(const TextLineCollection& lines, int32_t top) {
  if (TProgram::deskTop == nullptr) return nullptr;
  // The window gets its own lines, so it does not depend on the caller's collection after this
  // returns.
  auto copy = std::make_unique<TextLineCollection>(kCopyDelta, kCopyDelta);
  for (int32_t i = 0; i < lines.Count(); ++i) copy->Insert(NewStr(lines.Line(i)));
  copy->TearLine = lines.TearLine;
  const TRect whole = TProgram::deskTop->GetExtent();
  auto* window = new TDialog(whole, "");
  // Coordinates inside the window start at 0,0; with a width of 80 the bar takes column 79, the
  // last one.
  const TRect inside(0, 0, whole.b.x - whole.a.x, whole.b.y - whole.a.y);
  auto* bar = new MsgScrollBar(TRect(inside.b.x - 1, inside.a.y, inside.b.x, inside.b.y));
  window->Insert(bar);
  bar->Hide();
  // release() ends the unique_ptr's ownership, so the copy must not be freed here afterwards.
  auto* view = new MsgTextView(inside, bar, copy.release(), true);
  window->Insert(view);
  view->ResetToTop();
  view->ScrollTo(0, top);
  TProgram::deskTop->Insert(window);
  return window;
}

}  // namespace velmora
