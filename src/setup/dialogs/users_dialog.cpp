// The users dialog and its entry dialog.
#include "setup/dialogs/users_dialog.h"

#include <optional>

#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/member_groups.h"
#include "tv/commands.h"
#include "tv/history.h"

namespace velmora {
namespace {

// Edits the setup's user list in place: an accepted entry or a deletion takes effect at once, and
// closing the dialog undoes nothing. A user is stored as a name and the number of a member group,
// while the entry dialog shows the group by name, so the two are converted on the way in and on
// the way out. Inserting and editing share AskUser, which works on copies of the fields and
// returns nothing when the entry is to be dropped.
constexpr uint16_t kUsersHelp = 3024;
constexpr uint8_t kGroupHistory = 9;
constexpr size_t kNameLength = 40, kGroupLength = 10;

struct UserEntry {
  std::string name, group;
};

// The entry dialog on `entry`; the fields typed, or nothing on cancel.
std::optional<UserEntry> AskUser(const SetupData& setup, const UserEntry& entry) {
  TDialog* d = NewSetupDialog(36, 7, "");
  InsertLabelledInput(d, TRect(3, 2, 22, 3), kNameLength, TRect(2, 1, 12, 2), LangStr(41));
  TInputLine* group = InsertLabelledInput(d, TRect(3, 4, 15, 5), kGroupLength, TRect(2, 3, 15, 4),
                                          LangStr(52));
  // The member group names are offered through the history list beside the field, but the field
  // itself still accepts any typed text.
  for (int32_t i = 0; i < setup.Lists.MemberGroups->Count(); ++i)
    HistoryAdd(kGroupHistory, ItemAt<MemberGroup>(*setup.Lists.MemberGroups, i).Name);
  d->Insert(new THistory(TRect(15, 4, 18, 5), group, kGroupHistory));
  d->Insert(new TButton(TRect(24, 2, 34, 4), LangStr(16), cmOK, bfDefault));
  d->Insert(new TButton(TRect(24, 4, 34, 6), LangStr(22), cmCancel, bfNormal));
  d->SelectNext(false);
  DialogRecord rec;
  // The fields are added in the order of the input lines, name first and group second; the result
  // below is read by the same positions.
  rec.AddString(entry.name, kNameLength);
  rec.AddString(entry.group, kGroupLength);
  // OK with an empty name counts as a cancel, so neither inserting nor editing can store a
  // nameless user.
  if (RunDialog(d, &rec) != cmOK || rec.String(0).empty()) return std::nullopt;
  return UserEntry{rec.String(0), rec.String(1)};
}

}  // namespace

UserListBox::UserListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : ObjectListBox(bounds, vScrollBar,
                    [](const TObject& o, int) { return static_cast<const NumberedString&>(o).Text; }) {}

UsersDialog::UsersDialog(SetupData& setup)
    : TDialog(TRect(0, 0, 45, 13), LangStr(50)), setup_(setup) {
  options |= ofCentered;
  helpCtx = kUsersHelp;
  auto* bar = new TScrollBar(TRect(30, 2, 31, 11));
  list = new UserListBox(TRect(3, 2, 30, 11), bar);
  InsertListParts(this, list, bar, TRect(2, 1, 8, 2), LangStr(51));
  InsertButtonColumn(this, 32, 2,
                     {{LangStr(16), cmOK, bfDefault}, {LangStr(15), cmListEdit},
                      {LangStr(19), cmListInsert}, {LangStr(14), setup_commands::kInsertAtFocus},
                      {LangStr(20), cmListDelete}});
  list->Show(setup_.Lists.Users.get());
  list->SetRange(setup_.Lists.Users->Count());
  SelectNext(false);
}

void UsersDialog::Insert(int at) {
  // The first member group supplies the suggested name, so MemberGroups must hold at least one
  // entry before this is called.
  const std::string userName = ItemAt<MemberGroup>(*setup_.Lists.MemberGroups, 0).UserName;
  std::optional<UserEntry> e = AskUser(setup_, {userName, "Default"});
  if (!e) return;
  TCollection& users = *setup_.Lists.Users;
  auto* user = new NumberedString(e->name, GroupIdByName(*setup_.Lists.MemberGroups, e->group));
  // With three users, -1 becomes 3: the new user takes index 3, and ListChanged then focuses it as
  // the last of four rows.
  if (at < 0 || at > users.Count()) at = users.Count();
  users.AtInsert(at, user);
  list->ListChanged(at);
}

void UsersDialog::EditFocused() {
  TCollection& users = *setup_.Lists.Users;
  const int index = list->Focused();
  // This stops the edit on an empty list, where no user stands behind the focused index.
  if (index < 0 || index >= users.Count()) return;
  NumberedString& user = ItemAt<NumberedString>(users, index);
  std::optional<UserEntry> e =
      AskUser(setup_, {user.Text, GroupNameOfId(*setup_.Lists.MemberGroups, user.Number)});
  if (!e) return;
  // The user is written only after the entry dialog was accepted; until here only copies were
  // edited.
  user.Text = e->name;
  user.Number = GroupIdByName(*setup_.Lists.MemberGroups, e->group);
  // The number and order of rows stay the same, so a redraw is enough and the range need not be
  // renewed.
  list->DrawView();
}

void UsersDialog::DeleteFocused() {
  TCollection& users = *setup_.Lists.Users;
  const int index = list->Focused();
  if (index < 0 || index >= users.Count()) return;
  users.AtFree(index);
  // The same index now holds the next user. If the last of five was deleted, ListChanged moves the
  // focus from 4 to 3.
  list->ListChanged(index);
}

void UsersDialog::HandleEvent(TEvent& event) {
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmListInsert: Insert(-1); break;
      // An empty list has no focused user, so the first one goes in at index 0.
      case setup_commands::kInsertAtFocus: Insert(setup_.Lists.Users->Count() == 0 ? 0 : list->Focused()); break;
      case cmListEdit: EditFocused(); break;
      case cmListDelete: DeleteFocused(); break;
      // Other commands, such as the cmOK of the button column, keep their normal handling in the
      // base dialog.
      default: TDialog::HandleEvent(event); return;
    }
    ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
}

void RunUsersDialog(SetupData& setup) { RunDialog(new UsersDialog(setup)); }

}  // namespace velmora
