// The setup dialogs for lists, wired into the application: the groups dialog (also the
// first-run one), users, own addresses, the list editors, message colour groups and key
// macros from the Setup menu, and the store-the-recording dialog when a recording stops.
//
//   InstallListSetupHooks();                       // once, before Start
//   if (HandleListSetupCommand(app, command)) ...  // from the application's dispatch
#pragma once

#include <cstdint>

namespace velmora {

class MainApplication;

// Puts the groups dialog and the recording's store dialog into the application's hooks
// and registers the key dialog's stream type.
void InstallListSetupHooks();

// Runs the list setup dialog of `command`; false when the command is not one of them.
bool HandleListSetupCommand(MainApplication& app, uint16_t command);

}  // namespace velmora
