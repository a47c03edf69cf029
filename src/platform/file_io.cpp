// The POSIX file door and the switch that lets tests replace it.
#include "platform/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {
namespace {

// Repeats a call while it is interrupted; turns -1 into -errno.
template <typename Call>
auto NoIntr(Call call) -> decltype(call()) {
  for (;;) {
    auto r = call();
    if (r != -1) return r;
    if (errno != EINTR) return -static_cast<decltype(r)>(errno);
  }
}

int RenameNoReplace(const char* from, const char* to) {
  int r = NoIntr([&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); });
  if (r != -EINVAL && r != -ENOSYS) return r;
  // File systems without RENAME_NOREPLACE: link() refuses an existing target just as
  // well; the old name goes only once the new one is in place.
  r = NoIntr([&] { return ::link(from, to); });
  if (r != 0) return r;
  return NoIntr([&] { return ::unlink(from); });
}

class PosixIo final : public FileIo {
 public:
  int Open(const char* path, int flags, unsigned mode) override {
    return NoIntr([&] { return ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode)); });
  }
  std::int64_t Read(int fd, void* buf, std::size_t count) override {
    return NoIntr([&] { return static_cast<std::int64_t>(::read(fd, buf, count)); });
  }
  std::int64_t Write(int fd, const void* buf, std::size_t count) override {
    return NoIntr([&] { return static_cast<std::int64_t>(::write(fd, buf, count)); });
  }
  std::int64_t Seek(int fd, std::int64_t offset, int whence) override {
    return NoIntr([&] { return static_cast<std::int64_t>(::lseek(fd, offset, whence)); });
  }
  int Close(int fd) override {
    // close() must not be repeated after EINTR: the descriptor is gone either way.
    return ::close(fd) == 0 || errno == EINTR ? 0 : -errno;
  }
  int Sync(int fd) override {
    return NoIntr([&] { return ::fsync(fd); });
  }
  int Truncate(int fd, std::int64_t size) override {
    return NoIntr([&] { return ::ftruncate(fd, size); });
  }
  std::int64_t Size(int fd) override {
    struct stat st {};
    int r = NoIntr([&] { return ::fstat(fd, &st); });
    return r < 0 ? r : static_cast<std::int64_t>(st.st_size);
  }
  int LockRange(int fd, bool lock, std::int64_t offset, std::int64_t length) override {
    struct flock fl {};
    fl.l_type = static_cast<short>(lock ? F_WRLCK : F_UNLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fl.l_pid = 0;   // must be 0 for open-file-description locks
    return NoIntr([&] { return ::fcntl(fd, F_OFD_SETLK, &fl); });
  }
  int Rename(const char* from, const char* to, bool no_replace) override {
    if (no_replace) return RenameNoReplace(from, to);
    return NoIntr([&] { return ::rename(from, to); });
  }
  int Unlink(const char* path) override {
    return NoIntr([&] { return ::unlink(path); });
  }
};

FileIo* g_current = nullptr;

}  // namespace

FileIo& PosixFileIo() {
  static PosixIo io;
  return io;
}

FileIo& CurrentFileIo() { return g_current != nullptr ? *g_current : PosixFileIo(); }

ScopedFileIo::ScopedFileIo(FileIo& io) : previous_(g_current) { g_current = &io; }

ScopedFileIo::~ScopedFileIo() { g_current = previous_; }

}  // namespace velmora
