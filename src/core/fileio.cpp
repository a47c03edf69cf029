// The file record: opens with the retry rule, block transfers, positions.
#include "core/fileio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/file_io.h"
#include "platform/paths.h"

namespace velmora {
namespace {

// The retry rule: an attempt that answers access denied is made again at once, at most
// kIoRetries times in all; any other answer ends the loop. LastIoError gets the last
// answer. `attempt` returns a DOS code.
template <typename Attempt>
bool WithRetries(Attempt attempt) {
  // Starting from access denied lets the loop make its first attempt.
  int error = kDosAccessDenied;
  for (int count = kIoRetries; count > 0 && error == kDosAccessDenied; --count) {
    error = attempt();
  }
  LastIoError = error;
  return error == kDosOk;
}

int DosCode(std::int64_t result) {
  // A negative result is a negated errno. Zero and above are real answers, such as a descriptor or
  // a byte count.
  return result < 0 ? DosErrorFromErrno(static_cast<int>(-result)) : kDosOk;
}

int AccessFlags(OpenMode mode) {
  // The low three bits hold the access; masking drops the sharing bits, so 0x40 gives 0 and both
  // 0x42 and 0x02 give 2.
  switch (static_cast<int>(mode) & 0x07) {
    case 0: return O_RDONLY;
    case 1: return O_WRONLY;
    default: return O_RDWR;
  }
}

// Bytes of `count` records, false when that does not fit a size_t.
bool RecordBytes(std::size_t count, std::uint32_t record_size, std::size_t* bytes) {
  // The zero test must come before the division, and dividing the limit checks the product without
  // overflowing it.
  if (record_size == 0 || count > std::numeric_limits<std::size_t>::max() / record_size) {
    return false;
  }
  *bytes = count * record_size;
  return true;
}

}  // namespace

FileRecord::~FileRecord() { Release(); }

// The source is left with -1, so its destructor does not close the descriptor that moved here.
FileRecord::FileRecord(FileRecord&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      record_size_(other.record_size_),
      name_(std::move(other.name_)) {}

FileRecord& FileRecord::operator=(FileRecord&& other) noexcept {
  // Without this test, a move onto itself would close the file it is meant to keep.
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    record_size_ = other.record_size_;
    name_ = std::move(other.name_);
  }
  return *this;
}

void FileRecord::Release() {
  // The field is set to -1 as the descriptor is handed over, so no later call closes it again. The
  // result is dropped and LastIoError stays as it was.
  if (fd_ >= 0) (void)CurrentFileIo().Close(std::exchange(fd_, -1));
}

bool FileRecord::AssignChecked(std::string_view name) {
  Release();
  name_ = NativePath(name);
  LastIoError = kDosOk;
  return true;
}

bool FileRecord::OpenWith(int flags, std::uint32_t record_size) {
  // Any file held so far is closed first, so a failed open leaves the record closed.
  Release();
  if (record_size == 0) {
    LastIoError = kDosInvalidAccess;
    return false;
  }
  record_size_ = record_size;
  const std::string path = ResolveExistingPath(name_);
  const int fd = CurrentFileIo().Open(path.c_str(), flags, 0666);
  const int error = DosCode(fd);
  if (error == kDosOk) fd_ = fd;
  LastIoError = error;
  return error == kDosOk;
}

bool FileRecord::RetryReset(OpenMode mode, std::uint32_t record_size) {
  bool ok = false;
  // OpenWith leaves its code in LastIoError, and the lambda hands that back so the loop can decide
  // whether to try again.
  WithRetries([&] {
    ok = OpenWith(AccessFlags(mode), record_size);
    return LastIoError;
  });
  return ok;
}

bool FileRecord::OpenOrCreate(std::uint32_t record_size) {
  return OpenWith(O_RDWR | O_CREAT, record_size);
}

bool FileRecord::Rewrite(std::uint32_t record_size) {
  return OpenWith(O_RDWR | O_CREAT | O_TRUNC, record_size);
}

bool FileRecord::RetryBlockRead(void* dest, std::size_t count, std::size_t* got) {
  std::size_t wanted = 0;
  std::size_t done = 0;
  if (got != nullptr) *got = 0;
  if (!RecordBytes(count, record_size_, &wanted)) {
    LastIoError = kDosInvalidFunction;
    return false;
  }
  auto* out = static_cast<unsigned char*>(dest);
  // The byte count lives outside the lambda, so a retry goes on after the bytes already read
  // instead of starting over.
  const bool ok = WithRetries([&] {
    while (done < wanted) {
      const std::int64_t n = CurrentFileIo().Read(fd_, out + done, wanted - done);
      if (n < 0) return DosCode(n);
      if (n == 0) break;   // end of file
      done += static_cast<std::size_t>(n);
    }
    return kDosOk;
  });
  // Set on failure too, with partial records left out: 400 bytes of 187-byte records count as 2.
  if (got != nullptr) *got = done / record_size_;
  return ok;
}

bool FileRecord::RetryBlockWrite(const void* src, std::size_t count) {
  std::size_t wanted = 0;
  std::size_t done = 0;
  if (!RecordBytes(count, record_size_, &wanted)) {
    LastIoError = kDosInvalidFunction;
    return false;
  }
  const auto* in = static_cast<const unsigned char*>(src);
  return WithRetries([&] {
    while (done < wanted) {
      const std::int64_t n = CurrentFileIo().Write(fd_, in + done, wanted - done);
      if (n < 0) return DosCode(n);
      // A write that takes nothing would keep this loop running for ever, so it ends as a full
      // disk.
      if (n == 0) return kDosDiskFull;
      done += static_cast<std::size_t>(n);
    }
    return kDosOk;
  });
}

bool FileRecord::SeekChecked(std::int64_t record) {
  // The limit keeps the byte offset within 64 bits. The divisor is never 0, because it starts at 1
  // and OpenWith refuses 0.
  if (record < 0 || record > std::numeric_limits<std::int64_t>::max() / record_size_) {
    return false;
  }
  return CurrentFileIo().Seek(fd_, record * record_size_, SEEK_SET) >= 0;
}

std::int64_t FileRecord::Size() {
  const std::int64_t bytes = CurrentFileIo().Size(fd_);
  LastIoError = DosCode(bytes);
  return bytes < 0 ? -1 : bytes / record_size_;
}

std::int64_t FileRecord::Pos() {
  const std::int64_t bytes = CurrentFileIo().Seek(fd_, 0, SEEK_CUR);
  LastIoError = DosCode(bytes);
  return bytes < 0 ? -1 : bytes / record_size_;
}

bool FileRecord::TruncateChecked() {
  const std::int64_t at = CurrentFileIo().Seek(fd_, 0, SEEK_CUR);
  // The cut is made at the exact byte, not at a record boundary. If the position cannot be read,
  // that error is reported and nothing is cut.
  LastIoError = DosCode(at < 0 ? at : CurrentFileIo().Truncate(fd_, at));
  return LastIoError == kDosOk;
}

bool FileRecord::Sync() {
  LastIoError = DosCode(CurrentFileIo().Sync(fd_));
  return LastIoError == kDosOk;
}

bool FileRecord::StillNamed() const {
  const std::optional<FileIdentity> held = IdentityOfDescriptor(fd_);
  // Compares the open file with whatever the name finds now. Testing the held identity first stops
  // two failed lookups from counting as equal.
  return held && IdentityOfPath(ResolveExistingPath(name_)) == held;
}

bool FileRecord::Close() {
  if (fd_ < 0) return true;
  // The record counts as closed even when this fails, so a second call returns true.
  LastIoError = DosCode(CurrentFileIo().Close(std::exchange(fd_, -1)));
  return LastIoError == kDosOk;
}

}  // namespace velmora
