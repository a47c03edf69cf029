// Creation of the *.MSG base for the factory. The format is not built yet, so no
// object is made and a spec of this type opens nothing.
#include "msgbase/formats.h"

namespace velmora {

std::unique_ptr<MsgBase> NewMsgDirBase() { return nullptr; }

}  // namespace velmora
