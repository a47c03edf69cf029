// The own-addresses dialog: the user's addresses (item 0 the main one), the areafix data
// of each and the route mask that picks an address as the sender.
#pragma once

#include "setup/dialogs/list_rows.h"
#include "setup/setup_file.h"
#include "tv/dialog.h"
#include "tv/inputline.h"

namespace velmora {

// An input line that shows one '*' per character and gives nothing to the clipboard.
class PasswordInputLine : public TInputLine {
 public:
  using TInputLine::TInputLine;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
};

// Makes the input line `index` (counting the dialog's input lines from 0) of `d` a
// password line, at the same place with the same length and label.
void MaskInputLine(TDialog* d, int index);

// Own addresses by address.
class AkaListBox : public ObjectListBox {
 public:
  AkaListBox(const TRect& bounds, TScrollBar* vScrollBar);
};

// Edits Akas in place. A new address must hold zone, net and node; an address removed
// leaves its areas on the main address and the areas of later addresses on theirs.
class AkaDialog : public TDialog {
 public:
  explicit AkaDialog(SetupData& setup);
  void HandleEvent(TEvent& event) override;
  AkaListBox* list = nullptr;

 private:
  void Append();
  void DeleteFocused();
  void EditRoute();
  void EditAreafix();
  void UpdateRoute();
  SetupData& setup_;
};

// Runs the dialog; afterwards the default zone of message texts follows address 0.
void RunAkaDialog(SetupData& setup);

}  // namespace velmora
