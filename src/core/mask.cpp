// Anchored glob matching; see mask.h.
#include "core/mask.h"

#include <cstddef>

#include "core/strutil.h"
#include "platform/wildcard.h"

namespace velmora {

// Exact characters: callers upper-case both sides when case must not matter.
bool MatchMask(std::string_view mask, std::string_view name) {
  return WildcardMatch(mask, name, [](char m, char c) { return m == c; });
}

bool MatchMaskList(std::string_view list, std::string_view name) {
  size_t p = 0;
  while (p <= list.size()) {
    size_t end = list.find_first_of(",;", p);
    if (end == std::string_view::npos) end = list.size();
    std::string mask = Trim(list.substr(p, end - p));
    if (!mask.empty() && MatchMask(mask, name)) return true;
    p = end + 1;
  }
  return false;
}

}  // namespace velmora
