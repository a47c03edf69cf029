// The lock-wait box (see lock_wait_box.h).
#include "core/ui/lock_wait_box.h"

#include "core/fileio.h"
#include "core/resid.h"
#include "core/ui/resource.h"
#include "tv/commands.h"
#include "tv/msgbox.h"

namespace velmora {

// The time waited so far plays no part: the box asks the same question however long the lock has
// already been held.
bool LockWaitBox(const std::string& file_name, std::int64_t /*waited_ms*/) {
  return MessageBox(GetLangStr(lngLockWait), {file_name}, mfError | mfOKCancel) == cmOK;
}

void InstallLockWaitBox() { (void)SetLockWaitHandler(LockWaitBox); }

}  // namespace velmora
