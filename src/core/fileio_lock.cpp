// Region locks between programs and the wait for a region that someone else holds.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "core/fileio.h"
#include "platform/clock.h"
#include "platform/file_io.h"

namespace velmora {
namespace {

LockWaitHandler& Handler() {
  static LockWaitHandler handler = DefaultLockWait;
  return handler;
}

int LockCall(int handle, bool lock, std::uint32_t offset, std::uint32_t length) {
  if (length == 0) return kDosInvalidFunction;
  const int r = CurrentFileIo().LockRange(handle, lock, offset, length);
  if (r == -EAGAIN || r == -EACCES) return kDosLockViolation;
  return r < 0 ? DosErrorFromErrno(-r) : kDosOk;
}

}  // namespace

int DosLockRegion(int handle, std::uint32_t offset, std::uint32_t length) {
  return LockCall(handle, true, offset, length);
}

int DosUnlockRegion(int handle, std::uint32_t offset, std::uint32_t length) {
  return LockCall(handle, false, offset, length);
}

int FileRecord::LockRegion(std::uint32_t offset, std::uint32_t length) {
  return DosLockRegion(fd_, offset, length);
}

int FileRecord::UnlockRegion(std::uint32_t offset, std::uint32_t length) {
  return DosUnlockRegion(fd_, offset, length);
}

int FileRecord::LockRegionWait(std::uint32_t offset, std::uint32_t length) {
  const std::int64_t start = MonotonicMilliseconds();
  for (;;) {
    const int r = LockRegion(offset, length);
    if (r != kDosLockViolation) return r;
    // Copied, so that a handler may install another one while it runs.
    LockWaitHandler wait = Handler();
    if (!wait(name_, MonotonicMilliseconds() - start)) return kDosLockViolation;
  }
}

LockWaitHandler SetLockWaitHandler(LockWaitHandler handler) {
  if (!handler) handler = DefaultLockWait;
  return std::exchange(Handler(), std::move(handler));
}

// A short wait first (a lock is usually held for a moment only), growing to a tenth of
// a second.
void PauseForLock(std::int64_t waited_ms) {
  const std::int64_t ms = std::clamp<std::int64_t>(waited_ms / 4, 1, 100);
  struct timespec pause {0, static_cast<long>(ms * 1000 * 1000)};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

bool DefaultLockWait(const std::string& /*file_name*/, std::int64_t waited_ms) {
  if (waited_ms >= kDefaultLockWaitMs) return false;
  PauseForLock(waited_ms);
  return true;
}

}  // namespace velmora
