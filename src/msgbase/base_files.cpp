// Listing the files of one message base.
#include "msgbase/base_files.h"

#include <array>

#include "core/fileio.h"
#include "msgbase/basespec.h"
#include "platform/dir_list.h"

namespace velmora {

namespace {

// The spec's format decides how files are found: JAM and Squish probe fixed extensions on the base
// path, while a *.MSG directory is listed and filtered by name. Names are compared by folding only
// A to Z, so the locale has no effect.
bool SameAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// "N.msg": a decimal number without a leading zero, then ".msg" in any case.
bool IsMessageFileName(std::string_view name) {
  // The first dot counts: "12.MSG" passes, but "1.2.msg" fails because ".2.msg" is compared with
  // ".msg". "012.msg" and ".msg" are refused here.
  const size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || name[0] == '0') return false;
  for (size_t i = 0; i < dot; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return SameAsciiCase(name.substr(dot), ".msg");
}

std::vector<std::string> MsgDirFiles(std::string dir) {
  // back() needs a non-empty string; MsgBaseOwnFiles returns before this call when the path is
  // empty.
  if (dir.back() != '/') dir += '/';
  std::vector<std::string> files;
  // The is_regular test keeps out a directory that happens to be named like a message.
  for (const DirEntry& e : ListDirectory(dir, "*.*"))
    if (e.is_regular && (IsMessageFileName(e.name) || SameAsciiCase(e.name, "lastread")))
      files.push_back(dir + e.name);
  return files;
}

// The path is a prefix, not a directory: "/fido/jam/test" is probed as "/fido/jam/test.jdt" and so
// on.
template <size_t N>
std::vector<std::string> Existing(const std::string& path, const std::array<const char*, N>& exts) {
  std::vector<std::string> files;
  for (const char* ext : exts)
    if (FileExists(path + ext)) files.push_back(path + ext);
  return files;
}

}  // namespace

std::vector<std::string> MsgBaseOwnFiles(std::string_view spec) {
  const std::string path = BaseSpecPath(spec);
  if (path.empty()) return {};
  switch (BaseSpecFormat(spec)) {
    case BaseFormat::kJam:
      return Existing(path, std::array{".jdt", ".jdx", ".jhr", ".jlr"});
    case BaseFormat::kSquish:
      return Existing(path, std::array{".sqd", ".sqi", ".sql"});
    case BaseFormat::kMsgDir:
      return MsgDirFiles(path);
    default:
      return {};
  }
}

}  // namespace velmora
