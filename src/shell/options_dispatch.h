// The global commands of the option dialogs: colours (with the terminal's sixteen
// colours), viewer settings, character sets, nodelists, and the editor's settings
// (paragraph, options, macros, completions) that an editor window leaves to the
// application. Each runs its dialog on the global setup and puts a change in force.
//
//   if (HandleOptionsCommand(command)) return true;   // in the application's dispatch
#pragma once

#include <cstdint>

namespace velmora {

// True when `command` is one of these and was handled.
bool HandleOptionsCommand(uint16_t command);

}  // namespace velmora
