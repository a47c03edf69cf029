// The one door through which every file transfer of the program passes. The real door
// calls POSIX; tests put a fault-injecting door in its place (fault_io.h) to make the
// Nth read, write or open fail and then check what the caller left behind.
//
//   ScopedFileIo use(faulty);         // every file operation now goes through `faulty`
//   std::int64_t n = CurrentFileIo().Read(fd, buf, size);   // bytes, or -errno
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Every call returns its result, or the negated errno on failure. An interrupted call
// (EINTR) is repeated inside and never reported.
class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual int Open(const char* path, int flags, unsigned mode) = 0;   // fd
  virtual std::int64_t Read(int fd, void* buf, std::size_t count) = 0;
  virtual std::int64_t Write(int fd, const void* buf, std::size_t count) = 0;
  virtual std::int64_t Seek(int fd, std::int64_t offset, int whence) = 0;  // new pos
  virtual int Close(int fd) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Truncate(int fd, std::int64_t size) = 0;
  virtual std::int64_t Size(int fd) = 0;
  // An open-file-description region lock (F_OFD_SETLK, never waiting): exclusive when
  // `lock`, released otherwise. Contention answers -EAGAIN or -EACCES.
  virtual int LockRange(int fd, bool lock, std::int64_t offset, std::int64_t length) = 0;
  // With `no_replace` an existing `to` is never replaced (the call fails with -EEXIST).
  virtual int Rename(const char* from, const char* to, bool no_replace) = 0;
  virtual int Unlink(const char* path) = 0;
};

// The real POSIX door.
FileIo& PosixFileIo();

// The door in use now (the POSIX one unless a ScopedFileIo is alive).
FileIo& CurrentFileIo();

// Installs another door for its lifetime and restores the previous one afterwards.
class ScopedFileIo {
 public:
  explicit ScopedFileIo(FileIo& io);
  ~ScopedFileIo();
  ScopedFileIo(const ScopedFileIo&) = delete;
  ScopedFileIo& operator=(const ScopedFileIo&) = delete;

 private:
  FileIo* previous_;
};

}  // namespace velmora
