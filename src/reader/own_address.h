// The own address (AKA) a message of an open area uses: the area's address, or for
// netmail the one chosen for the context; an index out of range falls back to the main
// address (Akas item 0). The text is the entry's 4D part, never cut.
//
//   ctx.Header.OwnAddrText = CutText(GetOwnAddress(ctx), kHeaderOwnAddrMax);
#pragma once

#include <string>

namespace velmora {

struct AreaContext;

std::string GetOwnAddress(const AreaContext& context);

}  // namespace velmora
