// The command sets the reader switches besides the area window's (shell/area_window.h):
// the message commands (off in an empty area) and the reader's menu commands whose work
// is not part of the program yet (always off; each is taken out of LaterWorkCommands
// when its handler is wired).
//
//   EnableMessageCommands(area.Total > 0);
#pragma once

#include "tv/commandset.h"

namespace velmora {

// 171 to 178, 183, 194, 195, 198 and 204.
TCommandSet MessageCommands();
// The reader's commands below 256 that nothing answers yet: cmPrepareCompose. (A command
// set holds 0 to 255 only.)
TCommandSet LaterWorkCommands();
// Enables (without the later work) or disables the message commands.
void EnableMessageCommands(bool on);
void DisableLaterWorkCommands();

}  // namespace velmora
