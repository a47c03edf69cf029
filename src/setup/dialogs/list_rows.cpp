// Row texts of the setup list boxes and the list boxes built on them.
#include "setup/dialogs/list_rows.h"

#include "core/keyname.h"
#include "core/strutil.h"

namespace velmora {

// Builds the one-line text of a list row from its record and supplies it to the library's list box
// through a stored function. ObjectListBox calls that function each time a row's text is asked
// for, so a record changed in place shows after a redraw. A record added or removed also needs
// ListChanged, which renews the range before it moves the focus.
std::string KeyMacroRowText(std::string_view name, int32_t key, int width) {
  std::string text(name);
  if (size_t at = text.find("$$"); at != std::string::npos) text.erase(0, at + 2);
  const std::string keyText = KeyName(static_cast<uint16_t>(key));
  const auto w = static_cast<size_t>(width < 0 ? 0 : width);
  // With width 30, "Edit" is padded to 26 columns and "F2" fills columns 27 and 28. The test is
  // strict: when text, key name and two blanks need the full width or more, the key name is
  // dropped.
  if (text.size() + keyText.size() + 2 < w) text = PadRightCh(text, w - keyText.size() - 2, ' ') + keyText;
  return text;
}

std::string CheckRowText(const CheckItem& item) {
  return (item.Checked != 0 ? std::string(1, kCheckMark) : std::string(" ")) + item.Text;
}

std::string AreafixRowText(const AreafixItem& item) {
  const bool linked = (item.State & 1) != 0, requested = (item.State & 2) != 0;
  // The low two bits of State choose the mark: 0 a blank, 1 the check mark, 2 a plus, 3 a minus.
  std::string mark = " ";
  if (linked && !requested) mark = std::string(1, kCheckMark);
  if (linked && requested) mark = "-";
  if (!linked && requested) mark = "+";
  std::string text = mark + item.Tag;
  if (!linked && requested) {
    text = PadRightChar(text, kAreafixTagWidth, ' ');
    if (item.RescanCount != 0) text += std::to_string(item.RescanCount);
  }
  return text;
}

std::string AddressBookRowText(std::string_view name, std::string_view address) {
  // A 12-character address leaves 29 columns for the name. The test keeps the unsigned subtraction
  // from wrapping when the address has 41 characters or more.
  const size_t width = address.size() < kAddressBookWidth ? kAddressBookWidth - address.size() : 0;
  return PadRightChar(name, width, ' ') + std::string(address);
}

ObjectListBox::ObjectListBox(const TRect& bounds, TScrollBar* vScrollBar, RowText rowText)
    : TListBox(bounds, 1, vScrollBar), rowText_(std::move(rowText)) {}

std::string ObjectListBox::GetText(int item, int maxLen) {
  if (items == nullptr || item < 0 || item >= items->Count()) return {};
  return rowText_(*static_cast<const TObject*>(items->At(item)), maxLen);
}

void ObjectListBox::Show(TCollection* list) { NewList(list, false); }

void ObjectListBox::ListChanged(int focus) {
  const int count = items != nullptr ? items->Count() : 0;
  SetRange(count);
  // After the last of five rows is deleted, focus 4 meets count 4 and becomes 3. An empty list
  // gets no focus call.
  if (count > 0) FocusItemNum(focus < 0 ? 0 : (focus >= count ? count - 1 : focus));
  DrawView();
}

}  // namespace velmora
