// The layout of velmora.dlg, the file of stored dialogs, menu bars and the status line,
// and its writer (the build's dialog builder uses it; LoadDialog reads the same layout).
//
//   offset        size         meaning (little-endian)
//   0             2            Count: number of stored objects
//   2             2 * Count    Offsets[i]: file position of object i
//   Offsets[i]    ...          object i as the stream stores one: its 32-bit registered
//                              type number, then the object's own fields
// Every object must start within the first 64 KiB, since the positions are 16-bit; the
// writer keeps the whole file within 64 KiB.
//
//   std::vector<uint8_t> bytes;
//   std::string error;
//   if (!WriteDialogFile(objects, &bytes, &error)) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tv/base/object.h"

namespace velmora {

inline constexpr size_t kDialogFileCountOffset = 0;
inline constexpr size_t kDialogFileTableOffset = 2;
inline constexpr size_t kDialogFileOffsetSize = 2;
// The largest file the 16-bit positions can address.
inline constexpr size_t kMaxDialogFileSize = 0x10000;

// Stores the objects in order behind the offset table. False, with the reason in
// `error`, when an object cannot be stored (a type that is not registered) or the file
// would pass kMaxDialogFileSize.
[[nodiscard]] bool WriteDialogFile(const std::vector<const TObject*>& objects,
                                   std::vector<uint8_t>* bytes, std::string* error);

}  // namespace velmora
