// Anchored glob matching; see mask.h.
#include "core/mask.h"

#include <cstddef>

#include "core/strutil.h"

namespace velmora {

// Walks mask and name together. At a '*' it first lets the star take nothing and
// remembers where; when a later character fails, the most recent star takes one more
// character and matching resumes from there. Only the last star needs to be retried,
// so the walk is linear in practice and at worst mask length times name length.
bool MatchMask(std::string_view mask, std::string_view name) {
  size_t i = 0;
  size_t j = 0;
  size_t star = std::string_view::npos;
  size_t star_j = 0;
  while (j < name.size()) {
    if (i < mask.size() && mask[i] == '*') {
      star = i++;
      star_j = j;
    } else if (i < mask.size() && mask[i] == name[j]) {
      ++i;
      ++j;
    } else if (star != std::string_view::npos) {
      i = star + 1;
      j = ++star_j;
    } else {
      return false;
    }
  }
  while (i < mask.size() && mask[i] == '*') ++i;
  return i == mask.size();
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
