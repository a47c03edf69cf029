// SquishBase: the lastread file .sql, one 32-bit number per user at 4 * key. Each access
// opens and closes the file, so what other programs wrote is always seen.
#include "core/fileio.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "tv/base/byteorder.h"

namespace velmora {

int32_t SquishBase::ReadLastRead(int32_t key) {
  if (key < 0) return 0;
  const std::string name = files_.Name(".sql");
  const int64_t at = int64_t{key} * kSquishLastReadSize;
  if (GetFileSize(name) < at + static_cast<int64_t>(kSquishLastReadSize)) return 0;
  uint8_t b[kSquishLastReadSize] = {};
  if (ReadFileBlockAt(name, b, sizeof b, at) != 0) return 0;
  return static_cast<int32_t>(LoadLE32(b));
}

MsgBaseCode SquishBase::WriteLastRead(int32_t msg_num, int32_t key) {
  if (key < 0 || key > kSquishLastReadKeyMax) return last_error_ = kDosInvalidFunction;
  const std::string name = files_.Name(".sql");
  const int64_t end = (int64_t{key} + 1) * kSquishLastReadSize;
  int rc = 0;
  if (GetFileSize(name) < end) rc = ExtendFile(name, end);
  if (!rc) {
    uint8_t b[kSquishLastReadSize];
    StoreLE32(b, static_cast<uint32_t>(msg_num));
    rc = WriteFileBlockAt(name, b, sizeof b, end - static_cast<int64_t>(kSquishLastReadSize));
  }
  if (rc) last_error_ = files_.read_only() || IsWriteRefused(rc) ? kSquishReadOnly : rc;
  return rc ? last_error_ : 0;
}

}  // namespace velmora
