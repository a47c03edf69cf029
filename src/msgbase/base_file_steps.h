// The file steps every format's open files are made of: a shared open that falls back to
// reading only, positioned reads and writes, the size, and making a missing file. Each
// returns 0 or the DOS code of the failing step (the file layer's LastIoError).
//
//   bool read_only = false;
//   if (int rc = OpenSharedFile(&f, base + ".sqd", &read_only)) return rc;
//   std::vector<uint8_t> b;
//   if (int rc = ReadFileAt(f, offset, 28, &b)) return rc;   // b.size() < 28 at the end
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/fileio.h"

namespace velmora {

// Opens an existing file for shared reading and writing; when writing is refused
// (access denied, read-only file system) it is opened for reading only and *read_only
// is set. Any other failure is returned.
[[nodiscard]] int OpenSharedFile(FileRecord* f, const std::string& name, bool* read_only);
// Up to `len` bytes from `offset`; fewer at the end of the file.
[[nodiscard]] int ReadFileAt(FileRecord& f, uint64_t offset, size_t len,
                             std::vector<uint8_t>* out);
[[nodiscard]] int WriteFileAt(FileRecord& f, uint64_t offset, std::span<const uint8_t> bytes);
[[nodiscard]] int FileSizeOf(FileRecord& f, uint64_t* size);
// Creates `name` holding `content` when it does not exist; an existing file (also one
// another program made a moment ago) is kept as it is.
[[nodiscard]] int CreateFileIfAbsent(const std::string& name, std::span<const uint8_t> content);

}  // namespace velmora
