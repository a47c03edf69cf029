// Layout and run helpers of the setup dialogs: a centred dialog, a list with its scroll
// bar and label, a column of buttons, an input line, records of counted strings for the
// stored entry dialogs, and running a dialog modally on the desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/scrollbar.h"

namespace velmora {

// Commands of the setup dialogs; those the program's command table also names have the
// table's numbers (its header lies above this layer).
namespace setup_commands {
inline constexpr uint16_t kInsertAtFocus = 300;
inline constexpr uint16_t kMembers = 150;  // the program's cmGroupsSetup
inline constexpr uint16_t kAkaRoute = 85;
inline constexpr uint16_t kShowMacroKeys = 2009;
// The option dialogs' own commands.
inline constexpr uint16_t kUnchooseItem = 7;
inline constexpr uint16_t kChooseItem = 8;
inline constexpr uint16_t kXlatNew = 30;
inline constexpr uint16_t kVgaDefault = 100;  // the program's cmMinesweeper outside the dialog
inline constexpr uint16_t kColourFocused = 300;
inline constexpr uint16_t kVgaPalette = 1000;
inline constexpr uint16_t kEchoAttrSetup = 1300;
inline constexpr uint16_t kNetAttrSetup = 1301;
inline constexpr uint16_t kImportColors = 2000;
inline constexpr uint16_t kViewerFlagsSetup = 2017;
inline constexpr uint16_t kAddNodelist = 3200;
}  // namespace setup_commands

struct ButtonSpec {
  std::string title;
  uint16_t command;
  uint8_t flags = bfNormal;
};

// A dialog of w x h, centred where it runs, with its help context.
TDialog* NewSetupDialog(int w, int h, std::string title, uint16_t helpCtx = 0);
// A vertical scroll bar at `bar` and a label `label` at (lx, ly) bound to `list`, which
// is inserted before the label.
void InsertListParts(TDialog* d, TView* list, TScrollBar* bar, const TRect& labelRect,
                     std::string label);
// Buttons `width` wide and 2 high, one under the other from (x, y).
void InsertButtonColumn(TDialog* d, int x, int y, const std::vector<ButtonSpec>& buttons, int width = 10);
// An input line with its label.
TInputLine* InsertLabelledInput(TDialog* d, const TRect& input, int maxLen, const TRect& labelRect,
                                std::string label);

// A record of counted strings (length byte, then maxLen bytes) and 32-bit numbers, in
// the order the fields were added: what a stored entry dialog exchanges.
class DialogRecord {
 public:
  // Adds a string field holding `text` cut to maxLen; returns the field's index.
  int AddString(const std::string& text, size_t maxLen);
  int AddNumber(uint32_t value);
  std::string String(int field) const;
  uint32_t Number(int field) const;
  void* Data() { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<size_t> offsets_;
};

// Runs `d` modally and frees it; with a record, the dialog is filled from
// it first and, on cmOK, the record takes the dialog's data. Returns the ending command
// (cmCancel when there is no application or no dialog).
uint16_t RunDialog(TDialog* d, DialogRecord* rec = nullptr);
// Runs `view` modally without taking it (cmCancel when there is no application).
uint16_t ExecModal(TView* view);
// The same for stored dialog `number` of velmora.dlg.
uint16_t RunStoredDialog(int number, DialogRecord* rec, uint16_t helpCtx = 0);

}  // namespace velmora
