// The own address that fits a netmail destination best: AkaMatchScore over the route
// masks (when the first own address has one) or over the own addresses themselves.
//
//   int aka = BestOwnAka(dest, *setup.Lists.Akas, area.AkaIndex);   // 2:5020/9 -> 2:5020/...
#pragma once

#include <cstdint>
#include <string_view>

#include "core/fidoaddr.h"
#include "tv/base/collection.h"
#include "writer/compose/own_address.h"

namespace velmora {

// AkaMatchScore is composing's (writer/compose/own_address.h): one score for both.

// The index in `akas` (AkaRecord) of the best own address for `dest`, starting from
// `current`: an entry wins with a higher score, or an equal one when it is `current`.
int BestOwnAka(const FidoAddr& dest, const TCollection& akas, int current);

}  // namespace velmora
