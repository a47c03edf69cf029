// Index-form sysop names; see index_name.h.
#include "nodelist/index_name.h"

#include <algorithm>
#include <cstring>

#include "tv/base/cp866.h"

namespace velmora {

std::string LastWordFirst(std::string_view name) {
  const size_t blank = name.rfind(' ');
  if (blank == std::string_view::npos) return std::string(name);
  std::string out(name.substr(blank + 1));
  // The blank is added even when nothing stood before it: " Service" becomes "Service ", which
  // FirstNameFirst can still turn back.
  out += ' ';
  out += name.substr(0, blank);
  return out;
}

std::string IndexName(std::string_view sysop_field) {
  std::string blanks(sysop_field);
  std::replace(blanks.begin(), blanks.end(), '_', ' ');
  return LastWordFirst(blanks);
}

std::string FirstNameFirst(std::string_view index_name) {
  // LastWordFirst moves a word without blanks to the front, so the first blank is where the two
  // parts meet.
  const size_t blank = index_name.find(' ');
  if (blank == std::string_view::npos) return std::string(index_name);
  std::string out(index_name.substr(blank + 1));
  out += ' ';
  out += index_name.substr(0, blank);
  return out;
}

std::string NameSortKey(std::string_view name) { return UpStr(name); }

int CompareNameKeys(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // Both names must already be folded. memcmp compares bytes as unsigned, so CP866 letters from
  // 0x80 up sort after ASCII; it is skipped at length 0, where data() may be null.
  if (const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n); c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace velmora
