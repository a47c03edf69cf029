// Registers the stream types of the dialogs and controls (and the object types they
// contain) so that stored dialogs can be loaded. Safe to call more than once.
#pragma once

namespace velmora {

void RegisterDialogTypes();

}  // namespace velmora
