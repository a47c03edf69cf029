// Creation of the *.MSG base for the factory, with the default zone of the run.
#include <new>

#include "msgbase/formats.h"
#include "msgbase/msgdir/msgdir_base.h"

namespace velmora {
namespace {

uint16_t g_default_zone = 2;

}  // namespace

void SetMsgDirDefaultZone(uint16_t zone) { g_default_zone = zone; }
uint16_t MsgDirDefaultZone() { return g_default_zone; }

std::unique_ptr<MsgBase> NewMsgDirBase() {
  return std::unique_ptr<MsgBase>(new (std::nothrow) MsgDirBase(g_default_zone));
}

}  // namespace velmora
