// The copies a saved message asks for: crossposts into the areas its XC: lines named,
// carbon copies to the recipients of its CC: lines (through the first netmail area),
// and the copy into the CarbonCopy area the setup asks for.
#pragma once

#include <cstdint>

namespace velmora {

struct AreaContext;
struct CopyRequests;

// Copies message `msgNum` of the context's base, which was just stored; the number of
// copies that could not be made.
int MakeComposedCopies(AreaContext& ctx, const CopyRequests& copies, int32_t msgNum);

}  // namespace velmora
