// Fuzz target: the language file velmora.lng from the input, loaded as the resource
// layer loads it (one stored string list, type 52), and every string id fetched.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ui/resource.h"
#include "tv/base/stream.h"
#include "tv/base/stringlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const bool registered = (RegisterResourceTypes(), true);
  (void)registered;
  TMemoryStream in(std::vector<uint8_t>(data, data + size));
  std::unique_ptr<TStringList> strings(in.Get<TStringList>());
  if (strings) {
    for (int id = 0; id < 256; ++id) (void)strings->Get(static_cast<uint16_t>(id));
  }
  return 0;
}
