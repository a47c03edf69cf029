// The own-addresses dialog, with the password line of its areafix dialog.
#include "setup/dialogs/aka_dialog.h"

#include <algorithm>
#include <vector>

#include "core/fidoaddr.h"
#include "core/resid.h"
#include "core/ui/resource.h"
#include "msgbase/text_settings.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/member_groups.h"
#include "tv/commands.h"
#include "tv/keys.h"
#include "tv/label.h"
#include "tv/program.h"

namespace velmora {
namespace {

// Edits the own addresses directly in the setup it is given. Each smaller dialog changes a record
// only on OK, but closing the outer dialog with Cancel does not undo what was already accepted.
// HandleEvent turns the button commands into these steps, and those that change the number of
// addresses also refresh the list and the route button. The areafix dialog is loaded first, gets
// its password line masked, and only then runs. Once the outer dialog has closed, the first
// address supplies the default zone for message texts.
constexpr uint16_t kAkaHelp = 3018;
constexpr size_t kAddressLength = 255, kRouteLength = 255;
constexpr size_t kAreaListLength = 80, kPasswordLength = 15;
constexpr int kPasswordLine = 1;  // of dialog 10: the area list file, then the password

// The index is not checked here; HandleEvent compares the focus with the count before the edit
// steps come here.
AkaRecord& AkaAt(SetupData& setup, int index) { return ItemAt<AkaRecord>(*setup.Lists.Akas, index); }

// True when `text` names zone, net and node.
bool IsFullAddress(const std::string& text) {
  FidoAddr a;
  // Both separators must be typed, so "5020/1" is refused, and the zone test refuses "0:5020/1".
  return text.find(':') != std::string::npos && text.find('/') != std::string::npos &&
         StrToAddr(text, FidoAddr{}, a) && a.zone != 0;
}

}  // namespace

// The base class draws from data, so asterisks of the same length stand there during the call and
// the cursor and scroll positions still fit. The second swap must follow, or the asterisks would
// become the password.
void PasswordInputLine::Draw() {
  std::string shown(data.size(), '*');
  std::swap(shown, data);
  TInputLine::Draw();
  std::swap(shown, data);
}

void PasswordInputLine::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown &&
      (event.keyDown.keyCode == kbCtrlIns || event.keyDown.keyCode == kbShiftDel)) {
    ClearEvent(event);  // the password never goes to the clipboard
    return;
  }
  TInputLine::HandleEvent(event);
}

// Replaces the input line at `index`, counted from 0 in insertion order, with a masked one of the
// same bounds and length limit. An index outside the dialog's input lines changes nothing. The old
// text is not copied, so call this before the dialog is filled from its record.
void MaskInputLine(TDialog* d, int index) {
  std::vector<TInputLine*> inputs;
  d->ForEach([&](TView* v) {
    if (auto* line = dynamic_cast<TInputLine*>(v)) inputs.push_back(line);
  });
  // ForEach runs from the front view (the last inserted) to the first.
  std::reverse(inputs.begin(), inputs.end());
  if (index < 0 || index >= static_cast<int>(inputs.size())) return;
  TInputLine* old = inputs[static_cast<size_t>(index)];
  TRect bounds = old->GetBounds();
  auto* line = new PasswordInputLine(bounds, old->maxLen);
  // Taking the old line's place in the view order matters: Turbo Vision follows that order for Tab
  // and for passing data in and out.
  d->InsertBefore(line, old);
  d->ForEach([&](TView* v) {
    // Labels must point to the new line before the old one is deleted, or their link would dangle.
    if (auto* label = dynamic_cast<TLabel*>(v); label != nullptr && label->link == old) label->link = line;
  });
  d->Remove(old);
  delete old;
  // The dialog opens on its first line, as it was stored.
  (index == 0 ? static_cast<TView*>(line) : inputs.front())->Select();
}

AkaListBox::AkaListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : ObjectListBox(bounds, vScrollBar,
                    [](const TObject& o, int) { return static_cast<const AkaRecord&>(o).Address; }) {}

AkaDialog::AkaDialog(SetupData& setup) : TDialog(TRect(0, 0, 44, 14), LangStr(30)), setup_(setup) {
  options |= ofCentered;
  helpCtx = kAkaHelp;
  auto* bar = new TScrollBar(TRect(29, 3, 30, 12));
  list = new AkaListBox(TRect(3, 3, 29, 12), bar);
  InsertListParts(this, list, bar, TRect(2, 2, 12, 3), LangStr(31));
  InsertButtonColumn(this, 31, 2,
                     {{LangStr(16), cmOK, bfDefault}, {LangStr(17), cmListEdit},
                      {"~R~oute", setup_commands::kAkaRoute}, {"~I~nsert", setup_commands::kInsertAtFocus},
                      {"~D~elete", cmListDelete}});
  list->Show(setup_.Lists.Akas.get());
  list->SetRange(setup_.Lists.Akas->Count());
  UpdateRoute();
  SelectNext(false);
}

void AkaDialog::UpdateRoute() {
  // A route mask can be edited only while there are at least two addresses, so each insert or
  // delete checks this again.
  if (setup_.Lists.Akas->Count() > 1) EnableCommand(setup_commands::kAkaRoute);
  else DisableCommand(setup_commands::kAkaRoute);
}

void AkaDialog::Append() {
  DialogRecord rec;
  rec.AddString("", kAddressLength);
  if (RunStoredDialog(dlgNewAka, &rec) != cmOK) return;
  const std::string text = rec.String(0);
  if (!IsFullAddress(text)) {
    if (TProgram::application != nullptr) TProgram::application->Driver().Beep();
    return;
  }
  // The new address goes to the end, with its text fields empty, and takes the focus.
  setup_.Lists.Akas->Insert(new AkaRecord(text, 0, "", "", ""));
  list->ListChanged(setup_.Lists.Akas->Count() - 1);
  UpdateRoute();
  DrawView();
}

void AkaDialog::DeleteFocused() {
  // The last remaining address cannot be deleted.
  if (setup_.Lists.Akas->Count() <= 1) return;
  RemoveAka(setup_.Lists, setup_.Areas, list->Focused());
  list->ListChanged(list->Focused());
  UpdateRoute();
  DrawView();
}

void AkaDialog::EditRoute() {
  AkaRecord& aka = AkaAt(setup_, list->Focused());
  DialogRecord rec;
  rec.AddString(aka.RouteMask, kRouteLength);
  if (RunStoredDialog(dlgAkaRouteMask, &rec) == cmOK) aka.RouteMask = rec.String(0);
}

void AkaDialog::EditAreafix() {
  AkaRecord& aka = AkaAt(setup_, list->Focused());
  DialogRecord rec;
  rec.AddString(aka.AreaListFile, kAreaListLength);
  // The strings go in the order of the dialog's input lines, so the password is string 1, matching
  // kPasswordLine; the results are read back by the same numbers.
  rec.AddString(aka.AreafixPassword, kPasswordLength);
  auto* d = dynamic_cast<TDialog*>(LoadDialog(dlgAkaAreafix));
  if (d == nullptr) return;
  MaskInputLine(d, kPasswordLine);
  if (RunDialog(d, &rec) != cmOK) return;
  aka.AreaListFile = rec.String(0);
  aka.AreafixPassword = rec.String(1);
}

void AkaDialog::HandleEvent(TEvent& event) {
  const int count = setup_.Lists.Akas->Count();
  if (event.what == evCommand && count > 0 && list->Focused() < count) {
    switch (event.message.command) {
      case setup_commands::kInsertAtFocus: Append(); break;
      case cmListDelete: DeleteFocused(); break;
      case setup_commands::kAkaRoute: EditRoute(); break;
      case cmListEdit: EditAreafix(); break;
      default: break;
    }
  }
  TDialog::HandleEvent(event);
}

void RunAkaDialog(SetupData& setup) {
  RunDialog(new AkaDialog(setup));
  FidoAddr main;
  // Runs however the dialog was closed, since the list may have changed either way. With
  // 2:5020/9999 first, the default zone becomes 2; an empty list or an address without a zone
  // leaves it alone.
  if (setup.Lists.Akas->Count() > 0 && StrToAddr(AkaAt(setup, 0).Address, FidoAddr{}, main) &&
      main.zone != 0)
    CurrentMsgTextSettings().DefaultZone = main.zone;
}

}  // namespace velmora
