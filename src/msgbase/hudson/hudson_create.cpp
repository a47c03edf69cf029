// Making a Hudson base: the factory of the format and Create.
#include <memory>

#include "msgbase/formats.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"

namespace velmora {

std::unique_ptr<MsgBase> NewHudsonBase() { return std::make_unique<HudsonBase>(); }

// The limits are not stored in a Hudson base. The directory is made first, then every
// missing file; an existing file is never truncated (the other boards' mail lives in
// it). A base spec whose board is not 1 to 200 makes nothing.
MsgBaseCode HudsonBase::Create(int32_t, int32_t) {
  if (!BoardValid()) return kHudsonBadBoard;
  if (files_.dir().empty()) return kDosPathNotFound;
  return files_.CreateMissing();
}

}  // namespace velmora
