// The two-list chooser.
#include "setup/dialogs/two_list_dialog.h"

#include <string>
#include <vector>

#include "core/ui/numeric_input.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/setup_collections.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/commands.h"

namespace velmora {
namespace {

// Runs a chooser that edits the caller's chosen list directly while the dialog is open. Choose
// appends a copy of the focused available string, and Unchoose frees the focused chosen one.
// Appending ignores the order of a sorted collection, so Valid rebuilds the list through
// RestoreListOrder when the dialog is about to end. Until then the chosen list must not be
// searched as a sorted one.
constexpr uint8_t lngTitle = 34, lngChosen = 35, lngAvailable = 36, lngNumber = 37, lngBox = 38;
constexpr int32_t kNumberMax = 10;

bool EndsDialog(uint16_t command) {
  return command == cmOK || command == cmCancel || command == cmYes || command == cmNo;
}

}  // namespace

void RestoreListOrder(TCollection& list) {
  // A collection that is not a TStringCollection keeps its order, and no entry is touched.
  if (dynamic_cast<TStringCollection*>(&list) == nullptr) return;
  std::vector<std::string> texts;
  // The texts are copied out first because FreeAll destroys the strings they come from.
  for (int32_t i = 0; i < list.Count(); ++i) texts.push_back(StringAt(list, i));
  list.FreeAll();
  for (const std::string& t : texts) AppendString(list, t);
}

TwoListDialog::TwoListDialog() : TDialog(TRect(0, 0, 45, 17), LangStr(lngTitle)) {
  options |= ofCentered;
  auto* bar = new TScrollBar(TRect(18, 3, 19, 10));
  chosen = new TListBox(TRect(3, 3, 18, 10), 1, bar);
  InsertListParts(this, chosen, bar, TRect(2, 2, 18, 3), LangStr(lngChosen));
  bar = new TScrollBar(TRect(41, 3, 42, 10));
  available = new TListBox(TRect(25, 3, 41, 10), 1, bar);
  InsertListParts(this, available, bar, TRect(24, 2, 41, 3), LangStr(lngAvailable));
  Insert(new TButton(TRect(19, 5, 25, 7), "~<~-", setup_commands::kChooseItem, bfNormal));
  Insert(new TButton(TRect(19, 7, 25, 9), "-~>~", setup_commands::kUnchooseItem, bfNormal));
  // The order of insertion is the order in which the dialog's record is read and written: both
  // lists, then this number, then the check box, as in TwoListRecord.
  auto* number = new NumericInput(TRect(3, 12, 11, 13), 6, 0, kNumberMax, 0);
  Insert(number);
  Insert(new TLabel(TRect(2, 11, 12, 12), LangStr(lngNumber), number));
  Insert(new TCheckBoxes(TRect(14, 12, 42, 13), {LangStr(lngBox)}));
  Insert(new TButton(TRect(13, 14, 23, 16), LangStr(16), cmOK, bfDefault));
  Insert(new TButton(TRect(23, 14, 33, 16), LangStr(22), cmCancel, bfNormal));
  SelectNext(false);
  SelectNext(false);
}

void TwoListDialog::HandleEvent(TEvent& event) {
  // The base class goes first and may use up the event; only a command still left over is matched
  // below.
  TDialog::HandleEvent(event);
  if (event.what != evCommand) return;
  if (event.message.command == setup_commands::kChooseItem) {
    Choose();
    ClearEvent(event);
  } else if (event.message.command == setup_commands::kUnchooseItem) {
    Unchoose();
    ClearEvent(event);
  }
}

// The focused available entry is appended to the chosen list unless it is there.
void TwoListDialog::Choose() {
  TCollection* from = available->List();
  TCollection* to = chosen->List();
  if (from == nullptr || to == nullptr || from->Count() == 0) return;
  const std::string& text = StringAt(*from, available->Focused());
  bool present = false;
  // The comparison is exact, so two entries that differ only in letter case can both be chosen.
  for (int32_t i = 0; i < to->Count() && !present; ++i) present = StringAt(*to, i) == text;
  // NewStr gives the chosen list its own copy, so freeing it in Unchoose leaves the available list
  // intact.
  if (!present) to->AtInsert(to->Count(), NewStr(text));
  chosen->SetRange(to->Count());
  chosen->DrawView();
}

void TwoListDialog::Unchoose() {
  TCollection* list = chosen->List();
  if (list == nullptr || list->Count() == 0) return;
  list->AtFree(chosen->Focused());
  chosen->SetRange(list->Count());
  chosen->DrawView();
}

bool TwoListDialog::Valid(uint16_t command) {
  const bool ok = TDialog::Valid(command);
  // Cancel counts as well, because the entries were already changed in the caller's list. When the
  // base class refuses to close, the order is left for the next attempt.
  if (ok && EndsDialog(command) && chosen->List() != nullptr) {
    RestoreListOrder(*chosen->List());
    // Rebuilding can drop duplicates, so the row count is taken again.
    chosen->SetRange(chosen->List()->Count());
  }
  return ok;
}

}  // namespace velmora
