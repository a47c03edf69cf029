// The row texts of the setup's list boxes, as pure functions, and the list boxes that
// differ from the library's only in a row's text and in which rows count as selected
// (the pickers' lists, which also take keys, are in picker_lists.h).
//
//   KeyMacroRowText("run.sh$$Edit", 0x3C00, 30)  -> "Edit" blanks "F2" and two blanks' room
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "setup/area_list.h"
#include "setup/setup_items.h"
#include "tv/listbox.h"

namespace velmora {

inline constexpr char kCheckMark = '\xFB';
inline constexpr size_t kAreafixTagWidth = 34;
inline constexpr size_t kAddressBookWidth = 41;

// A macro or tool: its name after the first "$$" (a tool's menu text), with the name of
// its start key ending two columns before the row's end when both fit.
std::string KeyMacroRowText(std::string_view name, int32_t key, int width);
// A check-list row: the check mark or a blank, then the text.
std::string CheckRowText(const CheckItem& item);
// An areafix row: the request mark and the tag, with the rescan count after the tag
// padded to 34 characters when it is not 0.
std::string AreafixRowText(const AreafixItem& item);
// An address-book row: the name padded so that the address ends in column 41.
std::string AddressBookRowText(std::string_view name, std::string_view address);

// A list box over a collection of objects whose row text a function gives; rows past
// the end are empty.
class ObjectListBox : public TListBox {
 public:
  using RowText = std::function<std::string(const TObject& item, int width)>;
  ObjectListBox(const TRect& bounds, TScrollBar* vScrollBar, RowText rowText);
  std::string GetText(int item, int maxLen) override;
  // The list shown; its items stay the caller's.
  void Show(TCollection* list);
  // The range taken again from the list, the focus kept inside it, and a redraw.
  void ListChanged(int focus);

 private:
  RowText rowText_;
};

// Plain strings: the library's own list box.
using ChoiceListBox = TListBox;

}  // namespace velmora
