// Del in the reader: with marked messages a menu chooses between the marked ones and the
// shown one; the shown one is deleted only after a Yes.
#include <algorithm>

#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "core/resid.h"
#include "msgbase/msgbase.h"
#include "msgbase/vieworder.h"
#include "reader/load_current_msg.h"
#include "reader/msg_attrs.h"
#include "reader/reader_window.h"
#include "shell/area_context.h"
#include "tv/menu.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr uint8_t kLangDeleteMsg = 105, kLangNotSent = 106;
constexpr uint8_t kLangDeleteMarked = 107, kLangDeleteShown = 108;
// The menu's choices (results 1, 2 and 3).
constexpr uint16_t kChoiceMarked = 0xF201, kChoiceShown = 0xF202, kChoiceCancel = 0xF203;

}  // namespace

uint16_t ReaderWindow::AskDeleteWhich() {
  const std::string a = LangStr(kLangDeleteMarked), b = LangStr(kLangDeleteShown), c = LangStr(lngCancel);
  const int w = static_cast<int>(std::max(CStrLen(a), CStrLen(b)));
  TMenu* items = NewMenu(NewItem(a, "", kbNoKey, kChoiceMarked, hcNoContext,
                         NewItem(b, "", kbNoKey, kChoiceShown, hcNoContext,
                         NewItem(c, "", kbNoKey, kChoiceCancel, hcNoContext))));
  TPoint at = MakeGlobal(TPoint{4, 6});
  if (TProgram::application == nullptr) return 0;
  at = TProgram::application->MakeLocal(at);
  auto* box = new PopupMenuBox(TRect(at.x, at.y, at.x + w + 3, at.y + 5), items, nullptr);
  box->ownsMenu = true;
  const uint16_t result = TProgram::application->ExecView(box);
  delete box;
  return result;
}

bool ReaderWindow::ConfirmDeleteShown() {
  const MsgHeaderInfo& h = Context.Header;
  std::string question = LangStr(kLangDeleteMsg);
  const bool mailKind = h.Kind == kKindEcho || h.Kind == kKindNetmail;
  if (mailKind && (h.Attrs & kAttrLocal) != 0 && (h.Attrs & kAttrSent) == 0)
    question = LangStr(kLangNotSent) + question;
  return MessageBox(question, {}, mfConfirmation | mfYesButton | mfNoButton) == cmYes;
}

void ReaderWindow::DeleteKey() {
  AreaItem& area = *Context.Area;
  if (area.Total <= 0) return;
  if (Context.EditorWin != nullptr) return Context.EditorWin->Select();
  if (Base->ViewOrderActive) {
    DropViewOrder(*Base);
    LoadCurrentMsg(Context, LoadFlags{.markRead = true, .sound = true});
    DrawView();
  }
  if (area.MarkedMsgs.Count() == 0) return DeleteCurrent(true);
  const uint16_t choice = AskDeleteWhich();
  if (choice == kChoiceMarked) DeleteMarked();
  if (choice == kChoiceShown) DeleteCurrent(true);
}

}  // namespace velmora
