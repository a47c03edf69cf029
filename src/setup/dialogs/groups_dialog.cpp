// The groups and members dialogs.
#include "setup/dialogs/groups_dialog.h"

#include <memory>
#include <optional>

#include "core/resid.h"
#include "core/ui/file_browse_button.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/member_groups.h"
#include "tv/base/cp866.h"
#include "tv/commands.h"
#include "tv/history.h"
#include "tv/program.h"

namespace velmora {
namespace {

// Edits the member groups of the setup in place, with a second dialog for the area masks of one
// group. The dialog keeps the index of the group on view in shown_. A focus move in the list calls
// onFocus, which stores the six lines into that group and then loads the newly focused one.
// Deleting mutes this hook, because the indexes shift under it. The mask dialog works on a copy
// that is applied to the group only on cmOK.
constexpr uint16_t kGroupsHelp = 3020;
constexpr uint8_t kGroupNameHistory = 10;
constexpr int kLineLength = 80;
constexpr int kLangGroupsTitle = 39, kLangGroupList = 40, kLangFirstLine = 41;
constexpr int kLangOk = 16, kLangInsert = 19, kLangDelete = 20, kLangEdit = 15;
constexpr int kLangCancel = 22, kLangName = 52;

// The order must match the input lines and their captions, which count up from kLangFirstLine.
// Indexes 1 and 2 are the file names, the two lines that get a browse button. The pointers lead
// into g, so use them only while that group exists.
std::array<std::string*, GroupsDialog::kLineCount> Fields(MemberGroup& g) {
  return {&g.UserName, &g.Template, &g.OutputFile, &g.TagLine, &g.TearLine, &g.Origin};
}

MemberGroup& GroupAt(SetupData& setup, int index) {
  return ItemAt<MemberGroup>(*setup.Lists.MemberGroups, index);
}

// The small name dialog of a new group; the name typed, or nothing on cancel.
std::optional<std::string> AskGroupName() {
  TDialog* d = NewSetupDialog(24, 7, "");
  TInputLine* name = InsertLabelledInput(d, TRect(2, 2, 19, 3), kLineLength, TRect(2, 1, 16, 2),
                                         LangStr(kLangName));
  d->Insert(new THistory(TRect(19, 2, 22, 3), name, kGroupNameHistory));
  d->Insert(new TButton(TRect(2, 4, 12, 6), LangStr(kLangOk), cmOK, bfDefault));
  d->Insert(new TButton(TRect(12, 4, 22, 6), LangStr(kLangCancel), cmCancel, bfNormal));
  d->SelectNext(false);
  DialogRecord rec;
  // The name line is the one view here that carries data, so the record holds a single string and
  // String(0) reads it back.
  rec.AddString("", kLineLength);
  if (RunDialog(d, &rec) != cmOK) return std::nullopt;
  return rec.String(0);
}

}  // namespace

GroupListBox::GroupListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : ObjectListBox(bounds, vScrollBar,
                    [](const TObject& o, int) { return static_cast<const MemberGroup&>(o).Name; }) {}

// The base class moves the focus first, so the hook sees the list in its new state. The hook is
// empty while the dialog is still being built.
void GroupListBox::FocusItem(int item) {
  ObjectListBox::FocusItem(item);
  if (onFocus) onFocus(item);
}

GroupsDialog::GroupsDialog(SetupData& setup)
    : TDialog(TRect(0, 0, 45, 18), LangStr(kLangGroupsTitle)), setup_(setup) {
  options |= ofCentered;
  helpCtx = kGroupsHelp;
  auto* bar = new TScrollBar(TRect(13, 3, 14, 14));
  list = new GroupListBox(TRect(2, 3, 13, 14), bar);
  InsertListParts(this, list, bar, TRect(1, 2, 14, 3), LangStr(kLangGroupList));
  const int inputEnd[kLineCount] = {43, 41, 41, 43, 43, 43};
  for (int i = 0; i < kLineCount; ++i) {
    const int y = 3 + 2 * i;
    lines[i] = InsertLabelledInput(this, TRect(16, y, inputEnd[i], y + 1), kLineLength,
                                   TRect(16, y - 1, 43, y), LangStr(static_cast<uint8_t>(kLangFirstLine + i)));
    if (i == 1 || i == 2) Insert(new FileBrowseButton(TRect(41, y, 44, y + 1), lines[i], kBrowseFile));
  }
  Insert(new TButton(TRect(2, 15, 13, 17), "~M~embers", setup_commands::kMembers, bfNormal));
  Insert(new TButton(TRect(13, 15, 23, 17), LangStr(kLangInsert), cmListInsert, bfNormal));
  Insert(new TButton(TRect(23, 15, 33, 17), LangStr(kLangDelete), cmListDelete, bfNormal));
  Insert(new TButton(TRect(33, 15, 43, 17), LangStr(kLangOk), cmOK, bfDefault));
  list->Show(setup_.Lists.MemberGroups.get());
  list->SetRange(setup_.Lists.MemberGroups->Count());
  SelectNext(false);
  ShowGroup(0);
  // Set last, so filling the list above doesn't run it. Focusing the group already on view does
  // nothing, which keeps text typed but not yet stored.
  list->onFocus = [this](int item) {
    if (!deleting_ && item != shown_) {
      StoreLines();
      ShowGroup(item);
    }
  };
}

// Commands are enabled for the whole program, not per dialog. ShowGroup may have left this one
// disabled for group 0, so it is switched on again here.
GroupsDialog::~GroupsDialog() { EnableCommand(setup_commands::kMembers); }

void GroupsDialog::StoreLines() {
  // Covers -1, when no group is on view, and an index that the list no longer reaches.
  if (shown_ < 0 || shown_ >= setup_.Lists.MemberGroups->Count()) return;
  auto fields = Fields(GroupAt(setup_, shown_));
  for (int i = 0; i < kLineCount; ++i) *fields[i] = lines[i]->data;
}

void GroupsDialog::ShowGroup(int index) {
  // An index at or past the count becomes -1, which blanks the lines and turns StoreLines into a
  // no-op.
  shown_ = index < setup_.Lists.MemberGroups->Count() ? index : -1;
  // The group at index 0 has no member list to edit, so its button is greyed.
  if (shown_ == 0) DisableCommand(setup_commands::kMembers);
  else EnableCommand(setup_commands::kMembers);
  for (int i = 0; i < kLineCount; ++i) {
    lines[i]->data = shown_ >= 0 ? *Fields(GroupAt(setup_, shown_))[i] : std::string();
    lines[i]->SelectAll(false);
  }
  DrawView();
}

void GroupsDialog::InsertGroup() {
  std::optional<std::string> name = AskGroupName();
  // The name is compared in upper case, so "default" and "Default" are both refused, as is an
  // empty name.
  if (!name || name->empty() || UpStr(*name) == "DEFAULT") return;
  TCollection& groups = *setup_.Lists.MemberGroups;
  // The new group starts with the texts of group 0, so the list must not be empty. DeleteGroup
  // keeps to this by refusing to remove the last group.
  const MemberGroup& first = GroupAt(setup_, 0);
  groups.Insert(new MemberGroup(*name, first.UserName, first.Template, first.OutputFile,
                                first.TagLine, first.TearLine, first.Origin, NextGroupId(groups)));
  list->ListChanged(groups.Count() - 1);
}

void GroupsDialog::DeleteGroup() {
  TCollection& groups = *setup_.Lists.MemberGroups;
  const int index = list->Focused();
  if (groups.Count() <= 1 || index < 0 || index >= groups.Count() ||
      GroupAt(setup_, index).Name == "Default")
    return;
  // Removing group 2 of 4 moves the old group 3 to index 2, while the lines still hold the removed
  // group's texts. Without the flag, a focus move could store those texts into the group that
  // moved up.
  deleting_ = true;
  RemoveGroup(setup_.Lists, setup_.Areas, index);
  list->ListChanged(index);
  deleting_ = false;
  // The hook was muted, and the same index may now mean another group, so the lines are loaded
  // explicitly.
  ShowGroup(list->Focused());
}

void GroupsDialog::EditMembers() {
  // Also catches -1, for which ShowGroup leaves the command enabled.
  if (shown_ <= 0) return;
  StoreLines();
  RunMembersDialog(setup_, GroupAt(setup_, shown_).GroupId);
}

void GroupsDialog::HandleEvent(TEvent& event) {
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmListInsert: InsertGroup(); ClearEvent(event); return;
      case cmListDelete: DeleteGroup(); ClearEvent(event); return;
      // A group is edited in the lines beside the list, so Edit opens no dialog and just stores
      // them.
      case cmListEdit: StoreLines(); ClearEvent(event); return;
      case setup_commands::kMembers: EditMembers(); ClearEvent(event); return;
      default: break;
    }
  }
  TDialog::HandleEvent(event);
}

bool GroupsDialog::Valid(uint16_t command) {
  if (command != cmValid) StoreLines();  // OK, Esc and the close box all keep the lines
  return TDialog::Valid(command);
}

MembersDialog::MembersDialog(TStringCollection* masks)
    : TDialog(TRect(0, 0, 42, 11), "Members") {
  options |= ofCentered;
  auto* bar = new TScrollBar(TRect(28, 3, 29, 9));
  list = new TListBox(TRect(3, 3, 28, 9), 1, bar);
  list->options |= ofListNoForward | ofListEdit | ofListEditAlt;
  InsertListParts(this, list, bar, TRect(2, 2, 11, 3), "~M~embers");
  InsertButtonColumn(this, 30, 2,
                     {{LangStr(kLangOk), cmOK, bfDefault}, {LangStr(kLangInsert), cmListInsert},
                      {LangStr(kLangEdit), cmListEdit}, {LangStr(kLangDelete), cmListDelete}});
  list->NewList(masks, false);
  SelectNext(false);
}

// The test for infoPtr keeps a command that already names the list out of this branch. The range
// test relies on the list commands having consecutive numbers.
void MembersDialog::HandleEvent(TEvent& event) {
  // The buttons act on the list wherever the focus is.
  if (event.what == evCommand && event.message.command >= cmListDelete &&
      event.message.command <= cmListInsertAlt && event.message.infoPtr != list) {
    event.message.infoPtr = list;
    list->HandleEvent(event);
    if (event.what != evNothing) ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
}

uint16_t RunMembersDialog(SetupData& setup, int32_t groupId) {
  // Counted before the lookup, which may append an entry. With 3 entries before, index 3 means a
  // new one and index 2 an old one.
  const int32_t entriesBefore = setup.Lists.GroupMemberLists->Count();
  const int32_t index = FindGroupMembers(setup.Lists, setup.Areas, groupId);
  GroupMembers& entry = ItemAt<GroupMembers>(*setup.Lists.GroupMemberLists, index);
  TStringCollection copy(10, 10);
  // The copy frees its own strings, so each mask is duplicated. Sharing the pointers would free
  // them twice.
  for (int32_t i = 0; i < entry.Members->Count(); ++i) copy.Insert(NewStr(StringAt(*entry.Members, i)));
  const uint16_t result = RunDialog(new MembersDialog(&copy));
  if (result == cmOK) {
    ApplyGroupMasks(entry, copy, setup.Areas);
  } else if (index >= entriesBefore && entry.Members->Count() == 0) {
    setup.Lists.GroupMemberLists->AtFree(index);  // made only for this look: not kept
  }
  return result;
}

void RunGroupsDialog(SetupData& setup) { RunDialog(new GroupsDialog(setup)); }

}  // namespace velmora
