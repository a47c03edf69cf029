// The picker dialogs: one or several areas (AreaPickerDialog: copying, forwarding,
// answering in another area), files to check (CheckListDialog), areafix entries
// (AreafixPickerDialog), and CheckPickDialog, a stored dialog (type 2155) that Enter ends
// with cmOK.
//
//   auto areas = AreaPickCollection(GlobalSetup().Areas);
//   int row = PickArea(*areas, start, true);   // -1: cancelled; Selected marks the areas
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "setup/area_list.h"
#include "setup/dialogs/picker_lists.h"
#include "tv/base/collection.h"
#include "tv/dialog.h"
#include "tv/listbox.h"

namespace velmora {

inline constexpr uint32_t kStreamCheckPickDialog = 2155;
inline constexpr uint16_t kAreafixPickerHelp = 3010;
// Language strings of the area picker: its title and the label of its list.
inline constexpr uint8_t lngAreaPickerTitle = 74;
inline constexpr uint8_t lngAreaPickerLabel = 75;

// Areas by tag, one chosen (the focused row) or, with MultiSelect, several marked with
// Space. Its data record is the list's TListBoxRec: the collection and the row.
class AreaPickerDialog : public TDialog {
 public:
  explicit AreaPickerDialog(bool multiSelect);
  AreaPickerList* List() const { return list_; }
  const std::string& TypedText() const { return list_->TypeAhead().Text(); }

  uint8_t MultiSelect = 0;

 private:
  AreaPickerList* list_ = nullptr;
};

// Check items (the attached files of a message) under a title and a label.
class CheckListDialog : public TDialog {
 public:
  CheckListDialog(std::string title, std::string label);
  CheckListBox* List() const { return list_; }

 private:
  CheckListBox* list_ = nullptr;
};

// Areafix entries under a title and a label (help context 3010).
class AreafixPickerDialog : public TDialog {
 public:
  AreafixPickerDialog(std::string title, std::string label);
  AreafixCheckListBox* List() const { return list_; }
  const std::string& TypedText() const { return list_->TypeAhead().Text(); }

 private:
  AreafixCheckListBox* list_ = nullptr;
};

// A stored dialog that Enter ends with cmOK (before any control sees the key);
// everything else as the library's dialog.
class CheckPickDialog : public TDialog {
 public:
  CheckPickDialog(const TRect& bounds, std::string title) : TDialog(bounds, std::move(title)) {}
  void HandleEvent(TEvent& event) override;
  uint32_t StreamType() const override { return kStreamCheckPickDialog; }
  static TObject* Build(TStream& s);
};
void RegisterCheckPickDialogType();

// The areas of `areas` in list order, in a collection that does not own them: what the
// area picker shows (a part of the list, such as the netmail areas, works the same way;
// the picker's row counts in the collection given).
std::unique_ptr<TNonOwningCollection> AreaPickCollection(const AreaList& areas);

// Runs a picker on the desktop with its list showing `items` from row `start`: the row
// focused at the end on cmOK, -1 on anything else (or without an application).
int RunPicker(TDialog* dialog, TCollection& items, int start);
// The area picker over `areas`: the chosen row, -1 when cancelled. In multi-select mode
// the areas' Selected marks are what the user marked (they are not cleared here).
int PickArea(TCollection& areas, int start, bool multiSelect);

}  // namespace velmora
