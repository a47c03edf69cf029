// A file door for tests that passes every call to another door but makes chosen calls
// fail with a chosen errno, and counts the calls of each kind.
//
//   FaultInjectingIo faulty;
//   faulty.FailCalls(IoOp::kRead, 1, 3, EACCES);   // reads 1 to 3 fail, the 4th works
//   ScopedFileIo use(faulty);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/file_io.h"

namespace velmora {

enum class IoOp : std::uint8_t {
  kOpen, kRead, kWrite, kSeek, kClose, kSync, kTruncate, kSize, kLock, kRename, kUnlink,
  kCount
};

class FaultInjectingIo final : public FileIo {
 public:
  explicit FaultInjectingIo(FileIo& inner = PosixFileIo()) : inner_(inner) {}

  // Calls of `op` numbered `first` (counting from 1) to first + times - 1 fail with
  // -err instead of being made; `times` < 0 fails every call from `first` on. A failed
  // close still closes the descriptor, so no test leaks one.
  void FailCalls(IoOp op, int first, int times, int err);
  // The same, counted from the next call of `op`.
  void FailNext(IoOp op, int times, int err) { FailCalls(op, Calls(op) + 1, times, err); }
  void ClearFaults();

  // Calls of `op` so far, failed ones included.
  int Calls(IoOp op) const { return slot(op).calls; }
  int Failures(IoOp op) const { return slot(op).failures; }

  int Open(const char* path, int flags, unsigned mode) override;
  std::int64_t Read(int fd, void* buf, std::size_t count) override;
  std::int64_t Write(int fd, const void* buf, std::size_t count) override;
  std::int64_t Seek(int fd, std::int64_t offset, int whence) override;
  int Close(int fd) override;
  int Sync(int fd) override;
  int Truncate(int fd, std::int64_t size) override;
  std::int64_t Size(int fd) override;
  int LockRange(int fd, bool lock, std::int64_t offset, std::int64_t length) override;
  int Rename(const char* from, const char* to, bool no_replace) override;
  int Unlink(const char* path) override;

 private:
  struct Slot {
    int calls = 0;
    int failures = 0;
    int first = 0;   // 0: no fault planned
    int times = 0;
    int err = 0;
  };
  const Slot& slot(IoOp op) const { return slots_[static_cast<std::size_t>(op)]; }
  // Counts the call; the negated errno when this call is to fail, else 0.
  int Next(IoOp op);

  FileIo& inner_;
  std::array<Slot, static_cast<std::size_t>(IoOp::kCount)> slots_{};
};

}  // namespace velmora
