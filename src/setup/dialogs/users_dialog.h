// The users dialog: the names the operator receives mail under, each with its group,
// typed by the group's name.
#pragma once

#include "setup/dialogs/list_rows.h"
#include "setup/setup_file.h"
#include "tv/dialog.h"

namespace velmora {

// Users by name.
class UserListBox : public ObjectListBox {
 public:
  UserListBox(const TRect& bounds, TScrollBar* vScrollBar);
};

// Edits Users in place (no undo); the entry dialog's Cancel changes nothing, and an
// entry with an empty name is not taken.
class UsersDialog : public TDialog {
 public:
  explicit UsersDialog(SetupData& setup);
  void HandleEvent(TEvent& event) override;
  UserListBox* list = nullptr;

 private:
  void Insert(int at);
  void EditFocused();
  void DeleteFocused();
  SetupData& setup_;
};

void RunUsersDialog(SetupData& setup);

}  // namespace velmora
