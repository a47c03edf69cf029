// The menu bars and the status line of velmora.dlg. Their classes (HideableMenuBar,
// OptionMenuBar, the status line) come with the menus; until then each is a placeholder.
#include "dialog_kit.h"
#include "stored_objects.h"

namespace velmora::dialogs {

TObject* MainMenuBar() { return Placeholder("Main menu bar"); }
TObject* EditorMenuBar() { return Placeholder("Editor menu bar"); }
TObject* ReaderMenuBar() { return Placeholder("Reader menu bar"); }
TObject* StatusLine() { return Placeholder("Status line"); }

}  // namespace velmora::dialogs
