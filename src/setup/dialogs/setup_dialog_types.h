// The stream types of the setup dialogs that velmora.dlg stores: the viewer settings
// (2154), the colours (2157) and the key dialog (2158). Registered beside the resource
// types before any dialog is loaded.
//
//   if (!RegisterSetupDialogTypes()) return fail();   // a number already taken
#pragma once

namespace velmora {

// True when all three are registered (also when they already were).
[[nodiscard]] bool RegisterSetupDialogTypes();

}  // namespace velmora
