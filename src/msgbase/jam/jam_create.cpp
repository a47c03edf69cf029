// Making a JAM base: the factory of the format and Create.
#include <memory>

#include "msgbase/formats.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_date.h"
#include "msgbase/jam/jam_errors.h"

namespace velmora {

std::unique_ptr<MsgBase> NewJamBase() { return std::make_unique<JamBase>(); }

// The limits are not stored in a JAM base. The directory is made first; a missing
// .jhr gets a fresh base header (BaseMsgNum 1, no password); .jdt, .jdx and .jlr are
// made when missing. An existing file is never written over, so a base whose .jdt
// alone was lost keeps its numbers and lastread pointers.
MsgBaseCode JamBase::Create(int32_t, int32_t) {
  JamBaseHeader fresh;
  fresh.date_created = JamStampNow();
  fresh.password_crc = kJamNoCrc;
  fresh.base_msg_num = 1;
  return files_.CreateMissing(fresh);
}

}  // namespace velmora
