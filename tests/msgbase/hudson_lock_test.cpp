// The Hudson update lock between two processes: another program (a child here) takes a
// classic fcntl lock on byte 406 of msginfo.bbs and stores a message the way the
// published layout says; our save waits for it and then numbers on from the counters
// as the other program left them, so that no number is given twice.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson_compose_testutil.h"
#include "msgbase/hudson_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandHudsonBase;
using testing::TempDir;

// A classic record lock on the lock byte, as other Hudson programs on Linux take it.
bool ClassicLock(int fd, short type, int cmd) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 406;
  fl.l_len = 1;
  return ::fcntl(fd, cmd, &fl) == 0;
}

// Stores one message in board 3 while holding the lock: the message files first, then
// the counters. msginfo.bbs is read and written only through the locked descriptor:
// closing any other descriptor of it would drop a classic lock.
bool StoreAsAnotherProgram(const std::string& dir, int info_fd) {
  HandHudsonBase b;
  b.hdr = HandHudsonBase::GetBytes(dir + "/msghdr.bbs");
  b.idx = HandHudsonBase::GetBytes(dir + "/msgidx.bbs");
  b.toidx = HandHudsonBase::GetBytes(dir + "/msgtoidx.bbs");
  b.txt = HandHudsonBase::GetBytes(dir + "/msgtxt.bbs");
  if (::pread(info_fd, b.info.data(), b.info.size(), 0) != static_cast<ssize_t>(b.info.size())) {
    return false;
  }
  b.Add({.board = 3, .subject = "child"});
  HandHudsonBase::PutBytes(dir + "/msgtxt.bbs", b.txt);
  HandHudsonBase::PutBytes(dir + "/msghdr.bbs", b.hdr);
  HandHudsonBase::PutBytes(dir + "/msgtoidx.bbs", b.toidx);
  HandHudsonBase::PutBytes(dir + "/msgidx.bbs", b.idx);
  return ::pwrite(info_fd, b.info.data(), b.info.size(), 0) == static_cast<ssize_t>(b.info.size());
}

// Holds the lock, tells the parent, waits for its word, stores, and releases.
[[noreturn]] void HoldLockAndStoreInChild(const std::string& dir, int report_fd, int release_fd) {
  const int fd = ::open((dir + "/msginfo.bbs").c_str(), O_RDWR);
  char byte = 'L';
  const bool ok = fd >= 0 && ClassicLock(fd, F_WRLCK, F_SETLK) &&
                  ::write(report_fd, &byte, 1) == 1 && ::read(release_fd, &byte, 1) == 1 &&
                  StoreAsAnotherProgram(dir, fd) && ClassicLock(fd, F_UNLCK, F_SETLK);
  ::_exit(ok ? 0 : 1);
}

std::vector<uint16_t> Numbers(const std::string& dir) {
  const HandHudsonBase b = HandHudsonBase::ReadFrom(dir);
  std::vector<uint16_t> out;
  for (size_t r = 0; r < b.hdr.size() / 187; ++r) out.push_back(testing::RawHeaderAt(b.hdr, r).num);
  return out;
}

TEST(HudsonLock, SaveWaitsForAnotherProgramAndNumbersOnFromIt) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 1});
  hand.WriteTo(dir.path());
  HudsonBase b;
  b.SetPath(testing::HudsonPath(2, dir.path()));
  ASSERT_EQ(b.Open(), 0);
  int report[2], release[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) HoldLockAndStoreInChild(dir.path(), report[1], release[0]);
  char byte = 0;
  ASSERT_EQ(::read(report[0], &byte, 1), 1);  // the child holds the lock now

  int waits = 0;
  LockWaitHandler before = SetLockWaitHandler([&](const std::string&, std::int64_t waited_ms) {
    if (waits++ == 0) {
      char go = 'R';
      (void)::write(release[1], &go, 1);
    }
    return DefaultLockWait("", waited_ms);
  });
  const int rc = testing::SaveHudsonMsg(b, "All", "parent", "t\r");
  SetLockWaitHandler(before);
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {report[0], report[1], release[0], release[1]}) ::close(fd);

  EXPECT_EQ(rc, 0);
  EXPECT_GE(waits, 1);  // it waited for the child
  EXPECT_EQ(b.GetMsgNum(), 3);
  EXPECT_EQ(Numbers(dir.path()), (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), std::vector<std::string>{});
}

// The two programs store at the same time, each under its own lock: every number is
// given once and the base stays whole.
TEST(HudsonLock, TwoProgramsStoringAtOnceNeverShareANumber) {
  constexpr int kRounds = 100;
  TempDir dir;
  HandHudsonBase().WriteTo(dir.path());
  HudsonBase b;
  b.SetPath(testing::HudsonPath(2, dir.path()));
  ASSERT_EQ(b.Open(), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open((dir.path() + "/msginfo.bbs").c_str(), O_RDWR);
    bool ok = fd >= 0;
    for (int i = 0; ok && i < kRounds; ++i) {
      ok = ClassicLock(fd, F_WRLCK, F_SETLKW) && StoreAsAnotherProgram(dir.path(), fd) &&
           ClassicLock(fd, F_UNLCK, F_SETLK);
      ::usleep(200);  // the other side's turn
    }
    ::_exit(ok ? 0 : 1);
  }
  // A short pause at each refusal, so that the two take turns often.
  LockWaitHandler before = SetLockWaitHandler([](const std::string&, std::int64_t) {
    ::usleep(300);
    return true;
  });
  int failed = 0;
  for (int i = 0; i < kRounds; ++i) {
    if (testing::SaveHudsonMsg(b, "All", "parent " + std::to_string(i), "t\r") != 0) ++failed;
    ::usleep(200);
  }
  SetLockWaitHandler(before);
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(failed, 0);
  const std::vector<uint16_t> nums = Numbers(dir.path());
  EXPECT_EQ(nums.size(), 2u * kRounds);
  EXPECT_EQ(std::set<uint16_t>(nums.begin(), nums.end()).size(), nums.size());
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(b.GetMsgCount(false), kRounds);
}

}  // namespace
}  // namespace velmora
