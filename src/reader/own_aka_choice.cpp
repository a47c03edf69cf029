#include "reader/own_aka_choice.h"

#include <string>

#include "setup/setup_items.h"

namespace velmora {

int BestOwnAka(const FidoAddr& dest, const TCollection& akas, int current) {
  if (akas.Count() == 0) return 0;
  const auto* first = static_cast<const AkaRecord*>(akas.At(0));
  const bool byMask = first != nullptr && !first->RouteMask.empty();
  const std::string destText = AddrToStr(dest);
  int best = current >= 0 && current < akas.Count() ? current : 0;
  int bestScore = 0;
  for (int i = 0; i < akas.Count(); ++i) {
    const auto* aka = static_cast<const AkaRecord*>(akas.At(i));
    if (aka == nullptr) continue;
    const int score = byMask ? AkaMatchScore(aka->RouteMask, destText, true)
                             : AkaMatchScore(aka->Address, destText, false);
    if (score > bestScore || (score == bestScore && i == current)) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace velmora
