// The area window's setup commands: the column setup of a panel (dialog 5), the area
// colour groups (dialog 13 on slots 1 to 5), the sort groups, the commands it enables
// when it receives the focus, and the divider dragged with the mouse.
#include <algorithm>

#include "core/resid.h"
#include "core/strutil.h"
#include "setup/dialogs/sort_color_dialogs.h"
#include "setup/setup_file.h"
#include "shell/area_window.h"
#include "shell/commands.h"
#include "shell/dialog_record.h"

namespace velmora {

namespace {
constexpr size_t kWidthTextLength = 2;
constexpr size_t kColumnsLength = 10;
constexpr int kMinColumnWidth = 2;
}  // namespace

TCommandSet AreaWindowCommands() {
  TCommandSet set;
  for (uint16_t c = cmPanelColumns; c <= cmInvertMarks; ++c) set += c;
  for (uint16_t c : {cmTogglePanels, cmImportArchive, cmRecount, cmExportArchive, cmColorGroupSetup,
                     cmSortGroupSetup})
    set += c;
  return set;
}

bool AreaWindow::HandleSetupCommand(TEvent& event) {
  if (event.what == evMouseDown) return DragDivider(event);
  if (event.what == evBroadcast && event.message.command == cmReceivedFocus &&
      event.message.infoPtr == this) {
    EnableCommands(AreaWindowCommands());
    return false;  // the library's window handling sees it too
  }
  if (event.what != evCommand) return false;
  uint16_t result = cmCancel;
  switch (event.message.command) {
    case cmPanelColumns: SetupColumns(); break;
    case cmColorGroupSetup: result = RunAreaColorGroupDialog(GlobalSetup()); break;
    case cmSortGroupSetup: result = RunSortGroupDialog(GlobalSetup()); break;
    default: return false;
  }
  if (result != cmCancel) {
    RebuildBothPanels();
    DrawView();
  }
  ClearEvent(event);
  return true;
}

// Dialog 5 on the focused panel's widths, columns and the two marks; anything but
// Cancel stores them, and "Both" (cmYes) gives the other panel the same columns.
void AreaWindow::SetupColumns() {
  AreaListView* list = current == LeftList ? LeftList : current == RightList ? RightList : nullptr;
  if (list == nullptr) return;
  PanelSetup& panel = list->Panel();
  SetupRecord& rec = GlobalSetup().Record;
  DialogRecord data;
  for (uint8_t w : panel.Widths) data.PutString(std::to_string(w), kWidthTextLength);
  data.PutString(panel.Columns, kColumnsLength)
      .PutString(std::string(1, rec.NewMsgMark), 1)
      .PutString(std::string(1, rec.PersonalMsgMark), 1);
  const uint16_t result = data.Run(dlgPanelColumns);
  if (result == cmCancel) return;
  for (uint8_t& w : panel.Widths)
    w = static_cast<uint8_t>(std::clamp(StrToNum(data.String()), kMinColumnWidth, 99));
  panel.Columns = data.String();
  const std::string newMark = data.String(), personalMark = data.String();
  rec.NewMsgMark = newMark.empty() ? ' ' : newMark[0];
  rec.PersonalMsgMark = personalMark.empty() ? ' ' : personalMark[0];
  if (result == cmYes) {
    AreaListView* other = list == LeftList ? RightList : LeftList;
    other->Panel().Columns = panel.Columns;
    other->Panel().Widths = panel.Widths;
  }
  LeftList->UpdateRowWidth();
  RightList->UpdateRowWidth();
  DrawView();
}

// A press on the divider moves it with the mouse until the button is let go; the place
// is kept for the next run then.
bool AreaWindow::DragDivider(TEvent& event) {
  if (!RightShown() || GroupBar == nullptr || !GroupBar->ContainsMouse(event)) return false;
  // The left scroll bar lies over the divider's first column and keeps its clicks.
  if (LeftScroll != nullptr && LeftScroll->ContainsMouse(event)) return false;
  const int grip = MakeLocal(event.mouse.where).x - DividerColumn();
  do {
    PlaceDivider(MakeLocal(event.mouse.where).x - grip);
  } while (MouseEvent(event, evMouseMove));
  GlobalSetup().Record.PlaceCenter = Divider;
  ClearEvent(event);
  return true;
}

}  // namespace velmora
