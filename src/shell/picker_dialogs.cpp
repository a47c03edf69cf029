// The picker dialogs and their runner.
#include "shell/picker_dialogs.h"

#include <cstdlib>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "tv/button.h"
#include "tv/commands.h"
#include "tv/keys.h"
#include "tv/label.h"
#include "tv/program.h"
#include "tv/scrollbar.h"

namespace velmora {

namespace {

// A list with its scroll bar on its right and its label on the row above, then the
// default button.
template <class List, class... Args>
List* InsertPickerList(TDialog& d, const TRect& list, const std::string& label,
                       const TRect& button, Args... args) {
  // The bar takes the one column just past the list: for a list of TRect(3, 3, 38, 12) it stands
  // in column 38, rows 3 to 11, so the dialog must leave that column free.
  auto* bar = new TScrollBar(TRect(list.b.x, list.a.y, list.b.x + 1, list.b.y));
  auto* box = new List(list, bar, args...);
  d.Insert(bar);
  d.Insert(box);
  d.Insert(new TLabel(TRect(list.a.x - 1, list.a.y - 1, list.b.x, list.a.y), label, box));
  d.Insert(new TButton(button, LangStr(lngOK), cmOK, bfDefault));
  // Selected after everything is inserted, so that the keys go to the list and not to the button
  // when the dialog opens.
  box->Select();
  return box;
}

}  // namespace

AreaPickerDialog::AreaPickerDialog(bool multiSelect)
    : TDialog(TRect(0, 0, 41, 15), LangStr(lngAreaPickerTitle)), MultiSelect(multiSelect ? 1 : 0) {
  options |= ofCentered;
  // The list receives the address of MultiSelect, not its value, so the field has to stay in place
  // for as long as the list uses it.
  list_ = InsertPickerList<AreaPickerList>(*this, TRect(3, 3, 38, 12), LangStr(lngAreaPickerLabel),
                                           TRect(16, 12, 26, 14), &MultiSelect);
}

CheckListDialog::CheckListDialog(std::string title, std::string label)
    : TDialog(TRect(0, 0, 65, 17), std::move(title)) {
  options |= ofCentered;
  list_ = InsertPickerList<CheckListBox>(*this, TRect(3, 3, 62, 14), label, TRect(26, 14, 36, 16));
}

AreafixPickerDialog::AreafixPickerDialog(std::string title, std::string label)
    : TDialog(TRect(0, 0, 45, 17), std::move(title)) {
  options |= ofCentered;
  helpCtx = kAreafixPickerHelp;
  list_ = InsertPickerList<AreafixCheckListBox>(*this, TRect(3, 3, 42, 14), label,
                                                TRect(16, 14, 26, 16));
}

void CheckPickDialog::HandleEvent(TEvent& event) {
  // Enter is rewritten into the command before the base class sees it, so it means cmOK whichever
  // control has the focus. The base class then ends the dialog as it would for an OK button.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
    event = TEvent::Command(evCommand, cmOK);
  }
  TDialog::HandleEvent(event);
}

TObject* CheckPickDialog::Build(TStream& s) {
  // The empty rectangle and title only serve to create the object; Load then reads its state from
  // the stream.
  auto* d = new CheckPickDialog(TRect(), std::string());
  d->Load(s);
  return d;
}

void RegisterCheckPickDialogType() {
  // The static runs the registration on the first call only; later calls just test the kept
  // result, so calling this again is harmless.
  static const bool registered =
      RegisterType(kStreamCheckPickDialog, "CheckPickDialog", &CheckPickDialog::Build);
  if (!registered) std::abort();  // the number is ours: a refusal is a programming error
}

std::unique_ptr<TNonOwningCollection> AreaPickCollection(const AreaList& areas) {
  // An empty area list still asks for room for one item, so the initial limit is never zero.
  auto list = std::make_unique<TNonOwningCollection>(areas.Count() > 0 ? areas.Count() : 1, 16);
  for (AreaItem* area : areas) list->Insert(area);
  return list;
}

int RunPicker(TDialog* dialog, TCollection& items, int start) {
  // Takes ownership at once, so the dialog is deleted on every return path, including the early
  // one. The items stay the caller's.
  std::unique_ptr<TDialog> d(dialog);
  if (!d || TProgram::application == nullptr) return -1;
  // The record serves both ways: SetData hands the list its collection and start row, and after
  // cmOK GetData overwrites `selection` with the row then focused. On any other result it is not
  // read back.
  TListBoxRec rec{&items, start};
  d->SetData(&rec);
  const uint16_t result = TProgram::application->ExecView(d.get());
  if (result != cmOK) return -1;
  d->GetData(&rec);
  return rec.selection;
}

int PickArea(TCollection& areas, int start, bool multiSelect) {
  return RunPicker(new AreaPickerDialog(multiSelect), areas, start);
}

}  // namespace velmora
