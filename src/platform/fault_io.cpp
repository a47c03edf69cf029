// The fault-injecting file door.
#include "platform/fault_io.h"

namespace velmora {

// Each operation first asks Next whether its planned fault is due, and reaches the inner door only
// if not; Close is the exception and always reaches it. Every kind of operation has its own slot
// of counters and one plan, so a new plan replaces the old one for that kind.
void FaultInjectingIo::FailCalls(IoOp op, int first, int times, int err) {
  Slot& s = slots_[static_cast<std::size_t>(op)];
  s.first = first;
  s.times = times;
  s.err = err;
}

// The call and failure counts stay, so later plans must still number calls from the start of the
// object's life, or use FailNext.
void FaultInjectingIo::ClearFaults() {
  for (Slot& s : slots_) {
    s.first = 0;
    s.times = 0;
  }
}

// With first 2 and times 3, calls 2, 3 and 4 fail and call 5 passes, since 5 >= 2 + 3. The call is
// counted before the plan is examined, so calls made with no plan also advance the number.
int FaultInjectingIo::Next(IoOp op) {
  Slot& s = slots_[static_cast<std::size_t>(op)];
  const int n = ++s.calls;
  if (s.first <= 0 || n < s.first) return 0;
  if (s.times >= 0 && n >= s.first + s.times) return 0;
  ++s.failures;
  return -s.err;
}

int FaultInjectingIo::Open(const char* path, int flags, unsigned mode) {
  if (int f = Next(IoOp::kOpen)) return f;
  return inner_.Open(path, flags, mode);
}

std::int64_t FaultInjectingIo::Read(int fd, void* buf, std::size_t count) {
  if (int f = Next(IoOp::kRead)) return f;
  return inner_.Read(fd, buf, count);
}

std::int64_t FaultInjectingIo::Write(int fd, const void* buf, std::size_t count) {
  if (int f = Next(IoOp::kWrite)) return f;
  return inner_.Write(fd, buf, count);
}

std::int64_t FaultInjectingIo::Seek(int fd, std::int64_t offset, int whence) {
  if (int f = Next(IoOp::kSeek)) return f;
  return inner_.Seek(fd, offset, whence);
}

// The planned error takes precedence over the inner result.
int FaultInjectingIo::Close(int fd) {
  int f = Next(IoOp::kClose);
  int r = inner_.Close(fd);
  return f != 0 ? f : r;
}

int FaultInjectingIo::Sync(int fd) {
  if (int f = Next(IoOp::kSync)) return f;
  return inner_.Sync(fd);
}

int FaultInjectingIo::Truncate(int fd, std::int64_t size) {
  if (int f = Next(IoOp::kTruncate)) return f;
  return inner_.Truncate(fd, size);
}

std::int64_t FaultInjectingIo::Size(int fd) {
  if (int f = Next(IoOp::kSize)) return f;
  return inner_.Size(fd);
}

int FaultInjectingIo::LockRange(int fd, bool lock, std::int64_t offset, std::int64_t length) {
  if (int f = Next(IoOp::kLock)) return f;
  return inner_.LockRange(fd, lock, offset, length);
}

int FaultInjectingIo::Rename(const char* from, const char* to, bool no_replace) {
  if (int f = Next(IoOp::kRename)) return f;
  return inner_.Rename(from, to, no_replace);
}

int FaultInjectingIo::Unlink(const char* path) {
  if (int f = Next(IoOp::kUnlink)) return f;
  return inner_.Unlink(path);
}

}  // namespace velmora
