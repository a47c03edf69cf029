// Del in the reader: with marked messages a menu chooses between the marked ones and the
// shown one; the shown one is deleted only after a Yes.
#include <algorithm>

#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "core/resid.h"
#include "msgbase/msgbase.h"
#include "msgbase/vieworder.h"
#include "reader/load_current_msg.h"
#include "reader/marked_choice.h"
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

}  // namespace

// The not-sent warning goes in front of the question for local echo or netmail messages without
// the sent attribute. Any answer other than Yes counts as a refusal.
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
  // The view order is dropped and the message reloaded before anything is asked, so the order
  // stays dropped even if the user then refuses the delete.
  if (Base->ViewOrderActive) {
    DropViewOrder(*Base);
    LoadCurrentMsg(Context, LoadFlags{.markRead = true, .sound = true});
    DrawView();
  }
  if (area.MarkedMsgs.Count() == 0) return DeleteCurrent(true);
  // The marked messages are deleted on this choice alone, while the shown one still has to pass
  // ConfirmDeleteShown. A result other than these two deletes nothing.
  const MarkedChoice choice = AskMarkedOrCurrent(this, kLangDeleteMarked, kLangDeleteShown);
  if (choice == MarkedChoice::kMarked) DeleteMarked();
  if (choice == MarkedChoice::kCurrent) DeleteCurrent(true);
}

}  // namespace velmora
