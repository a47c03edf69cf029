// Anchored wildcard matching, the one walk behind both kinds of name mask: the DOS masks
// of directory listings ('?' and ASCII case folding, dir_list.h) and the program's own
// masks of groups, marked areas and the twit filter (exact characters, core/mask.h).
//
//   WildcardMatch("*.PKT", "A.PKT.PKT", [](char m, char c) { return m == c; })  -> true
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// True when `mask` covers the whole of `name`. A '*' in the mask takes any run of
// characters (also none); every other mask character must match one name character,
// as `same(mask_char, name_char)` decides. At a '*' the walk first lets it take nothing
// and remembers where; when a later character fails, the most recent '*' takes one more
// character and the walk resumes there. Linear in practice, at worst mask length times
// name length.
template <class Same>
bool WildcardMatch(std::string_view mask, std::string_view name, Same same) {
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_j = 0;
  while (j < name.size()) {
    if (i < mask.size() && mask[i] == '*') {
      star = i++;
      star_j = j;
    } else if (i < mask.size() && same(mask[i], name[j])) {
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

}  // namespace velmora
