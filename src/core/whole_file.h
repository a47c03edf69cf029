// Reading a whole file that comes from outside (an archive, an unpacked text, the help
// file) in one piece: only a regular file, only up to a size the caller allows, and, when
// asked, never through a symbolic link.
//
//   std::string bytes;
//   if (!ReadWholeFile(path, 64 << 20, /*followLinks=*/false, bytes)) ...;   // refused
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The file's bytes into out; false for a missing file, a link (unless followLinks),
// anything but a regular file, one larger than maxBytes, or a failed read.
[[nodiscard]] bool ReadWholeFile(const std::string& path, int64_t maxBytes, bool followLinks,
                                 std::string& out);

}  // namespace velmora
