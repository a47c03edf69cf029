// The Squish update lock between real processes: a child holding a classic record lock on
// byte 0 of .sqd (as Linux tossers take it) makes our save wait; our lock makes its lock
// fail; a message a child stores between our read and our write-back stays on the chain;
// a sort racing with a child's saves loses none of them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "msgbase/sortkeys.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::NumText;
using testing::TempDir;

// Pipes between parent and child, closed with the object.
struct Channel {
  int to_child[2] = {-1, -1};
  int to_parent[2] = {-1, -1};
  Channel() {
    EXPECT_EQ(::pipe(to_child), 0);
    EXPECT_EQ(::pipe(to_parent), 0);
  }
  ~Channel() {
    for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) ::close(fd);
  }
  void Tell(int fd, char c) { (void)!::write(fd, &c, 1); }
  char Hear(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '\0';
  }
};

int ClassicLock(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return ::fcntl(fd, F_SETLK, &fl);
}

int WaitChild(pid_t child) {
  int status = -1;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string NewBase(const TempDir& dir, int messages) {
  const std::string base = dir / "locked";
  testing::HandSquishBase hb;
  hb.msgs.resize(static_cast<size_t>(messages));
  testing::WriteHandSquishBase(base, hb);
  return base;
}

TEST(SquishLock, ATossersRecordLockMakesUsWaitAndOursMakesItsFail) {
  TempDir dir;
  const std::string base = NewBase(dir, 1);
  Channel ch;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open((base + ".sqd").c_str(), O_RDWR);
    if (fd < 0 || ClassicLock(fd, F_WRLCK) != 0) ::_exit(1);
    ch.Tell(ch.to_parent[1], 'L');
    if (ch.Hear(ch.to_child[0]) != 'R') ::_exit(2);
    (void)ClassicLock(fd, F_UNLCK);
    if (ch.Hear(ch.to_child[0]) != 'T') ::_exit(3);
    const bool refused = ClassicLock(fd, F_WRLCK) != 0 && (errno == EAGAIN || errno == EACCES);
    ch.Tell(ch.to_parent[1], refused ? 'F' : 'S');
    ::_exit(0);
  }
  ASSERT_EQ(ch.Hear(ch.to_parent[0]), 'L');  // the child holds byte 0 now
  SquishBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  int waits = 0;
  LockWaitHandler before = SetLockWaitHandler([&](const std::string& name, int64_t waited) {
    EXPECT_EQ(name, base + ".sqd");
    if (waits++ == 0) ch.Tell(ch.to_child[1], 'R');
    return DefaultLockWait(name, waited);
  });
  const int rc = testing::SaveSquishMsg(b, "Waited", "x");
  SetLockWaitHandler(before);
  EXPECT_EQ(rc, 0);
  EXPECT_GE(waits, 1);
  ASSERT_TRUE(b.Lock());
  ch.Tell(ch.to_child[1], 'T');
  EXPECT_EQ(ch.Hear(ch.to_parent[0]), 'F');  // our lock refuses the tosser's
  EXPECT_TRUE(b.Unlock());
  EXPECT_EQ(WaitChild(child), 0);
  EXPECT_EQ(b.GetMsgCount(false), 2);
  EXPECT_TRUE(testing::CheckSquishBase(base).empty());
}

// The write-back of the read mark works on the base as the child left it, so the child's
// new message stays on the chain and in the index.
TEST(SquishLock, AMessageStoredBetweenOurReadAndOurWriteBackStays) {
  TempDir dir;
  const std::string base = NewBase(dir, 2);
  SquishBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  b.SeekMsg(2);
  b.ReadHeader(true);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SquishBase c;
    c.SetPath(base);
    const bool ok = c.Open() == 0 && testing::SaveSquishMsg(c, "From the child", "x") == 0;
    ::_exit(ok ? 0 : 1);
  }
  ASSERT_EQ(WaitChild(child), 0);
  EXPECT_EQ(b.MarkRead(true), 0);
  EXPECT_TRUE(testing::CheckSquishBase(base).empty())
      << testing::CheckText(testing::CheckSquishBase(base));
  ASSERT_EQ(testing::ReadRawSquishIndex(base).size(), 3u);
  b.SeekMsg(3);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "From the child");
  b.SeekMsg(2);
  b.ReadHeader(true);
  EXPECT_TRUE(b.IsRead());
}

// Another program replaced the files we hold open (a copy renamed over each, as a sort by
// rename does): the next save goes into the files the names name now.
TEST(SquishLock, FilesReplacedByAnotherProgramAreOpenedAgainAtTheLock) {
  TempDir dir;
  const std::string base = NewBase(dir, 3);
  SquishBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  for (const char* ext : {".sqi", ".sqd"}) {
    std::filesystem::copy_file(base + ext, base + ".new");
    std::filesystem::rename(base + ".new", base + ext);
    ASSERT_EQ(testing::SaveSquishMsg(b, NumText("After ", ext[3]), "x"), 0) << ext;
  }
  ASSERT_EQ(b.Close(), 0);
  EXPECT_EQ(testing::ReadRawSquishIndex(base).size(), 5u);
  EXPECT_TRUE(testing::CheckSquishBase(base).empty())
      << testing::CheckText(testing::CheckSquishBase(base));
}

// Sorting rewrites the index in place under the lock; a child that opened the base
// before and stores a message meanwhile waits for the lock and its message is kept.
TEST(SquishLock, ASortRacingWithAnotherProcessLosesNoMessage) {
  TempDir dir;
  const std::string base = NewBase(dir, 5);
  int expected = 5;
  for (int round = 0; round < 100; ++round) {
    Channel ch;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SquishBase c;
      c.SetPath(base);
      if (c.Open() != 0) ::_exit(1);
      ch.Tell(ch.to_parent[1], 'O');  // opened: holds the index file now
      if (ch.Hear(ch.to_child[0]) != 'G') ::_exit(2);
      SetLockWaitHandler([](const std::string&, int64_t waited) {
        ::usleep(2000);
        return waited < kDefaultLockWaitMs;
      });
      ::_exit(testing::SaveSquishMsg(c, NumText("Child ", round), "x") == 0 ? 0 : 3);
    }
    ASSERT_EQ(ch.Hear(ch.to_parent[0]), 'O');
    SquishBase b;
    b.SetPath(base);
    ASSERT_EQ(b.Open(), 0);
    const bool hold_first = round % 2 == 0;  // odd rounds race without a head start
    if (hold_first) {
      ASSERT_TRUE(b.Lock());
    }
    ch.Tell(ch.to_child[1], 'G');
    EXPECT_TRUE(b.SortMsgs(static_cast<uint8_t>(round % 3))) << round;
    if (hold_first) {
      EXPECT_TRUE(b.Unlock());
    }
    ASSERT_EQ(WaitChild(child), 0) << round;
    ++expected;
    ASSERT_EQ(b.Close(), 0);
    ASSERT_EQ(testing::ReadRawSquishIndex(base).size(), static_cast<size_t>(expected)) << round;
    const auto problems = testing::CheckSquishBase(base);
    ASSERT_TRUE(problems.empty()) << round << "\n" << testing::CheckText(problems);
  }
}

}  // namespace
}  // namespace velmora
