// The reader's command sets.
#include "reader/reader_command_sets.h"

#include "shell/commands.h"
#include "tv/view.h"

namespace velmora {

TCommandSet MessageCommands() {
  TCommandSet set;
  // Takes in every number between the two commands, so a command numbered into this range is
  // switched along with them.
  for (uint16_t c = cmEditMsg; c <= cmCopyMove; ++c) set += c;
  for (uint16_t c : {uint16_t(cmUudecode), uint16_t(cmThreadTree), uint16_t(cmStartSearch),
                     uint16_t(cmExportText), uint16_t(cmRequestFiles)})
    set += c;
  return set;
}

TCommandSet LaterWorkCommands() {
  TCommandSet set;
  set += cmPrepareCompose;
  return set;
}

void EnableMessageCommands(bool on) {
  if (on) {
    TView::EnableCommands(MessageCommands());
    // Comes after the enabling, so that a command in both sets ends up off.
    DisableLaterWorkCommands();
  } else {
    TView::DisableCommands(MessageCommands());
  }
}

void DisableLaterWorkCommands() { TView::DisableCommands(LaterWorkCommands()); }

}  // namespace velmora
