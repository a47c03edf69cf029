// The lock-wait box: OK tries again, Cancel and Esc give up; installed, it is what a lock
// wait shows.
#include "core/ui/lock_wait_box.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fileio.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "tv/headless_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

TEST(LockWaitBox, OkTriesAgainCancelAndEscGiveUp) {
  RegisterResourceTypes();
  SetUiPaths(VELMORA_BUILD_DIR, "");
  struct Case {
    uint16_t key;
    bool again;
  };
  for (const Case& c : {Case{kbEnter, true}, Case{kbEsc, false}, Case{kbTab, false}}) {
    HeadlessApp h;
    h.driver->PushKey(c.key);
    if (c.key == kbTab) h.driver->PushKey(kbEnter);  // Enter on Cancel
    EXPECT_EQ(LockWaitBox("/fido/area.jhr", 10), c.again) << c.key;
  }
  HeadlessApp h;
  InstallLockWaitBox();
  h.driver->PushKey(kbEsc);
  // A handler is called only on contention; here it is called as the wait would.
  const LockWaitHandler installed = SetLockWaitHandler({});
  EXPECT_FALSE(installed("/fido/area.jhr", 0));
  DoneResources();
  SetUiPaths("", "");
}

}  // namespace
}  // namespace velmora
