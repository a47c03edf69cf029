// Two setup dialogs over a path and a list: the character-set translation settings
// (XlatSetupDialog: the tables' directory, the three default sets and the list of
// table files per pair of sets) and the nodelists (NodelistSetupDialog: NodePath and
// the file names or masks taken from it). Both edit copies of their lists: OK stores
// everything, Esc or Cancel nothing. Neither changes the current directory.
//
//   if (RunXlatSetup(setup) == cmOK) ApplySetupSettings();
//   RunNodelistSetup(setup);
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "setup/setup_file.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/listbox.h"

namespace velmora {

// Rows of XlatCharSets: From, To and File, each followed by a blank.
class XlatListBox : public TListBox {
 public:
  XlatListBox(const TRect& bounds, TScrollBar* vScrollBar);
  std::string GetText(int item, int maxLen) override;
};

class XlatSetupDialog : public TDialog {
 public:
  // Shows `sets` (not owned; the caller's copy).
  explicit XlatSetupDialog(TCollection& sets);
  void HandleEvent(TEvent& event) override;
  TInputLine* path = nullptr;
  TInputLine* importSet = nullptr;
  TInputLine* exportSet = nullptr;
  TInputLine* localSet = nullptr;
  XlatListBox* list = nullptr;

 private:
  void NewEntry();
  void DeleteEntry();
  TCollection& sets_;
};

// Dialog and copies; on OK the four settings and the list are stored.
uint16_t RunXlatSetup(SetupData& setup);

// What a nodelist name typed in the add dialog leaves: the part after the last '/' or
// '\' (a file name or mask); empty for a text that ends in one.
std::string NodelistNameOf(std::string_view typed);

class NodelistSetupDialog : public TDialog {
 public:
  // Shows `names` (a sorted string list, not owned; the caller's copy).
  explicit NodelistSetupDialog(TCollection& names);
  void HandleEvent(TEvent& event) override;
  TInputLine* path = nullptr;
  TListBox* list = nullptr;

 private:
  void AddNodelist();
  TCollection& names_;
};

// Dialog and copy; on OK NodePath and the list are stored.
uint16_t RunNodelistSetup(SetupData& setup);

}  // namespace velmora
