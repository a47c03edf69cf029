// The buffered file; see bufferedfile.h.
#include "core/bufferedfile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velmora {

std::unique_ptr<BufferedFile> BufferedFile::Create(int32_t buf_size) {
  if (buf_size <= 0) return nullptr;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(buf_size)]);
  if (!buffer) return nullptr;
  return std::unique_ptr<BufferedFile>(new BufferedFile(std::move(buffer), buf_size));
}

BufferedFile::BufferedFile(std::unique_ptr<uint8_t[]> buffer, int32_t buf_size)
    : buffer_(std::move(buffer)), buf_size_(buf_size) {}

BufferedFile::~BufferedFile() {
  if (is_open_) (void)Close();
}

bool BufferedFile::Open(std::string_view name, OpenMode mode) {
  LastIoError = kDosOk;
  bool ok = true;
  if (is_open_) ok = Close();
  if (ok && !FileExists(name)) ok = WriteFileBlock(name, nullptr, 0) == kDosOk;
  if (ok) {
    ok = file_.AssignChecked(name) && file_.RetryReset(mode, 1);
    is_open_ = ok;
    position_ = buf_start_ = bytes_in_buf_ = 0;
    dirty_ = false;
    file_size_ = std::max<int64_t>(0, Size());
  }
  return ok;
}

bool BufferedFile::Close() {
  LastIoError = kDosOk;
  bool ok = true;
  if (dirty_) ok = Flush();
  if (ok) {
    ok = file_.Close();
    is_open_ = file_.is_open();
  }
  return ok;
}

bool BufferedFile::Seek(int64_t new_pos) {
  if (new_pos < 0) return false;
  bool ok = is_open_;
  if (new_pos >= buf_start_ && new_pos < buf_start_ + bytes_in_buf_) {
    position_ = new_pos;
  } else if (new_pos >= buf_start_ && new_pos < buf_start_ + buf_size_ - 1 &&
             new_pos >= file_size_ && WindowHoldsEnd()) {
    // At or past the end of the file, still inside the window: nothing to load. The
    // bytes in between exist nowhere yet; a write here zero-fills them first.
    position_ = new_pos;
  } else {
    if (dirty_ && bytes_in_buf_ > 0 && !Flush()) return false;
    buf_start_ = position_ = new_pos;
    bytes_in_buf_ = 0;
  }
  return ok;
}

bool BufferedFile::Flush() {
  LastIoError = kDosOk;
  bool ok = file_.SeekChecked(buf_start_) &&
            file_.RetryBlockWrite(buffer_.get(), static_cast<size_t>(bytes_in_buf_));
  if (ok) {
    file_size_ = std::max(file_size_, buf_start_ + bytes_in_buf_);
    dirty_ = false;
  }
  return ok;
}

bool BufferedFile::Fill() {
  LastIoError = kDosOk;
  if (dirty_ && !Flush()) return false;
  if (!file_.SeekChecked(buf_start_)) return false;
  // The platform's size now (another program may have grown the file). A size that
  // cannot be had is a failed fill (LastIoError tells why), never the end of the file.
  const int64_t size = file_.Size();
  if (size < 0) return false;
  if (size <= buf_start_) {
    bytes_in_buf_ = 0;  // the window lies past the end of the file
    return true;
  }
  size_t got = 0;
  bool ok = file_.RetryBlockRead(buffer_.get(), static_cast<size_t>(buf_size_), &got);
  bytes_in_buf_ = static_cast<int64_t>(got);
  return ok;
}

bool BufferedFile::Read(void* dest, size_t count, size_t& got) {
  LastIoError = kDosOk;
  got = 0;
  bool ok = Seek(position_);
  auto* out = static_cast<uint8_t*>(dest);
  while (got < count && ok) {
    if (bytes_in_buf_ == 0) {
      if (!Fill()) return false;
      if (bytes_in_buf_ == 0) break;  // nothing there: the end of the file
    }
    int64_t offset = position_ - buf_start_;
    int64_t n = std::min<int64_t>(static_cast<int64_t>(count - got),
                                  std::max<int64_t>(0, bytes_in_buf_ - offset));
    std::memcpy(out + got, buffer_.get() + offset, static_cast<size_t>(n));
    got += static_cast<size_t>(n);
    ok = Seek(position_ + n);
    if (file_size_ <= position_) break;
  }
  return ok;
}

void BufferedFile::GrowForAppend(int64_t n) {
  int64_t offset = position_ - buf_start_;
  int64_t end = std::min(offset + n, buf_size_);
  if (end <= bytes_in_buf_) return;
  if (offset > bytes_in_buf_)
    std::memset(buffer_.get() + bytes_in_buf_, 0, static_cast<size_t>(offset - bytes_in_buf_));
  bytes_in_buf_ = end;
}

bool BufferedFile::Write(const void* src, size_t count) {
  const auto* in = static_cast<const uint8_t*>(src);
  size_t done = 0;
  bool ok = is_open_;
  bool at_end = false;  // the last fill found nothing: the file ends here
  while (done < count && ok) {
    int64_t n = static_cast<int64_t>(count - done);
    if (at_end || position_ >= file_size_) GrowForAppend(n);
    int64_t offset = position_ - buf_start_;
    n = std::min(n, std::max<int64_t>(0, bytes_in_buf_ - offset));
    if (n > 0) {
      std::memcpy(buffer_.get() + offset, in + done, static_cast<size_t>(n));
      done += static_cast<size_t>(n);
      dirty_ = true;
    }
    ok = Seek(position_ + n);
    at_end = false;
    if (ok && bytes_in_buf_ == 0) {
      // The position left the window. When the rest of the data covers a whole window
      // there is nothing to read; otherwise the window must be loaded first.
      if (static_cast<int64_t>(count - done) < buf_size_) {
        ok = Fill();
        at_end = bytes_in_buf_ == 0;
      } else {
        bytes_in_buf_ = buf_size_;
      }
    }
  }
  return ok;
}

int64_t BufferedFile::Size() {
  int saved = LastIoError;
  int64_t size = file_.is_open() ? file_.Size() : -1;
  LastIoError = saved;
  return size;
}

}  // namespace velmora
