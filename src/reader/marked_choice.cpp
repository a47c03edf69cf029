// AskMarkedOrCurrent: the marked-or-shown menu.
#include "reader/marked_choice.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/resid.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "tv/drawbuffer.h"
#include "tv/menu.h"
#include "tv/program.h"

namespace velmora {

namespace {

// The menu's results, apart from every command code the program sends.
constexpr uint16_t kChoiceMarked = 0xF201, kChoiceShown = 0xF202, kChoiceCancel = 0xF203;

}  // namespace

MarkedChoice AskMarkedOrCurrent(const TView* anchor, uint8_t markedText, uint8_t currentText) {
  if (TProgram::application == nullptr) return MarkedChoice::kNone;
  const std::string a = LangStr(markedText), b = LangStr(currentText), c = LangStr(lngCancel);
  // CStrLen leaves out the '~' hot-key marks, which take no column. Texts of 12, 15 and 6 columns
  // give a width of 18.
  const int w = std::max({CStrLen(a), CStrLen(b), CStrLen(c)}) + 3;
  // Each item takes its successor as the last argument, so the nesting order is the order on
  // screen.
  TMenu* items = NewMenu(NewItem(a, "", kbNoKey, kChoiceMarked, hcNoContext,
                         NewItem(b, "", kbNoKey, kChoiceShown, hcNoContext,
                         NewItem(c, "", kbNoKey, kChoiceCancel, hcNoContext))));
  TPoint at{4, 6};
  // Without an anchor the point is used as it stands, in the application's own coordinates.
  if (anchor != nullptr) at = TProgram::application->MakeLocal(anchor->MakeGlobal(at));
  // Five rows hold three items and the frame; the unique_ptr frees the box on each return below.
  auto box = std::make_unique<PopupMenuBox>(TRect(at.x, at.y, at.x + w, at.y + 5), items, nullptr);
  box->ownsMenu = true;
  const uint16_t result = TProgram::application->ExecView(box.get());
  if (result == kChoiceMarked) return MarkedChoice::kMarked;
  if (result == kChoiceShown) return MarkedChoice::kCurrent;
  // Any result other than the two choices counts as a refusal.
  return MarkedChoice::kNone;
}

}  // namespace velmora
