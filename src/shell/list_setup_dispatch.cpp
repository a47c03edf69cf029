// The list setup commands of the application and the hooks of the groups dialog and of
// a stopped recording; see list_setup_dispatch.h.
#include "shell/list_setup_dispatch.h"

#include <memory>
#include <utility>

#include "setup/dialogs/aka_dialog.h"
#include "setup/dialogs/groups_dialog.h"
#include "setup/dialogs/key_macro_dialogs.h"
#include "setup/dialogs/list_editors.h"
#include "setup/dialogs/sort_color_dialogs.h"
#include "setup/dialogs/users_dialog.h"
#include "setup/setup_file.h"
#include "shell/commands.h"
#include "shell/main_application.h"
#include "shell/shell_state.h"

namespace velmora {

// Wires the list setup dialogs to the application by two routes: hooks that are called elsewhere,
// and commands that go through one switch. Both routes fetch the setup through GlobalSetup() at
// the moment of use, so the lambdas capture nothing. The recording hook owns the key list it
// receives and moves it on to the store dialog, together with the application instance of that
// moment.
void InstallListSetupHooks() {
  RegisterKeysDialogType();
  ShellHooks& hooks = Hooks();
  hooks.groupsDialog = [] { RunGroupsDialog(GlobalSetup()); };
  hooks.storeRecording = [](std::unique_ptr<LongIntList> keys) {
    StoreRecordedMacro(GlobalSetup(), std::move(keys), MainApplication::Instance());
  };
}

// True means the command was recognised, whatever the user did in its dialog; false leaves it for
// another handler.
bool HandleListSetupCommand(MainApplication& app, uint16_t command) {
  SetupData& setup = GlobalSetup();
  switch (command) {
    case cmKeyMacroSetup:
      RunKeyMacroDialog(setup, &app);
      app.BuildToolsMenu();  // a tool may have been added, renamed or deleted
      return true;
    case cmRobotNameSetup: RunRobotNameDialog(setup); return true;
    case cmKludgeSetup: RunKludgeDialog(setup); return true;
    case cmAkaSetup: RunAkaDialog(setup); return true;
    case cmTemplateSetup: RunTemplateDialog(setup); return true;
    case cmMsgColorGroupSetup:
      (void)RunMsgColorGroupDialog(setup);
      // The result is ignored, so the screen is redrawn even when the dialog changed nothing.
      app.DrawView();
      return true;
    case cmUsersSetup: RunUsersDialog(setup); return true;
    case cmAddressMacroSetup: RunAddressMacroDialog(setup); return true;
    case cmOriginTaglineSetup: RunOriginTaglineDialog(setup); return true;
    default: return false;
  }
}

}  // namespace velmora
