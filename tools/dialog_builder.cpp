// velmora_dlgb OUTPUT: builds every object of velmora.dlg with the program's classes
// (resources/dialogs/) and stores them behind the table of their 16-bit positions. The
// build stops (exit code 1, no output left) when an object cannot be stored or the file
// would not fit the 64 KiB that 16-bit positions reach.
#include <cstdio>
#include <fstream>
#include <memory>

#include "dialogs/stored_objects.h"
#include "core/ui/resource.h"
#include "tv/stream.h"

namespace {

constexpr size_t kMaxDialogFile = 0x10000;

// The whole file in memory: count, offsets, objects.
bool BuildDialogFile(velmora::TMemoryStream& s) {
  using velmora::dialogs::kStoredObjectCount;
  using velmora::dialogs::kStoredObjects;
  s.Write16(static_cast<uint16_t>(kStoredObjectCount));
  for (int i = 0; i < kStoredObjectCount; ++i) s.Write16(0);
  for (int i = 0; i < kStoredObjectCount; ++i) {
    const auto& entry = kStoredObjects[i];
    int64_t pos = s.GetPos();
    if (entry.number != i || pos >= static_cast<int64_t>(kMaxDialogFile)) {
      std::fprintf(stderr, "object %d (%s): %s\n", i, entry.role,
                   entry.number != i ? "stands at the wrong place" : "starts beyond 64 KiB");
      return false;
    }
    std::unique_ptr<velmora::TObject> obj(entry.build());
    s.Put(obj.get());
    if (!s.ok()) {
      std::fprintf(stderr, "object %d (%s) cannot be stored\n", i, entry.role);
      return false;
    }
    int64_t end = s.GetPos();
    s.Seek(2 + 2 * i);
    s.Write16(static_cast<uint16_t>(pos));
    s.Seek(end);
  }
  if (s.Bytes().size() > kMaxDialogFile) {
    std::fprintf(stderr, "velmora.dlg would be %zu bytes, more than 64 KiB\n", s.Bytes().size());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: velmora_dlgb OUTPUT\n", stderr);
    return 2;
  }
  velmora::RegisterResourceTypes();
  velmora::TMemoryStream s;
  if (!BuildDialogFile(s)) return 1;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(s.Bytes().data()),
            static_cast<std::streamsize>(s.Bytes().size()));
  out.close();
  if (!out) {
    std::remove(argv[1]);
    std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
