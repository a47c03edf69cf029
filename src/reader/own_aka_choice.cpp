/*
 * Picks the own address for a netmail destination by giving each candidate a score from 0 to 4 and
 * keeping the highest. BestOwnAka writes the destination as text once and passes it with each
 * record's route mask or address to AkaMatchScore, which splits the list and compares zone, net
 * and node from the left. Nothing is kept between calls.
 */
#include "reader/own_aka_choice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "setup/setup_items.h"

namespace velmora {

namespace {

// One separator serves the whole list: if a comma occurs, semicolons stay inside the entries. An
// empty list gives one empty entry. The views point into masks, which must outlive them.
std::vector<std::string_view> MaskEntries(std::string_view masks) {
  const char sep = masks.find(',') != std::string_view::npos ? ',' : ';';
  std::vector<std::string_view> entries;
  size_t start = 0;
  while (start <= masks.size()) {
    const size_t end = std::min(masks.find(sep, start), masks.size());
    entries.push_back(masks.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// An entry or the destination with zero defaults, blanks around it dropped. A part that
// is not a number ("2:*", "2:5020/*") reads as 0, so it matches any destination there:
// the entry still counts, with the parts it does give.
FidoAddr ZeroDefaultParts(std::string_view text) {
  FidoAddr a;
  (void)StrToAddr(Trim(text), FidoAddr{}, a);
  return a;
}

uint16_t Part(const FidoAddr& a, int k) { return k == 1 ? a.zone : k == 2 ? a.net : a.node; }

}  // namespace

// For 2:5020/9 the entry "2:5020/9" scores 4, and "2:5020/1" scores 3, or 0 when strict. Points
// are not compared.
uint8_t AkaMatchScore(std::string_view masks, std::string_view dest, bool strict) {
  const FidoAddr d = ZeroDefaultParts(dest);
  int score = 0;
  for (std::string_view entry : MaskEntries(masks)) {
    const FidoAddr e = ZeroDefaultParts(entry);
    int k = 1;
    while (k <= 3 && Part(e, k) != 0) {
      if (Part(e, k) != Part(d, k)) {
        if (strict) k = 0;
        break;
      }
      ++k;
    }
    score = std::max(score, k);
  }
  return static_cast<uint8_t>(score);
}

// An empty collection also returns 0, which is then no valid index.
int BestOwnAka(const FidoAddr& dest, const TCollection& akas, int current) {
  if (akas.Count() == 0) return 0;
  const auto* first = static_cast<const AkaRecord*>(akas.At(0));
  // The first record decides for all of them whether masks or addresses are compared.
  const bool byMask = first != nullptr && !first->RouteMask.empty();
  const std::string destText = AddrToStr(dest);
  int best = current >= 0 && current < akas.Count() ? current : 0;
  int bestScore = 0;
  for (int i = 0; i < akas.Count(); ++i) {
    const auto* aka = static_cast<const AkaRecord*>(akas.At(i));
    if (aka == nullptr) continue;
    const int score = byMask ? AkaMatchScore(aka->RouteMask, destText, true)
                             : AkaMatchScore(aka->Address, destText, false);
    // Of equal scores the first stays, unless a later one is current: scores 3, 3, 2 with current
    // 1 give 1.
    if (score > bestScore || (score == bestScore && i == current)) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace velmora
