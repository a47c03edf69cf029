// Making a Squish base: the factory of the format and Create.
#include <algorithm>
#include <memory>

#include "msgbase/formats.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"

namespace velmora {

std::unique_ptr<MsgBase> NewSquishBase() { return std::make_unique<SquishBase>(); }

// The directory is made first; a missing .sqd gets a fresh base header (Uid 1, the two
// limits given, the base path as its name); .sqi and .sql are made when missing. An
// existing .sqd is never written over: a fresh header would cut every chain of the base.
MsgBaseCode SquishBase::Create(int32_t max_msgs, int32_t keep_days) {
  if (files_.is_open()) return kSquishBaseIsOpen;
  const SquishBaseHeader fresh = NewSquishBaseHeader(
      files_.path(), static_cast<uint32_t>(std::max(max_msgs, 0)),
      static_cast<uint16_t>(std::clamp(keep_days, 0, 0xFFFF)));
  return files_.CreateMissing(EncodeSquishBaseHeader(fresh));
}

}  // namespace velmora
