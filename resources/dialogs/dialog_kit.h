// Small helpers that the builder functions of velmora.dlg use to lay out a dialog: a
// centred dialog, an input line with its label, check boxes and radio buttons with a
// label, a row of buttons and the one-line dialog. Coordinates are inside the dialog,
// as TRect takes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/statictext.h"

namespace velmora::dialogs {

struct ButtonSpec {
  std::string title;
  uint16_t command;
  uint8_t flags = bfNormal;
};

// A dialog of w columns and h rows, centred where it runs.
TDialog* NewDialog(int w, int h, std::string title);
// An input line at (x, y) of `width` columns for max_len characters, with its label on
// the row above (label may be empty: no label).
TInputLine* AddInput(TDialog* d, int x, int y, int width, int max_len, const std::string& label);
// An input line with its label to its left on the same row; the label takes label_w.
TInputLine* AddInputRow(TDialog* d, int x, int y, int label_w, int width, int max_len,
                        const std::string& label);
// Check boxes or radio buttons, one item a row, from (x, y), with a label above.
TCheckBoxes* AddCheckBoxes(TDialog* d, int x, int y, int width, std::vector<std::string> items,
                           const std::string& label);
TRadioButtons* AddRadioButtons(TDialog* d, int x, int y, int width,
                               std::vector<std::string> items, const std::string& label);
// Buttons `width` columns wide (10 unless given), two rows high, side by side from
// column x on row y.
void AddButtons(TDialog* d, int x, int y, const std::vector<ButtonSpec>& buttons, int width = 10);
// OK (default) and Cancel, centred in the row y.
void AddOkCancel(TDialog* d, int y);
// Selects the first control, as a dialog opens.
TDialog* Finish(TDialog* d);

// A dialog with one input line for max_len characters, its label, OK and Cancel.
TDialog* OneLineDialog(const std::string& title, const std::string& label, int max_len);

}  // namespace velmora::dialogs
