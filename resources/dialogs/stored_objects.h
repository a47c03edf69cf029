// The objects of velmora.dlg, one builder function each, named after its role. The
// builder program stores object n of kStoredObjects at position n of the file; every
// caller loads it by its number (core/resid.h). Edit a layout in its function; the
// record a dialog exchanges (its data controls, in order) is fixed by its caller and
// written above each function.
#pragma once

#include "tv/base/object.h"

namespace velmora::dialogs {

using ObjectBuilder = TObject* (*)();

struct StoredObject {
  int number;
  const char* role;
  ObjectBuilder build;
};

// Area list and application settings (shell_dialogs.cpp).
TObject* ColorsDialog();
TObject* PanelColumnsDialog();
TObject* AreaGroupDialog();
TObject* ArchiveNameDialog();
TObject* MarkMaskDialog();
TObject* UnmarkMaskDialog();
TObject* AkaAreafixDialog();
TObject* ArchiveSetupDialog();
TObject* InterfaceSetupDialog();
TObject* AreaColorGroupsDialog();
TObject* SoundSetupDialog();
TObject* MsgListSetupDialog();
TObject* FlagFilesDialog();
TObject* WindowListDialog();
// Menus and the status line (menus.cpp).
TObject* MainMenuBar();
TObject* EditorMenuBar();
TObject* ReaderMenuBar();
TObject* StatusLine();
// Setup list entries (entry_dialogs.cpp).
TObject* AddressMacroDialog();
TObject* TemplateEntryDialog();
TObject* RobotNameDialog();
TObject* KeyMacroDialog();
TObject* ListStringDialog();
TObject* ListInsertAltDialog();
TObject* NewAkaDialog();
TObject* AkaRouteMaskDialog();
// Reader (reader_dialogs.cpp).
TObject* UudecodeDialog();
TObject* ExportExistsDialog();
TObject* SearchDialog();
TObject* AttributesDialog();
TObject* ViewerSetupDialog();
TObject* GotoMsgDialog();
TObject* ViewerFlagsDialog();
// Editor (editor_dialogs.cpp).
TObject* FindDialog();
TObject* ReplaceDialog();
TObject* GotoLineDialog();
TObject* EditorOptionsDialog();
TObject* ParagraphDialog();

// Objects 0 .. 37 in file order.
extern const StoredObject kStoredObjects[];
extern const int kStoredObjectCount;

}  // namespace velmora::dialogs
