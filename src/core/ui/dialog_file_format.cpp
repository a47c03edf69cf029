// Writing velmora.dlg: the count, the table of positions, the stored objects.
#include "core/ui/dialog_file_format.h"

#include "tv/base/stream.h"

namespace velmora {

// Each object is appended behind a zeroed table and its slot filled in afterwards, as its position
// depends on the sizes before it. On failure bytes stays untouched.
bool WriteDialogFile(const std::vector<const TObject*>& objects, std::vector<uint8_t>* bytes,
                     std::string* error) {
  size_t table_end = kDialogFileTableOffset + kDialogFileOffsetSize * objects.size();
  // 32767 objects end the table at exactly 65536 and pass here; 32768 are refused.
  if (objects.size() > 0xFFFF || table_end > kMaxDialogFileSize) {
    *error = "too many objects for the offset table";
    return false;
  }
  TMemoryStream s;
  s.Write16(static_cast<uint16_t>(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i) s.Write16(0);
  for (size_t i = 0; i < objects.size(); ++i) {
    int64_t pos = s.GetPos();
    s.Put(objects[i]);
    if (!s.ok()) {
      *error = "object " + std::to_string(i) + " cannot be stored";
      return false;
    }
    if (s.GetPos() > static_cast<int64_t>(kMaxDialogFileSize)) {
      *error = "object " + std::to_string(i) + " ends beyond 64 KiB";
      return false;
    }
    int64_t end = s.GetPos();
    // Slot 3 lies at 2 + 2 * 3 = 8. Without the seek back to end, the next object would overwrite
    // stored data.
    s.Seek(static_cast<int64_t>(kDialogFileTableOffset + kDialogFileOffsetSize * i));
    s.Write16(static_cast<uint16_t>(pos));
    s.Seek(end);
  }
  *bytes = s.Bytes();
  return true;
}

}  // namespace velmora
