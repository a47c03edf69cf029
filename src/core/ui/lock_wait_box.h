// The box of the file layer's lock wait (core/fileio.h LockRegionWait): language string
// 184 with the name of the file another program holds locked, OK to try again and
// Cancel to give up, whereupon the waiting operation fails with the contention code and
// writes nothing. The shell installs it at start; without it the default handler waits
// a bounded time.
//
//   InstallLockWaitBox();
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Shows the box for `file_name`; true for OK (try again), false for Cancel or Esc.
bool LockWaitBox(const std::string& file_name, std::int64_t waited_ms);

// Makes LockWaitBox the lock-wait handler of the run.
void InstallLockWaitBox();

}  // namespace velmora
