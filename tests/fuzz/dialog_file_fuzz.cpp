// Fuzz target: the dialog file velmora.dlg from the input: its count and offset table
// (dialog_file_format.h) read, and every stored object loaded from its offset as
// LoadDialog loads it (which ends the run on damage; here the stream's error state is
// the end of that object), then stored again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ui/dialog_file_format.h"
#include "core/ui/resource.h"
#include "tv/base/object.h"
#include "tv/base/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const bool registered = (RegisterResourceTypes(), true);
  (void)registered;
  if (size < kDialogFileTableOffset) return 0;
  const size_t count = data[kDialogFileCountOffset] | (size_t{data[kDialogFileCountOffset + 1]} << 8);
  const std::vector<uint8_t> bytes(data, data + size);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kDialogFileTableOffset + i * kDialogFileOffsetSize;
    if (at + 1 >= size) break;
    const size_t offset = data[at] | (size_t{data[at + 1]} << 8);
    TMemoryStream s(bytes);
    s.Seek(static_cast<int64_t>(offset));
    if (!s.ok()) continue;
    std::unique_ptr<TObject> obj(s.Get());
    if (obj && s.ok()) {
      TMemoryStream out;
      out.Put(obj.get());
    }
  }
  return 0;
}
