// NodelistDialog: browsing the compiled nodelist index in name or address order, the
// details of the focused node, a search line for a name or an address, picking a node.
//
//   if (nl.Open()) {
//     nl.FindByName(typed, false);                   // optional: where the list starts
//     auto* d = new NodelistDialog(nl);
//     if (TProgram::desktop->ExecView(d) == cmOK) use(nl.Addr, FirstNameFirst(nl.SysopName));
//     TObject::Destroy(d);
//     nl.Close();
//   }
//
// Rows are read by index (Nodelist::RecordAt), so drawing never moves the index's
// current record: that is always the focused row, and the details show it. The dialog
// ends with cmOK only on a record; OK on an empty list ends it as cmCancel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nodelist/nodelist.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/listviewer.h"

namespace velmora {

// The search button's command: the program's cmStartSearch (shell/commands.h), which
// this layer cannot include.
inline constexpr uint16_t kNodelistSearchCommand = 195;
// The width of a row, the width the details' first line spreads over, the longest
// search text.
inline constexpr int kNodeRowWidth = 41;
inline constexpr int kNodeDetailsWidth = 43;
inline constexpr int kNodeSearchMax = 30;

// `left`, blanks and `right` ending in column `width`; `right` is cut when both do not fit.
std::string SpreadRow(std::string_view left, std::string_view right, int width = kNodeRowWidth);
// The row of a record: the name (first name first) and the address, the key of the
// order on the left.
std::string NodeRowText(const NodeRow& row, uint8_t order);

class NodeDetailsView;
class NodelistDialog;

// The list of index records, one column; Center puts a focused item in the middle.
class NodelistListBox : public TListViewer {
 public:
  NodelistListBox(const TRect& bounds, TScrollBar* vScrollBar, Nodelist& nodes,
                  NodelistDialog& dialog);
  std::string GetText(int item, int maxLen) override;
  void FocusItem(int item) override;
  void HandleEvent(TEvent& event) override;

  bool Center = false;

 private:
  Nodelist& nodes_;
  NodelistDialog& dialog_;
};

// Two lines about the current record: system and flags, place and phone.
class NodeDetailsView : public TView {
 public:
  explicit NodeDetailsView(const TRect& bounds);
  void Draw() override;
  const TPalette* GetPalette() const override;
  // Takes the details of the line just read (Nodelist::ReadNodeLine).
  void Show(const Nodelist& nodes);
  const std::string& Line(int i) const { return lines_[i == 0 ? 0 : 1]; }

 private:
  std::string lines_[2];
};

// Name order (0) or address order (1); a change re-finds the focused node in the other.
class NodeOrderButtons : public TRadioButtons {
 public:
  NodeOrderButtons(const TRect& bounds, NodelistDialog& dialog);
  void HandleEvent(TEvent& event) override;

 private:
  NodelistDialog& dialog_;
};

class NodelistDialog : public TDialog {
 public:
  explicit NodelistDialog(Nodelist& nodes);
  void HandleEvent(TEvent& event) override;

  NodelistListBox* List() const { return list_; }
  NodeDetailsView* Details() const { return details_; }
  NodeOrderButtons* OrderButtons() const { return order_; }
  TInputLine* SearchLine() const { return search_line_; }
  TButton* OkButton() const { return ok_; }
  TButton* SearchButton() const { return search_; }

  // The focused row becomes the current record, with its details.
  void TakeFocused();
  // Finds the current record again in the order `order` and focuses it there.
  void SwitchOrder(uint8_t order);
  // Searches the search line's text (an address, else a name), focuses the result and
  // gives the list the focus.
  void StartSearch();
  // Starts a search text with a typed key.
  void TypeIntoSearch(TEvent& event);

 private:
  void FocusCurrent();
  // The order buttons show the list's order.
  void ShowOrder();

  Nodelist& nodes_;
  NodelistListBox* list_ = nullptr;
  NodeDetailsView* details_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* search_ = nullptr;
  TInputLine* search_line_ = nullptr;
  NodeOrderButtons* order_ = nullptr;
};

}  // namespace velmora
