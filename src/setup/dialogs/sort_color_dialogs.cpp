// The sort-group and message colour-group editors.
#include "setup/dialogs/sort_color_dialogs.h"

#include <optional>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "tv/base/cp866.h"
#include "tv/commands.h"

namespace velmora {
namespace {

// Edits the sort groups and the colour-group texts on working copies. SortGroupDialog turns each
// button command into one change of the collection it was given, and RunSortGroupDialog moves that
// collection into the setup on cmOK. The colour editors share one routine, which fills a record
// from five neighbouring slots, runs a stored dialog on it and writes back the fields that differ
// from what was shown.
constexpr uint16_t kSortGroupHelp = 3013, kMsgColorHelp = 3030, kAreaColorHelp = 3023;
constexpr size_t kSortGroupLength = 60;

// The entry dialog of a sort group on `text`; the text typed, or nothing on cancel.
std::optional<std::string> AskSortGroup(const std::string& text) {
  TDialog* d = NewSetupDialog(40, 7, "");
  d->Insert(new TInputLine(TRect(3, 2, 37, 3), kSortGroupLength));
  d->Insert(new TButton(TRect(18, 4, 28, 6), LangStr(16), cmOK, bfDefault));
  d->Insert(new TButton(TRect(28, 4, 38, 6), LangStr(22), cmCancel, bfNormal));
  d->SelectNext(false);
  DialogRecord rec;
  rec.AddString(text, kSortGroupLength);
  // An empty text ended with OK is returned as it is; only another ending command gives no value.
  if (RunDialog(d, &rec) != cmOK) return std::nullopt;
  return rec.String(0);
}

}  // namespace

SortGroupListViewer::SortGroupListViewer(const TRect& bounds, TScrollBar* vScrollBar)
    : TListBox(bounds, 1, vScrollBar) {}

SortGroupDialog::SortGroupDialog(TCollection& groups)
    : TDialog(TRect(0, 0, 45, 15), LangStr(47)), groups_(groups) {
  options |= ofCentered;
  helpCtx = kSortGroupHelp;
  auto* bar = new TScrollBar(TRect(30, 3, 31, 13));
  list = new SortGroupListViewer(TRect(3, 3, 30, 13), bar);
  InsertListParts(this, list, bar, TRect(2, 2, 30, 3), LangStr(48));
  InsertButtonColumn(this, 33, 2,
                     {{LangStr(16), cmOK, bfDefault}, {LangStr(15), cmListEdit},
                      {LangStr(14), setup_commands::kInsertAtFocus}, {LangStr(19), cmListInsert},
                      {LangStr(20), cmListDelete}, {LangStr(22), cmCancel}});
  list->NewList(&groups_, false);
  SelectNext(false);
}

void SortGroupDialog::Enter(int at, bool replace) {
  const int count = groups_.Count();
  // Replacing needs an existing entry, so Edit on an empty list ends here, before a dialog opens.
  if (replace && (at < 0 || at >= count)) return;
  std::optional<std::string> text =
      AskSortGroup(replace ? *static_cast<std::string*>(groups_.At(at)) : std::string());
  // Leaving before the old entry is freed keeps the list whole when the user cancels.
  if (!text) return;
  if (replace) groups_.AtFree(at);
  // An index of -1 means the end. Replacing the last of five entries also works: after AtFree the
  // count is 4 and index 4 is still a valid place to insert.
  if (at < 0 || at > groups_.Count()) at = groups_.Count();
  groups_.AtInsert(at, NewStr(UpStr(*text)));
  // The range must grow before the focus moves, or a new last row would lie outside it.
  list->SetRange(groups_.Count());
  list->FocusItemNum(at);
  list->DrawView();
}

void SortGroupDialog::HandleEvent(TEvent& event) {
  if (event.what == evCommand) {
    // On an empty list index 0 is used: inserting puts the first entry there, while Edit and
    // Delete are stopped by their checks against the count.
    const int focused = groups_.Count() == 0 ? 0 : list->Focused();
    switch (event.message.command) {
      case cmListInsert: Enter(-1, false); break;
      case setup_commands::kInsertAtFocus: Enter(focused, false); break;
      case cmListEdit: Enter(focused, true); break;
      case cmListDelete:
        if (focused < groups_.Count()) {
          groups_.AtFree(focused);
          list->SetRange(groups_.Count());
          list->DrawView();
        }
        break;
      // Commands not handled here, cmOK and cmCancel among them, go to the base dialog uncleared.
      default: TDialog::HandleEvent(event); return;
    }
    ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
}

uint16_t RunSortGroupDialog(SetupData& setup) {
  // The strings are duplicated one by one, so edits and deletions in the dialog leave the setup's
  // own entries alone.
  auto copy = std::make_unique<UnsortedStringCollection>(10, 10);
  for (int32_t i = 0; i < setup.Lists.SortGroups->Count(); ++i)
    copy->Insert(NewStr(StringAt(*setup.Lists.SortGroups, i)));
  const uint16_t result = RunDialog(new SortGroupDialog(*copy));
  // The working collection itself moves in, so pointers to the previous SortGroups must not be
  // kept across this call.
  if (result == cmOK) setup.Lists.SortGroups = std::move(copy);
  return result;
}

namespace {

// Dialog 13 on the five colour-group slots from `first`; unless cancelled, each text the
// user changed is stored upper-cased.
uint16_t RunColorSlotsDialog(SetupData& setup, size_t first, uint16_t helpCtx) {
  DialogRecord rec;
  for (size_t i = 0; i < kColorSlotGroupSize; ++i)
    rec.AddString(setup.ColorGroupSlots[first + i], kColorGroupTextLength);
  // This second record holds the texts as the dialog received them. Comparing with it rather than
  // with the slots keeps a text longer than the field from being overwritten by its shortened
  // form.
  const DialogRecord shown = rec;
  const uint16_t result = RunStoredDialog(dlgAreaColorGroups, &rec, helpCtx);
  // Any ending command other than cmCancel goes on to store the changes.
  if (result == cmCancel) return result;
  for (size_t i = 0; i < kColorSlotGroupSize; ++i) {
    const int field = static_cast<int>(i);
    if (rec.String(field) != shown.String(field))
      setup.ColorGroupSlots[first + i] = UpStr(rec.String(field));
  }
  return result;
}

}  // namespace

uint16_t RunMsgColorGroupDialog(SetupData& setup) {
  return RunColorSlotsDialog(setup, kFirstMsgColorSlot, kMsgColorHelp);
}

uint16_t RunAreaColorGroupDialog(SetupData& setup) {
  return RunColorSlotsDialog(setup, kFirstAreaColorSlot, kAreaColorHelp);
}

}  // namespace velmora
