// The nodelist browser: rows read by index, details of the focused record, the order
// switch that keeps the focused node, the search line.
#include "nodelist/browser/nodelist_dialog.h"

#include <algorithm>
#include <vector>

#include "core/fidoaddr.h"
#include "core/resid.h"
#include "core/ui/resource.h"
#include "nodelist/index_name.h"
#include "tv/drawbuffer.h"
#include "tv/group.h"
#include "tv/keys.h"
#include "tv/label.h"
#include "tv/scrollbar.h"

namespace velmora {
namespace {

// Language strings of the dialog.
constexpr uint8_t kLngSearchButton = 152;
constexpr uint8_t kLngSearchLabel = 153;
constexpr uint8_t kLngOrderLabel = 154;
constexpr uint8_t kLngNameOrder = 155;
constexpr uint8_t kLngAddressOrder = 156;
// The details' colour: entry 30 of the dialog's palette.
const TPalette kDetailsPalette("\x1E", 1);
// Typed characters above this start a search text.
constexpr uint8_t kFirstSearchChar = 0x21;

// True when two rows are the same record (the same line of the same nodelist).
bool SameRecord(const NodeRow& a, const NodeRow& b) {
  return a.Addr == b.Addr && a.LineRef == b.LineRef;
}

// True when two rows have the same key in the order: the folded name or the address.
bool SameKey(const NodeRow& a, const NodeRow& b, uint8_t order) {
  if (order == kNodeOrderAddress) return a.Addr == b.Addr;
  return NameSortKey(a.SysopName) == NameSortKey(b.SysopName);
}

}  // namespace

std::string SpreadRow(std::string_view left, std::string_view right, int width) {
  const size_t room = static_cast<size_t>(std::max(width - static_cast<int>(left.size()), 0));
  std::string row(left);
  if (right.size() >= room) return row.append(right.substr(0, room));
  return row.append(room - right.size(), ' ').append(right);
}

std::string NodeRowText(const NodeRow& row, uint8_t order) {
  const std::string address = AddrToStr(row.Addr);
  const std::string name = FirstNameFirst(row.SysopName);
  return order == kNodeOrderAddress ? SpreadRow(address, name) : SpreadRow(name, address);
}

// ---- NodelistListBox ---------------------------------------------------------------

NodelistListBox::NodelistListBox(const TRect& bounds, TScrollBar* vScrollBar, Nodelist& nodes,
                                 NodelistDialog& dialog)
    : TListViewer(bounds, 1, nullptr, vScrollBar), nodes_(nodes), dialog_(dialog) {}

std::string NodelistListBox::GetText(int item, int maxLen) {
  std::optional<NodeRow> row = nodes_.RecordAt(item);
  if (!row) return std::string();
  return NodeRowText(*row, nodes_.Order).substr(0, static_cast<size_t>(std::max(maxLen, 0)));
}

void NodelistListBox::FocusItem(int item) {
  TListViewer::FocusItem(item);
  if (Center) {
    topItem = std::max(std::min(item - size.y / 2 + 1, range - size.y), 0);
    DrawView();
  }
  dialog_.TakeFocused();
}

void NodelistListBox::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && event.keyDown.charScan.charCode >= kFirstSearchChar) {
    dialog_.TypeIntoSearch(event);
    return;
  }
  if (event.what == evBroadcast && event.message.infoPtr == this) {
    if (event.message.command == cmReceivedFocus) dialog_.OkButton()->MakeDefault(true);
    if (event.message.command == cmReleasedFocus) dialog_.OkButton()->MakeDefault(false);
  }
  TListViewer::HandleEvent(event);
}

// ---- NodeDetailsView ---------------------------------------------------------------

NodeDetailsView::NodeDetailsView(const TRect& bounds) : TView(bounds) {}

const TPalette* NodeDetailsView::GetPalette() const { return &kDetailsPalette; }

void NodeDetailsView::Show(const Nodelist& nodes) {
  lines_[0] = SpreadRow(nodes.System, nodes.Flags, kNodeDetailsWidth);
  lines_[1] = nodes.Location + ", " + nodes.Phone;
  DrawView();
}

void NodeDetailsView::Draw() {
  const uint8_t color = static_cast<uint8_t>(GetColor(1));
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, size.x);
    if (y < 2) b.MoveStr(0, lines_[y], color);
    WriteLine(0, y, size.x, 1, b);
  }
}

// ---- NodeOrderButtons --------------------------------------------------------------

NodeOrderButtons::NodeOrderButtons(const TRect& bounds, NodelistDialog& dialog)
    : TRadioButtons(bounds, {GetLangStr(kLngNameOrder), GetLangStr(kLngAddressOrder)}),
      dialog_(dialog) {}

void NodeOrderButtons::HandleEvent(TEvent& event) {
  const uint32_t before = value;
  TRadioButtons::HandleEvent(event);
  if (value != before) dialog_.SwitchOrder(static_cast<uint8_t>(value));
}

// ---- NodelistDialog ----------------------------------------------------------------

NodelistDialog::NodelistDialog(Nodelist& nodes)
    : TDialog(TRect(8, 2, 71, 21), "Nodelist"), nodes_(nodes) {
  options |= ofCentered;
  auto* bar = new TScrollBar(TRect(46, 2, 47, 14));
  Insert(bar);
  list_ = new NodelistListBox(TRect(3, 2, 46, 14), bar, nodes_, *this);
  Insert(list_);
  details_ = new NodeDetailsView(TRect(3, 15, 47, 17));
  Insert(details_);
  ok_ = new TButton(TRect(50, 3, 60, 5), GetLangStr(lngOK), cmOK, bfNormal);
  Insert(ok_);
  Insert(new TButton(TRect(50, 5, 60, 7), GetLangStr(lngCancel), cmCancel, bfNormal));
  search_line_ = new TInputLine(TRect(49, 9, 61, 10), kNodeSearchMax);
  Insert(new TLabel(TRect(48, 8, 60, 9), GetLangStr(kLngSearchLabel), search_line_));
  Insert(search_line_);
  search_ = new TButton(TRect(50, 11, 60, 13), GetLangStr(kLngSearchButton),
                        kNodelistSearchCommand, bfDefault);
  Insert(search_);
  order_ = new NodeOrderButtons(TRect(48, 15, 61, 17), *this);
  Insert(new TLabel(TRect(48, 14, 61, 15), GetLangStr(kLngOrderLabel), order_));
  Insert(order_);

  list_->SetRange(nodes_.RecordCount());
  ShowOrder();
  FocusCurrent();
  TakeFocused();
  list_->Select();
}

void NodelistDialog::TakeFocused() {
  if (details_ == nullptr || list_->Range() == 0) return;
  nodes_.Current = list_->Focused();
  if (!nodes_.ReadRecord()) return;
  const std::string index_name = nodes_.SysopName;
  (void)nodes_.ReadNodeLine();
  nodes_.SysopName = index_name;
  details_->Show(nodes_);
}

void NodelistDialog::FocusCurrent() {
  list_->Center = true;
  list_->FocusItemNum(nodes_.Current);
  list_->Center = false;
  list_->DrawView();
}

void NodelistDialog::SwitchOrder(uint8_t order) {
  if (list_->Range() == 0) {
    nodes_.Order = order;
    return;
  }
  TakeFocused();
  const NodeRow focused{nodes_.Addr, nodes_.LineRef, nodes_.SysopName};
  const bool found = order == kNodeOrderName
                         ? nodes_.FindByName(FirstNameFirst(focused.SysopName), false)
                         : nodes_.FindByAddress(focused.Addr);
  // A find stops at the first record of its key; several nodes may share it (one sysop,
  // one address in two lists), so step on to the one that was focused.
  for (int32_t i = nodes_.Current; found && i < nodes_.RecordCount(); ++i) {
    std::optional<NodeRow> row = nodes_.RecordAt(i);
    if (!row || !SameKey(*row, focused, nodes_.Order)) break;
    if (SameRecord(*row, focused)) {
      nodes_.Current = i;
      break;
    }
  }
  FocusCurrent();
  TakeFocused();
}

void NodelistDialog::StartSearch() {
  const std::string text = search_line_->data;
  if (text.empty()) return;
  TakeFocused();
  FidoAddr address;
  if (StrToAddr(text, nodes_.Addr, address)) {
    (void)nodes_.FindByAddress(address);
  } else {
    (void)nodes_.FindByName(text, false);
  }
  FocusCurrent();
  TakeFocused();
  // The list now stands in the order of the find; the buttons say so. The list takes
  // the focus, so arrows move on from the node found and Enter picks it.
  ShowOrder();
  list_->Select();
}

void NodelistDialog::ShowOrder() {
  uint32_t order = nodes_.Order;
  order_->SetData(&order);  // the value and the cursor, without a switch
  order_->DrawView();
}

void NodelistDialog::TypeIntoSearch(TEvent& event) {
  search_line_->Select();
  search_line_->HandleEvent(event);
}

void NodelistDialog::HandleEvent(TEvent& event) {
  if (event.what == evCommand && event.message.command == cmOK) {
    if (list_->Range() == 0) {
      event.message.command = cmCancel;  // nothing to pick
    } else {
      TakeFocused();
    }
  } else if (event.what == evCommand && event.message.command == kNodelistSearchCommand) {
    StartSearch();
    ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
}

}  // namespace velmora
