// Fuzz target: the stream loader of every registered type (the library's collections,
// string lists, views, controls, dialogs and menus, the program's menu bars and the
// setup items): one stored object read from the input, its 32-bit type number first;
// an object that loads is stored again and the stored form read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ui/resource.h"
#include "setup/setup_items.h"
#include "tv/base/object.h"
#include "tv/base/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const bool registered = (RegisterResourceTypes(), RegisterSetupStreamTypes(), true);
  (void)registered;
  TMemoryStream in(std::vector<uint8_t>(data, data + size));
  std::unique_ptr<TObject> obj(in.Get());
  if (obj && in.ok()) {
    TMemoryStream out;
    out.Put(obj.get());
    TMemoryStream back(out.Bytes());
    std::unique_ptr<TObject> again(back.Get());
  }
  return 0;
}
