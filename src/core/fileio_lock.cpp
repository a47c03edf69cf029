// Region locks between programs and the wait for a region that someone else holds.
#include <cerrno>
#include <ctime>
#include <utility>

#include "core/fileio.h"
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
  for (;;) {
    const int r = LockRegion(offset, length);
    if (r != kDosLockViolation) return r;
    // Copied, so that a handler may install another one while it runs.
    LockWaitHandler wait = Handler();
    wait(name_);
  }
}

LockWaitHandler SetLockWaitHandler(LockWaitHandler handler) {
  if (!handler) handler = DefaultLockWait;
  return std::exchange(Handler(), std::move(handler));
}

void DefaultLockWait(const std::string& /*file_name*/) {
  struct timespec pause {0, 100 * 1000 * 1000};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace velmora
