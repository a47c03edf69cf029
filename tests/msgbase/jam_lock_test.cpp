// The JAM update lock between two processes: while another process holds the byte at
// offset 0 of .jhr, a save waits; once it is free the save goes on with the counters
// and the index as the other process left them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/crc32.h"
#include "core/fileio.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::TempDir;

int SaveOne(JamBase& b, const std::string& subj) {
  b.NewMsg();
  b.SetFrom("Ivan");
  b.SetTo("All");
  b.SetSubj(subj);
  b.SetAreaKind(AreaKind::kEcho);
  for (char c : std::string("text\r")) b.PutChar(c);
  return b.SaveNewMsg();
}

// The child locks the base, saves a message inside its lock, reports, and releases
// only when told to.
[[noreturn]] void HoldLockInChild(const std::string& base, int report_fd, int release_fd) {
  JamBase c;
  c.SetPath(base);
  int status = 1;
  if (c.Open() == 0 && c.Lock() && SaveOne(c, "child") == 0) {
    char byte = 'L';
    if (::write(report_fd, &byte, 1) == 1 && ::read(release_fd, &byte, 1) == 1) {
      status = c.Unlock() ? 0 : 2;
    }
  }
  (void)c.Close();
  ::_exit(status);
}

TEST(JamLock, SaveWaitsForAnotherProcessAndSeesItsCounters) {
  TempDir dir;
  const std::string base = dir / "locked";
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Create(0, 0), 0);
  ASSERT_EQ(b.Open(), 0);
  int report[2], release[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) HoldLockInChild(base, report[1], release[0]);
  char byte = 0;
  ASSERT_EQ(::read(report[0], &byte, 1), 1);  // the child holds the lock now

  int waits = 0;
  LockWaitHandler before = SetLockWaitHandler([&](const std::string&, std::int64_t waited) {
    if (waits++ == 0) {
      char go = 'R';
      (void)::write(release[1], &go, 1);
    }
    return DefaultLockWait("", waited);
  });
  const int rc = SaveOne(b, "parent");
  SetLockWaitHandler(before);
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {report[0], report[1], release[0], release[1]}) ::close(fd);

  EXPECT_EQ(rc, 0);
  EXPECT_GE(waits, 1);  // it did wait for the child
  const auto c = testing::ReadRawJamCounters(base);
  EXPECT_EQ(c.active, 2u);
  EXPECT_EQ(c.mod_counter, 2u);
  const auto idx = testing::ReadRawJamIndex(base);
  ASSERT_EQ(idx.size(), 2u);
  const auto jhr = testing::GetBytes(base + ".jhr");
  EXPECT_EQ(testing::ReadRawJamHeader(jhr, idx[0].second).message_number, 1u);
  EXPECT_EQ(testing::ReadRawJamHeader(jhr, idx[1].second).message_number, 2u);
  b.SeekMsg(2);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "parent");
}

}  // namespace
}  // namespace velmora
