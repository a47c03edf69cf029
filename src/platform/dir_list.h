// Directory listings filtered by DOS-style masks ("*.MSG", "*.*", "AUTOSAVE.?").
//
//   for (const DirEntry& e : ListDirectory("/fido/netmail", "*.msg")) ...
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// True when `name` matches `mask`: '*' stands for any run of characters, '?' for one,
// letters match without regard to ASCII case. A mask ending in ".*" also matches a name
// without that dot, so "*.*" matches every name and "README.*" matches README.
bool DosMaskMatch(std::string_view mask, std::string_view name);

struct DirEntry {
  std::string name;        // the name within the directory
  bool is_directory = false;
  bool is_regular = false;
  std::int64_t size = 0;
  std::time_t modified = 0;
};

// The entries of `dir` whose names match `mask`, in directory order, without "." and
// "..". The directory is found whatever the case of its name ('\' counts as '/').
// Entries that vanish while the list is made are left out; an unreadable
// directory gives an empty list.
std::vector<DirEntry> ListDirectory(const std::string& dir, std::string_view mask);

// The same entries with their kind only (size and modified left 0), for scans of large
// directories: no entry is looked at one by one unless readdir cannot tell its kind.
std::vector<DirEntry> ListDirectoryKinds(const std::string& dir, std::string_view mask);

}  // namespace velmora
