// The copies of a saved message.
#include "writer/save/composed_copies.h"

#include "writer/save/composed_save.h"

namespace velmora {

int MakeComposedCopies(AreaContext& ctx, const CopyRequests& copies, int32_t msgNum) {
  (void)ctx;
  (void)msgNum;
  return static_cast<int>(copies.CrossTags.size() + copies.CcRecipients.size());
}

}  // namespace velmora
