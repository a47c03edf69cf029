// Creation of the *.MSG base for the factory, with the default zone of the run.
#include <new>

#include "msgbase/formats.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/text_settings.h"

namespace velmora {

void SetMsgDirDefaultZone(uint16_t zone) { CurrentMsgTextSettings().DefaultZone = zone; }
uint16_t MsgDirDefaultZone() { return CurrentMsgTextSettings().DefaultZone; }

std::unique_ptr<MsgBase> NewMsgDirBase() {
  return std::unique_ptr<MsgBase>(new (std::nothrow) MsgDirBase(MsgDirDefaultZone()));
}

}  // namespace velmora
