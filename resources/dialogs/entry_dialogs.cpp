// The entry dialogs of the setup lists in velmora.dlg.
#include "core/ui/file_browse_button.h"
#include "dialog_kit.h"
#include "setup/dialogs/key_macro_dialogs.h"
#include "shell/commands.h"
#include "stored_objects.h"

namespace velmora::dialogs {

// 15. Record: ShortName (10), Name (40), Address (16), Subject (40).
TObject* AddressMacroDialog() {
  TDialog* d = NewDialog(52, 14, "Address macro");
  AddInput(d, 3, 2, 12, 10, "~M~acro");
  AddInput(d, 3, 4, 44, 40, "~N~ame");
  AddInput(d, 3, 6, 18, 16, "~A~ddress");
  AddInput(d, 3, 8, 44, 40, "~S~ubject");
  AddOkCancel(d, 10);
  return Finish(d);
}

// 16. Record: Name (40), File (80). The browse button right of the File line opens the
// file dialog (it has no record of its own).
TObject* TemplateEntryDialog() {
  TDialog* d = NewDialog(52, 10, "Template");
  AddInput(d, 3, 2, 44, 40, "~N~ame");
  TInputLine* file = AddInput(d, 3, 4, 41, 80, "~F~ile");
  d->Insert(new FileBrowseButton(TRect(44, 4, 47, 5), file, kBrowseFile));
  AddOkCancel(d, 6);
  return Finish(d);
}

// 17. Record: Name (20), Address (16).
TObject* RobotNameDialog() {
  TDialog* d = NewDialog(40, 10, "Robot name");
  AddInput(d, 3, 2, 22, 20, "~N~ame");
  AddInput(d, 3, 4, 18, 16, "~A~ddress");
  AddOkCancel(d, 6);
  return Finish(d);
}

// 29, the key of a macro or user tool. Record: Name (80), KeyText (6, the pressed key's
// code), Flags (32-bit: where the binding applies, autostart, the tool's runs); the
// first control shows the entry's recorded keys.
TObject* KeyMacroDialog() { return new KeysDialog(); }

// 31 and 33. Record: one string (255).
TObject* ListStringDialog() { return OneLineDialog("Entry", "~T~ext", 255); }
TObject* ListInsertAltDialog() { return OneLineDialog("New entry", "~T~ext", 255); }

// 35. Record: the address (string[30]).
TObject* NewAkaDialog() { return OneLineDialog("New own address", "~A~ddress", 30); }

// 36. Record: the route mask (string[80]).
TObject* AkaRouteMaskDialog() { return OneLineDialog("Route", "~R~oute mask", 80); }

}  // namespace velmora::dialogs
