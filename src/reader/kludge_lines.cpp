// Matching kludge names and the hidden-kludge entries.
#include "reader/kludge_lines.h"

#include "tv/base/cp866.h"

namespace velmora {

// Tests kludge lines by byte comparison and takes values at a fixed offset, keeping no state;
// names must match in case, while hiding upper-cases the line first.
bool IsKludgeNamed(std::string_view line, std::string_view name) {
  if (line.size() < name.size() + 1 || line[0] != kKludgeMark) return false;
  if (line.substr(1, name.size()) != name) return false;
  if (line.size() == name.size() + 1) return true;
  const char next = line[name.size() + 1];
  // A name with its own colon, such as "AREA:", accepts whatever follows.
  return next == ':' || next == ' ' || name.back() == ':';
}

std::string KludgeTail(std::string_view line) {
  constexpr size_t kValueStart = 6;
  return line.size() > kValueStart ? std::string(line.substr(kValueStart)) : std::string();
}

bool IsHiddenLine(std::string_view line, const std::string& entry) {
  // An empty entry would otherwise match every line as its prefix.
  if (entry.empty()) return false;
  if (!line.empty() && line[0] == kKludgeMark && line.size() > entry.size() &&
      UpStr(line.substr(1, entry.size())) == entry)
    return true;
  return line.size() >= entry.size() && UpStr(line.substr(0, entry.size())) == entry;
}

}  // namespace velmora
