// Registration of every streamable dialog and control class under its fixed number.
#include "tv/dialog_registry.h"

#include <cstdlib>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/button.h"
#include "tv/chdirdialog.h"
#include "tv/cluster.h"
#include "tv/colordialog.h"
#include "tv/colorselector.h"
#include "tv/dialog.h"
#include "tv/history.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/listbox.h"
#include "tv/listviewer.h"
#include "tv/statictext.h"
#include "tv/view_stream.h"

namespace velmora {

// Fills the stream type table so that a loader meeting a type number can find the function that
// rebuilds the object. Base, frame and scroll bar types go in through their own functions, then a
// local table supplies the dialog and control classes row by row. No flag remembers an earlier
// run: a second call passes the same rows again and relies on RegisterType accepting an identical
// entry.
void RegisterDialogTypes() {
  RegisterTvBaseTypes();
  RegisterFrameAndScrollBarTypes();
  struct Entry { uint32_t type; const char* name; StreamLoadFn load; };
  // Number and Build in a row must belong to the same class, because Build reads back the fields
  // in the order that class stored them: what TDialog::Store writes under kStreamTDialog is read
  // by TDialog::Build. A new streamable control needs its own row here.
  static const Entry kEntries[] = {
      {kStreamTDialog, "TDialog", &TDialog::Build},
      {kStreamTInputLine, "TInputLine", &TInputLine::Build},
      {kStreamTButton, "TButton", &TButton::Build},
      {kStreamTCluster, "TCluster", &TCluster::Build},
      {kStreamTRadioButtons, "TRadioButtons", &TRadioButtons::Build},
      {kStreamTCheckBoxes, "TCheckBoxes", &TCheckBoxes::Build},
      {kStreamTStaticText, "TStaticText", &TStaticText::Build},
      {kStreamTLabel, "TLabel", &TLabel::Build},
      {kStreamTParamText, "TParamText", &TParamText::Build},
      {kStreamTListViewer, "TListViewer", &TListViewer::Build},
      {kStreamTListBox, "TListBox", &TListBox::Build},
      {kStreamTHistory, "THistory", &THistory::Build},
      {kStreamTColorSelector, "TColorSelector", &TColorSelector::Build},
      {kStreamTMonoSelector, "TMonoSelector", &TMonoSelector::Build},
      {kStreamTColorDisplay, "TColorDisplay", &TColorDisplay::Build},
      {kStreamTColorGroupList, "TColorGroupList", &TColorGroupList::Build},
      {kStreamTColorItemList, "TColorItemList", &TColorItemList::Build},
      {kStreamTColorDialog, "TColorDialog", &TColorDialog::Build},
      {kStreamTDirListBox, "TDirListBox", &TDirListBox::Build},
      {kStreamTChDirDialog, "TChDirDialog", &TChDirDialog::Build},
  };
  // The numbers are fixed and belong to these classes, so a refusal is a programming error.
  for (const Entry& e : kEntries)
    if (!RegisterType(e.type, e.name, e.load)) std::abort();
}

}  // namespace velmora
