// Directory listings with DOS masks.
#include "platform/dir_list.h"

#include <dirent.h>

#include <memory>

#include "platform/paths.h"
#include "platform/wildcard.h"

namespace velmora {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// A DOS mask character: '?' takes any one character, letters compare without regard to
// ASCII case.
bool SameDosChar(char m, char c) { return m == '?' || AsciiLower(m) == AsciiLower(c); }

bool GlobMatch(std::string_view mask, std::string_view name) {
  return WildcardMatch(mask, name, SameDosChar);
}

}  // namespace

bool DosMaskMatch(std::string_view mask, std::string_view name) {
  if (GlobMatch(mask, name)) return true;
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return GlobMatch(mask.substr(0, mask.size() - 2), name);
  }
  return false;
}

namespace {

// The entries of `dir_name` matching `mask`. With `details` every entry is looked at
// (size, time); without, only the kind is wanted, which readdir gives for free on the
// usual file systems: an entry is looked at only when its type is unknown or a link
// (a link counts as what it names, as stat sees it).
std::vector<DirEntry> ListMatching(const std::string& dir_name, std::string_view mask,
                                   bool details) {
  std::vector<DirEntry> out;
  const std::string dir = ResolveExistingPath(dir_name);   // whatever the case of its name
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!d) return out;
  std::string prefix = dir;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  while (dirent* e = ::readdir(d.get())) {
    std::string_view name(e->d_name);
    if (name == "." || name == ".." || !DosMaskMatch(mask, name)) continue;
    if (!details && (e->d_type == DT_REG || e->d_type == DT_DIR)) {
      out.push_back(DirEntry{std::string(name), e->d_type == DT_DIR, e->d_type == DT_REG});
      continue;
    }
    std::optional<PathInfo> info = StatPath(prefix + e->d_name);
    if (!info) continue;
    out.push_back(DirEntry{std::string(name), info->is_directory, info->is_regular,
                           details ? info->size : 0, details ? info->modified : 0});
  }
  return out;
}

}  // namespace

std::vector<DirEntry> ListDirectory(const std::string& dir_name, std::string_view mask) {
  return ListMatching(dir_name, mask, true);
}

std::vector<DirEntry> ListDirectoryKinds(const std::string& dir_name, std::string_view mask) {
  return ListMatching(dir_name, mask, false);
}

}  // namespace velmora
