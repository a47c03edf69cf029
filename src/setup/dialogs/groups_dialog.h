// The groups dialog (the identity a user writes under in a group of areas) and the
// members dialog (the area-tag masks that make up a group).
//
//   RunGroupsDialog(GlobalSetup());   // from the Setup menu
#pragma once

#include <array>
#include <functional>

#include "setup/dialogs/list_rows.h"
#include "setup/setup_file.h"
#include "tv/dialog.h"
#include "tv/inputline.h"

namespace velmora {

// The group list: tells its dialog of every focus move, whatever caused it.
class GroupListBox : public ObjectListBox {
 public:
  GroupListBox(const TRect& bounds, TScrollBar* vScrollBar);
  void FocusItem(int item) override;
  std::function<void(int item)> onFocus;
};

// Edits MemberGroups in place. The six lines always show the group whose index the
// dialog keeps, and are stored into that group before another is shown, on OK, on Esc
// and on the close box.
class GroupsDialog : public TDialog {
 public:
  static constexpr int kLineCount = 6;
  explicit GroupsDialog(SetupData& setup);
  ~GroupsDialog() override;
  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;

  GroupListBox* list = nullptr;
  std::array<TInputLine*, kLineCount> lines{};

 private:
  void StoreLines();
  void ShowGroup(int index);
  void InsertGroup();
  void DeleteGroup();
  void EditMembers();
  SetupData& setup_;
  int shown_ = -1;
  bool deleting_ = false;
};

// The masks of one group, edited on a copy: the caller applies them on cmOK.
class MembersDialog : public TDialog {
 public:
  explicit MembersDialog(TStringCollection* masks);
  void HandleEvent(TEvent& event) override;
  TListBox* list = nullptr;
};

// Runs the groups dialog on `setup`'s groups and areas.
void RunGroupsDialog(SetupData& setup);
// Runs the members dialog of `groupId`; on cmOK its masks are applied to the areas.
// Returns the ending command.
uint16_t RunMembersDialog(SetupData& setup, int32_t groupId);

}  // namespace velmora
