// The user identity dialog of the reader.
#include "reader/choose_user.h"

#include <memory>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/label.h"
#include "tv/listbox.h"
#include "tv/program.h"
#include "tv/scrollbar.h"

namespace velmora {

namespace {

constexpr uint8_t kLangTitle = 86, kLangUsers = 51;

// The list box of the dialog shows the users' names.
class UserListBox : public TListBox {
 public:
  using TListBox::TListBox;
  // The Users list is fetched again on each call and the row checked against it, so a missing list
  // or a stale row draws as an empty string.
  std::string GetText(int item, int maxLen) override {
    const TCollection* users = GlobalSetup().Lists.Users.get();
    if (users == nullptr || item < 0 || item >= users->Count()) return {};
    return velmora::ItemAt<NumberedString>(*users, item).Text.substr(0, static_cast<size_t>(maxLen));
  }
};

}  // namespace

// The caller owns the dialog, and the inserted views belong to it, so the pointer put in `listOut`
// is good only until the dialog is deleted.
TDialog* NewChooseUserDialog(TListViewer** listOut) {
  auto* d = new TDialog(TRect(21, 5, 58, 17), LangStr(kLangTitle));
  d->options |= ofCentered;
  auto* bar = new TScrollBar(TRect(33, 3, 34, 8));
  auto* list = new UserListBox(TRect(3, 3, 33, 8), 1, bar);
  const TCollection* users = GlobalSetup().Lists.Users.get();
  // A missing Users list gives range 0, which ChooseUser takes as nothing to choose.
  list->SetRange(users != nullptr ? users->Count() : 0);
  d->Insert(bar);
  d->Insert(list);
  d->Insert(new TLabel(TRect(2, 2, 8, 3), LangStr(kLangUsers), list));
  d->Insert(new TButton(TRect(9, 9, 19, 11), LangStr(lngOK), cmOK, bfDefault));
  d->Insert(new TButton(TRect(19, 9, 29, 11), LangStr(lngCancel), cmCancel, bfNormal));
  // This follows the inserts because it picks the current view from those already in the dialog.
  d->SelectNext(false);
  if (listOut != nullptr) *listOut = list;
  return d;
}

void ChooseUser(AreaContext& context) {
  if (TProgram::application == nullptr) return;
  TListViewer* list = nullptr;
  TDialog* d = NewChooseUserDialog(&list);
  const uint16_t result = TProgram::application->ExecView(d);
  // Focus and range are copied out before the delete below, which destroys the list along with the
  // dialog.
  const int chosen = list != nullptr ? list->Focused() : -1;
  const bool any = list != nullptr && list->Range() > 0;
  delete d;
  // OK on an empty list changes nothing, whatever row the list reports as focused.
  if (result == cmOK && any) ApplyChosenUser(context, chosen);
}

void ApplyChosenUser(AreaContext& context, int32_t userIndex) {
  const TCollection* users = GlobalSetup().Lists.Users.get();
  const TCollection* groups = GlobalSetup().Lists.MemberGroups.get();
  // At least one group is required, since group 0 is the fallback further down.
  if (users == nullptr || groups == nullptr || groups->Count() == 0) return;
  if (userIndex < 0 || userIndex >= users->Count()) return;
  // `userIndex` is a zero-based row, while groups are matched by the Number stored in that row.
  const int32_t id = ItemAt<NumberedString>(*users, userIndex).Number;
  const MemberGroup* chosen = &ItemAt<MemberGroup>(*groups, 0);
  // The loop runs to the end, so a later match replaces an earlier one: with GroupIds 3, 7, 7,
  // user number 7 takes index 2, and number 9 stays with index 0.
  for (int32_t i = 0; i < groups->Count(); ++i)
    if (ItemAt<MemberGroup>(*groups, i).GroupId == id) chosen = &ItemAt<MemberGroup>(*groups, i);
  // The profile is a new object, so the setup's group is not altered. It is built before the
  // assignment because OutputFile comes from the profile being replaced; the chosen group's own is
  // used only when there was no profile.
  auto profile = std::make_unique<MemberGroup>(
      chosen->Name, chosen->UserName, chosen->Template,
      context.Profile ? context.Profile->OutputFile : chosen->OutputFile, chosen->TagLine,
      chosen->TearLine, chosen->Origin, chosen->GroupId);
  context.Profile = std::move(profile);
}

}  // namespace velmora
