// TStream's typed reads and writes, the type registry, peer references and the memory
// and buffered file streams.
#include "tv/base/stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "tv/base/byteorder.h"

namespace velmora {

// ---- Registry ----------------------------------------------------------------------

namespace {

// Numbers, counted strings and objects become raw bytes here and go through the virtual Read and
// Write, which a byte vector or a buffered file carries out. Get and Put tie stored type numbers
// to load functions through one map, built on first use, so a type has to be registered before its
// objects pass. Peer references are collected while a PeerScope is open and filled in when Resolve
// runs after the members are loaded. Failures from either level land in one shared status, so a
// caller can run many operations and check once at the end.
std::map<uint32_t, StreamRec>& Registry() {
  static std::map<uint32_t, StreamRec> registry;
  return registry;
}

}  // namespace

bool RegisterType(uint32_t type, std::string_view name, StreamLoadFn load) {
  if (type == 0 || load == nullptr) return false;
  auto [it, added] = Registry().try_emplace(type, StreamRec{type, std::string(name), load});
  // try_emplace leaves an existing record alone, so a repeated registration keeps the first name
  // and succeeds only with the same load function.
  return added || it->second.load == load;
}

const StreamRec* FindStreamType(uint32_t type) {
  auto it = Registry().find(type);
  // Map nodes do not move, so this pointer stays valid while more types are registered.
  return it == Registry().end() ? nullptr : &it->second;
}

// ---- TStream -----------------------------------------------------------------------

void TStream::Error(int code, int32_t info) {
  if (status_ != stOk) return;
  status_ = code;
  error_info_ = info;
}

int64_t TStream::Remaining() {
  int64_t pos = GetPos();
  int64_t size = GetSize();
  // A position past the end gives 0, not a negative number; ReadBytes relies on that when it casts
  // the result to unsigned.
  if (!ok() || pos < 0 || size < pos) return 0;
  return size - pos;
}

uint8_t TStream::Read8() {
  uint8_t b = 0;
  Read(&b, 1);
  return b;
}

uint16_t TStream::Read16() {
  uint8_t b[2] = {};
  Read(b, 2);
  return LoadLE16(b);
}

uint32_t TStream::Read32() {
  uint8_t b[4] = {};
  Read(b, 4);
  return LoadLE32(b);
}

void TStream::Write8(uint8_t v) { Write(&v, 1); }

void TStream::Write16(uint16_t v) {
  uint8_t b[2];
  StoreLE16(b, v);
  Write(b, 2);
}

void TStream::Write32(uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  Write(b, 4);
}

std::string TStream::ReadBytes(size_t count) {
  if (!ok()) return {};
  // The length is compared before the string is allocated, so a damaged length cannot claim memory
  // the stream could never fill.
  if (static_cast<uint64_t>(Remaining()) < count) {
    Error(stReadError, kStreamInfoReadPastEnd);
    return {};
  }
  std::string s(count, '\0');
  Read(s.data(), count);
  if (!ok()) return {};
  return s;
}

std::string TStream::ReadStr() {
  uint8_t len = Read8();
  if (len == 0) return {};
  return ReadBytes(len);
}

void TStream::WriteStr(std::string_view s) {
  // Cutting first keeps the length byte and the bytes in step: a 300-byte text stores 255 and 255
  // bytes, where a bare cast would store 44.
  size_t len = std::min(s.size(), kMaxStreamString);
  Write8(static_cast<uint8_t>(len));
  Write(s.data(), len);
}

bool TStream::CheckCount(int64_t count, int64_t min_item_bytes) {
  if (!ok()) return false;
  int64_t left = Remaining();
  // Dividing avoids the overflow that multiplying a huge count could cause. With 20 bytes left and
  // 6 per item, 3 items pass and 4 are refused. A minimum of 0 leaves only the negative check.
  if (count < 0 || (min_item_bytes > 0 && count > left / min_item_bytes)) {
    Corrupt();
    return false;
  }
  return true;
}

TObject* TStream::Get() {
  uint32_t type = Read32();
  if (!ok() || type == 0) return nullptr;
  const StreamRec* rec = FindStreamType(type);
  if (rec == nullptr) {
    Error(stGetError, static_cast<int32_t>(type));
    return nullptr;
  }
  // Load functions call Get again for nested objects, so this bounds the recursion: 64 levels may
  // be open and the next one is refused.
  if (depth_ >= kMaxObjectDepth) {
    Error(stReadError, kStreamInfoTooDeep);
    return nullptr;
  }
  ++depth_;
  TObject* obj = rec->load(*this);
  --depth_;
  // The status is sticky, so a failure in a nested object also discards each object around it.
  if (!ok()) {
    delete obj;
    return nullptr;
  }
  return obj;
}

void TStream::Put(const TObject* obj) {
  if (!ok()) return;
  if (obj == nullptr) {
    Write32(0);
    return;
  }
  uint32_t type = obj->StreamType();
  // Checked before anything is written, so a refused object leaves no type number behind.
  if (type == 0 || FindStreamType(type) == nullptr) {
    Error(stPutError, static_cast<int32_t>(type));
    return;
  }
  Write32(type);
  obj->Store(*this);
}

void TStream::PutPeerRef(const TObject* peer) {
  uint32_t index = 0;
  if (peer != nullptr && peer_scope_ != nullptr) index = peer_scope_->group_.IndexOfPeer(peer);
  Write32(index);
}

void TStream::RecordPeerRef(std::function<bool(TObject*)> assign) {
  uint32_t index = Read32();
  // The index is read before the scope is looked at, so its four bytes are consumed even when the
  // reference is dropped.
  if (!ok() || index == 0 || peer_scope_ == nullptr) return;
  // The function holds the field's address, so the object being loaded must stay in place until
  // Resolve.
  peer_scope_->fixups_.push_back({index, std::move(assign)});
}

// ---- PeerScope ---------------------------------------------------------------------

PeerScope::PeerScope(TStream& s, const PeerIndex& group)
    : stream_(s), group_(group), outer_(s.peer_scope_) {
  s.peer_scope_ = this;
}

// Scopes must end in the reverse order of their creation, or the stream is left pointing at the
// wrong one.
PeerScope::~PeerScope() { stream_.peer_scope_ = outer_; }

void PeerScope::Resolve() {
  std::vector<Fixup> fixups;
  // Taking the list out first makes a second Resolve find nothing to do.
  fixups.swap(fixups_);
  if (!stream_.ok()) return;
  for (Fixup& f : fixups) {
    TObject* peer = group_.PeerAt(f.index);
    if (peer == nullptr || !f.assign(peer)) {
      stream_.Corrupt();
      return;
    }
  }
}

// ---- TMemoryStream -----------------------------------------------------------------

void TMemoryStream::Read(void* buf, size_t count) {
  auto* dst = static_cast<uint8_t*>(buf);
  if (!ok()) {
    std::memset(dst, 0, count);
    return;
  }
  size_t avail = pos_ < data_.size() ? data_.size() - pos_ : 0;
  size_t n = std::min(avail, count);
  if (n > 0) std::memcpy(dst, data_.data() + pos_, n);
  pos_ += n;
  if (n < count) {
    std::memset(dst + n, 0, count - n);
    Error(stReadError, kStreamInfoReadPastEnd);
  }
}

void TMemoryStream::Write(const void* buf, size_t count) {
  if (!ok() || count == 0) return;
  // Growth fills with zeros: writing 3 bytes at position 12 of 10 bytes gives 15, with bytes 10
  // and 11 zero.
  if (data_.size() < pos_ + count) data_.resize(pos_ + count);
  std::memcpy(data_.data() + pos_, buf, count);
  pos_ += count;
}

void TMemoryStream::Seek(int64_t pos) {
  if (!ok()) return;
  if (pos < 0) {
    Error(stError, 0);
    return;
  }
  pos_ = static_cast<size_t>(pos);
}

void TMemoryStream::Truncate() {
  if (!ok()) return;
  // The minimum keeps a position past the end from growing the data.
  data_.resize(std::min(pos_, data_.size()));
}

// ---- TBufStream --------------------------------------------------------------------

namespace {

int OpenFlags(uint16_t mode) {
  if ((mode & 0xFF00) == stCreate) return O_RDWR | O_CREAT | O_TRUNC;
  if ((mode & 0xFF00) != 0x3D00) return -1;
  // Only the two low bits choose the access, so 3D40h gives 0 and opens read-only.
  switch (mode & 0x03) {
    case 0: return O_RDONLY;
    case 1: return O_WRONLY;
    case 2: return O_RDWR;
    default: return -1;
  }
}

// DOS tells a missing directory (3) from a missing file (2); Linux says ENOENT for both.
bool ParentMissing(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  auto info = StatPath(path.substr(0, slash));
  return !info || !info->is_directory;
}

}  // namespace

TBufStream::TBufStream(const std::string& path, uint16_t mode, size_t buf_size)
    : buf_(buf_size) {
  int flags = OpenFlags(mode);
  if (flags < 0) {
    Error(stInitError, kStreamInfoInvalidAccess);
    return;
  }
  std::string name = ResolveExistingPath(path);
  int fd = CurrentFileIo().Open(name.c_str(), flags, 0666);
  if (fd < 0) {
    if (fd == -ENOENT && ParentMissing(name)) Error(stInitError, kDosPathNotFound);
    else Fail(stInitError, fd);
    return;
  }
  fd_ = fd;
  int64_t size = CurrentFileIo().Size(fd_);
  if (size < 0) Fail(stInitError, size);
  else file_size_ = size;
}

TBufStream::~TBufStream() {
  if (fd_ < 0) return;
  Flush();
  (void)CurrentFileIo().Close(fd_);
}

void TBufStream::Fail(int code, int64_t negated_errno) {
  // The file calls return errno negated, so the sign is turned back before the translation.
  Error(code, DosErrorFromErrno(static_cast<int>(-negated_errno)));
}

bool TBufStream::ReadAt(int64_t off, uint8_t* dst, size_t count, size_t* got) {
  *got = 0;
  FileIo& io = CurrentFileIo();
  int64_t r = io.Seek(fd_, off, SEEK_SET);
  while (r >= 0 && *got < count) {
    r = io.Read(fd_, dst + *got, count - *got);
    // End of file is not an error here; the caller sees it from a got smaller than count.
    if (r == 0) break;
    if (r > 0) *got += static_cast<size_t>(r);
  }
  if (r < 0) {
    Fail(stReadError, r);
    return false;
  }
  return true;
}

bool TBufStream::WriteAt(int64_t off, const uint8_t* src, size_t count) {
  FileIo& io = CurrentFileIo();
  int64_t r = io.Seek(fd_, off, SEEK_SET);
  size_t done = 0;
  while (r >= 0 && done < count) {
    r = io.Write(fd_, src + done, count - done);
    // Without this exit, a write that makes no progress would loop forever.
    if (r == 0) {
      Error(stWriteError, kStreamInfoWriteFault);
      return false;
    }
    if (r > 0) done += static_cast<size_t>(r);
  }
  if (r < 0) {
    Fail(stWriteError, r);
    return false;
  }
  file_size_ = std::max(file_size_, off + static_cast<int64_t>(count));
  return true;
}

void TBufStream::DropBuffer() {
  // An empty buffer placed at the position fails InBuffer, yet lets Write start filling it there.
  // Unwritten bytes are forgotten, so callers flush first.
  buf_off_ = pos_;
  buf_len_ = 0;
  dirty_ = false;
}

void TBufStream::Flush() {
  if (fd_ < 0 || !dirty_) return;
  // Cleared before the write, so a failed one is not tried again by a later Flush or the
  // destructor.
  dirty_ = false;
  if (ok()) WriteAt(buf_off_, buf_.data(), static_cast<size_t>(buf_len_));
}

void TBufStream::FillBuffer() {
  Flush();
  DropBuffer();
  if (!ok()) return;
  size_t got = 0;
  if (ReadAt(pos_, buf_.data(), buf_.size(), &got)) buf_len_ = static_cast<int64_t>(got);
}

void TBufStream::Read(void* buf, size_t count) {
  auto* dst = static_cast<uint8_t*>(buf);
  size_t done = 0;
  if (fd_ < 0) Error(stError, kDosInvalidHandle);
  while (ok() && done < count) {
    if (!InBuffer()) {
      if (buf_.empty() || count - done >= buf_.size()) {
        // A large read bypasses the buffer.
        Flush();
        size_t got = 0;
        if (!ReadAt(pos_, dst + done, count - done, &got)) break;
        done += got;
        pos_ += static_cast<int64_t>(got);
        if (done < count) Error(stReadError, kStreamInfoReadPastEnd);
        break;
      }
      FillBuffer();
      if (ok() && buf_len_ == 0) Error(stReadError, kStreamInfoReadPastEnd);
      if (!ok()) break;
    }
    // With the buffer at 4096 holding 100 bytes and the position at 4150, 46 bytes can be copied,
    // starting at index 54.
    size_t n = std::min(count - done, static_cast<size_t>(buf_off_ + buf_len_ - pos_));
    std::memcpy(dst + done, buf_.data() + (pos_ - buf_off_), n);
    done += n;
    pos_ += static_cast<int64_t>(n);
  }
  if (done < count) std::memset(dst + done, 0, count - done);
}

void TBufStream::Write(const void* buf, size_t count) {
  if (fd_ < 0) Error(stError, kDosInvalidHandle);
  const auto* src = static_cast<const uint8_t*>(buf);
  size_t done = 0;
  while (ok() && done < count) {
    // The position may sit right after the valid bytes, which appends, but not beyond them: a gap
    // would flush stale buffer bytes to the file.
    bool fits_here = pos_ >= buf_off_ && pos_ <= buf_off_ + buf_len_ &&
                     pos_ - buf_off_ < static_cast<int64_t>(buf_.size());
    if (!fits_here) {
      Flush();
      DropBuffer();
      if (buf_.empty() || count - done >= buf_.size()) {
        // A large write bypasses the buffer.
        if (WriteAt(pos_, src + done, count - done)) pos_ += static_cast<int64_t>(count - done);
        return;
      }
    }
    size_t room = buf_.size() - static_cast<size_t>(pos_ - buf_off_);
    size_t n = std::min(count - done, room);
    std::memcpy(buf_.data() + (pos_ - buf_off_), src + done, n);
    done += n;
    pos_ += static_cast<int64_t>(n);
    buf_len_ = std::max(buf_len_, pos_ - buf_off_);
    dirty_ = true;
  }
}

int64_t TBufStream::GetSize() {
  if (!ok() || fd_ < 0) return -1;
  // Unwritten bytes count too: a 100-byte file with 20 dirty bytes at offset 90 reports 110.
  return dirty_ ? std::max(file_size_, buf_off_ + buf_len_) : file_size_;
}

void TBufStream::Seek(int64_t pos) {
  if (!ok()) return;
  if (pos < 0 || fd_ < 0) {
    Error(stError, fd_ < 0 ? kDosInvalidHandle : kDosSeekError);
    return;
  }
  pos_ = pos;
}

void TBufStream::Truncate() {
  if (!ok() || fd_ < 0) return;
  // Buffered bytes below the cut must be in the file before it is shortened.
  Flush();
  if (!ok()) return;
  int r = CurrentFileIo().Truncate(fd_, pos_);
  if (r < 0) {
    Fail(stWriteError, r);
    return;
  }
  file_size_ = pos_;
  // The buffer may still hold bytes from beyond the cut.
  DropBuffer();
}

}  // namespace velmora
