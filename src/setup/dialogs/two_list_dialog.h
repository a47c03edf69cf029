// TwoListDialog: a chooser that copies entries from a list of available strings into a
// list of chosen ones (and takes them out again), with a number line (0 to 10) and one
// check box. Its record: the chosen list and selection, the available list and
// selection, the number (32 bits), the check boxes (32 bits). The screen-saver setup
// runs it.
//
//   TwoListRecord rec{{chosen, 0}, {available, 0}, minutes, random};
//   d->SetData(&rec);   // both lists stay the caller's
#pragma once

#include <cstdint>

#include "tv/dialog.h"
#include "tv/listbox.h"

namespace velmora {

struct TwoListRecord {
  TListBoxRec chosen;
  TListBoxRec available;
  int32_t number;
  uint32_t checks;
};

// A string list put back into its own order: a sorted one sorted again without
// duplicates (entries appended while a dialog was open), an ordered one as it is.
void RestoreListOrder(TCollection& list);

class TwoListDialog : public TDialog {
 public:
  TwoListDialog();
  void HandleEvent(TEvent& event) override;
  // Ending the dialog (OK, Cancel, the close box) first puts the chosen list back into
  // its own order, so that a sorted list can be searched again.
  bool Valid(uint16_t command) override;

  TListBox* chosen = nullptr;
  TListBox* available = nullptr;

 private:
  void Choose();
  void Unchoose();
};

}  // namespace velmora
