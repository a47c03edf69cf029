// The sort-group editor (the entries that order the area panels) and the message
// colour-group editor (the masks of colour groups 6 to 10). Both work on copies: OK puts
// them in place, Cancel changes nothing.
#pragma once

#include "setup/dialogs/list_rows.h"
#include "setup/setup_file.h"
#include "tv/dialog.h"

namespace velmora {

// Sort groups by their text.
class SortGroupListViewer : public TListBox {
 public:
  SortGroupListViewer(const TRect& bounds, TScrollBar* vScrollBar);
};

// Edits `groups` (the caller's copy); entries are stored upper-cased.
class SortGroupDialog : public TDialog {
 public:
  explicit SortGroupDialog(TCollection& groups);
  void HandleEvent(TEvent& event) override;
  SortGroupListViewer* list = nullptr;

 private:
  void Enter(int at, bool replace);
  TCollection& groups_;
};

// Runs the dialog on a copy of SortGroups; on cmOK the copy replaces them. Returns the
// ending command: the area window rebuilds its panels unless it is cmCancel.
uint16_t RunSortGroupDialog(SetupData& setup);

// Colour-group slots of the first area and the first message colour group; each kind
// has five.
inline constexpr size_t kFirstAreaColorSlot = 1;
inline constexpr size_t kFirstMsgColorSlot = 6;
inline constexpr size_t kColorSlotGroupSize = 5;
inline constexpr size_t kColorGroupTextLength = 128;

// Run dialog 13 on slots 6 to 10 (message colour groups) or 1 to 5 (area colour groups);
// unless cancelled, each text the user changed is stored upper-cased (one returned as
// shown keeps the stored text, however long). Return the ending command.
uint16_t RunMsgColorGroupDialog(SetupData& setup);
uint16_t RunAreaColorGroupDialog(SetupData& setup);

}  // namespace velmora
