// The own address that fits a netmail destination best: AkaMatchScore over the route
// masks (when the first own address has one) or over the own addresses themselves.
//
//   int aka = BestOwnAka(dest, *setup.Lists.Akas, area.AkaIndex);   // 2:5020/9 -> 2:5020/...
#pragma once

#include <cstdint>
#include <string_view>

#include "core/fidoaddr.h"
#include "tv/base/collection.h"

namespace velmora {

// How well a list of masks ("," or ";" between entries) fits the destination: for each
// entry, 1 plus the number of leading equal parts (zone, net, node) that the entry
// gives; strict: 0 for an entry that differs in a part it gives. The best entry counts.
// A part given as 0 or "*" gives nothing: "2:*" is a mask of zone 2, "2:5020/*" of net
// 5020 (while "2:5020" is node 5020 of net 5020, as everywhere an address is typed).
uint8_t AkaMatchScore(std::string_view masks, std::string_view dest, bool strict);

// The index in `akas` (AkaRecord) of the best own address for `dest`, starting from
// `current`: an entry wins with a higher score, or an equal one when it is `current`.
int BestOwnAka(const FidoAddr& dest, const TCollection& akas, int current);

}  // namespace velmora
