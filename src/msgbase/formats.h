// The creation functions of the four base formats, which only the factory calls.
// Each returns a new object that has not been given its path yet, or nullptr when the
// object cannot be made (its buffers could not be allocated, or the format is not built).
#pragma once

#include <memory>

#include "msgbase/msgbase.h"

namespace velmora {

std::unique_ptr<MsgBase> NewHudsonBase();  // type letter H (hudson/)
std::unique_ptr<MsgBase> NewJamBase();     // type letter J (jam/)
std::unique_ptr<MsgBase> NewMsgDirBase();  // type letter F, the *.MSG directory (msgdir/)
std::unique_ptr<MsgBase> NewSquishBase();  // type letter S (squish/)

}  // namespace velmora
