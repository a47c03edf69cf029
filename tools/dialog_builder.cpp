// velmora_dlgb OUTPUT: builds every object of velmora.dlg with the program's classes
// (resources/dialogs/) and stores them behind the table of their 16-bit positions
// (core/ui/dialog_file_format.h). The build stops (exit code 1, no output left) when an
// object stands at the wrong number, cannot be stored, or the file would pass 64 KiB.
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "core/ui/dialog_file_format.h"
#include "core/ui/resource.h"
#include "dialogs/stored_objects.h"
#include "setup/dialogs/setup_dialog_types.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: velmora_dlgb OUTPUT\n", stderr);
    return 2;
  }
  velmora::RegisterResourceTypes();
  if (!velmora::RegisterSetupDialogTypes()) {
    std::fputs("the setup dialogs' stream types could not be registered\n", stderr);
    return 1;
  }
  using velmora::dialogs::kStoredObjects;
  std::vector<std::unique_ptr<velmora::TObject>> owned;
  std::vector<const velmora::TObject*> objects;
  for (int i = 0; i < velmora::dialogs::kStoredObjectCount; ++i) {
    if (kStoredObjects[i].number != i) {
      std::fprintf(stderr, "object %d (%s) stands at the wrong place\n", i,
                   kStoredObjects[i].role);
      return 1;
    }
    owned.emplace_back(kStoredObjects[i].build());
    objects.push_back(owned.back().get());
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!velmora::WriteDialogFile(objects, &bytes, &error)) {
    std::fprintf(stderr, "velmora.dlg: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::remove(argv[1]);
    std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
