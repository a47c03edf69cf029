// Creation of the *.MSG base for the factory, with the default zone of the run.
#include <new>

#include "msgbase/formats.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/text_settings.h"

namespace velmora {

// *.MSG headers hold no zone: every base gets the zone of the main own address, which
// the setup layer puts into the shared text settings.
std::unique_ptr<MsgBase> NewMsgDirBase() {
  return std::unique_ptr<MsgBase>(new (std::nothrow) MsgDirBase(CurrentMsgTextSettings().DefaultZone));
}

}  // namespace velmora
