// A JAM base beside a running tosser: counts from the walk whatever the stored counter
// says, the whole path, a base this user may only read, results that say what is on
// disk at every failing write, files replaced by another program, a lock that is never
// given back, and kills in the middle of saves and sorts. A second program is always a
// second process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tv/base/byteorder.h"
#include "core/crc32.h"
#include "core/fileio.h"
#include "msgbase/factory.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_errors.h"
#include "msgbase/jam_compose_testutil.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/readonly_testutil.h"
#include "platform/fault_io.h"
#include "platform/file_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandJamMsg;
using testing::TempDir;

std::string NewBase(const TempDir& dir, JamBase* b, int messages = 0) {
  const std::string path = dir / "area";
  b->SetPath(path);
  EXPECT_EQ(b->Create(0, 0), 0);
  EXPECT_EQ(b->Open(), 0);
  for (int i = 0; i < messages; ++i) {
    EXPECT_EQ(testing::SaveJamMsg(*b, "Ivan", i % 2 ? "All" : "Olga", "S" + std::to_string(i),
                                  "text " + std::to_string(i) + "\r"),
              0);
  }
  return path;
}

// The subjects in walk order, and the number of messages the walk found.
std::vector<std::string> WalkSubjects(JamBase& b) {
  std::vector<std::string> out;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    b.ReadHeader(true);
    out.push_back(b.GetSubj());
  }
  return out;
}

// A file of the base as its bytes, for the check that nothing was written.
struct BaseBytes {
  std::vector<uint8_t> jhr, jdt, jdx, jlr;
  explicit BaseBytes(const std::string& base)
      : jhr(testing::GetBytes(base + ".jhr")), jdt(testing::GetBytes(base + ".jdt")),
        jdx(testing::GetBytes(base + ".jdx")), jlr(testing::GetBytes(base + ".jlr")) {}
  bool operator==(const BaseBytes&) const = default;
};

// Stored counters that tossers leave wrong (too high and too low): the unread count,
// the message count and, after the next update, the stored counter come from the walk.
TEST(JamSharedUse, CountsComeFromTheWalkWhateverTheStoredCounterSays) {
  for (uint32_t stored : {20u, 3u}) {
    TempDir dir;
    std::vector<HandJamMsg> msgs(10);
    for (size_t i = 0; i < msgs.size(); ++i) msgs[i].subfields = {{6, "S" + std::to_string(i)}};
    const std::string base = dir / "wrong";
    testing::WriteHandJamBase(base, 1, msgs, stored);
    JamBase b;
    b.SetPath(base);
    ASSERT_EQ(b.Open(), 0);
    EXPECT_EQ(b.CountUnread(2, nullptr), 8) << "stored " << stored;
    EXPECT_EQ(b.CountUnread(0, nullptr), 10) << "stored " << stored;
    EXPECT_EQ(b.GetMsgCount(false), 10) << "stored " << stored;
    ASSERT_TRUE(b.Lock());
    ASSERT_TRUE(b.Unlock());
    EXPECT_EQ(testing::ReadRawJamCounters(base).active, 10u) << "stored " << stored;
    EXPECT_EQ(b.Close(), 0);
  }
}

// A 127-character path makes the base at exactly that name, through the factory too.
TEST(JamSharedUse, ThePathIsTakenWhole) {
  TempDir dir;
  std::string path = dir / "";
  path += std::string(127 - path.size(), 'j');
  ASSERT_EQ(path.size(), 127u);
  std::unique_ptr<MsgBase> base;
  ASSERT_TRUE(OpenOrCreateMsgBase("J" + path, base));
  EXPECT_TRUE(std::filesystem::exists(path + ".jhr"));
  EXPECT_TRUE(std::filesystem::exists(path + ".jdx"));
  EXPECT_FALSE(std::filesystem::exists(path.substr(0, 124) + ".jhr"));
  EXPECT_TRUE(CloseMsgBase(base));
}

// A base of the tosser's user, mode 0644: read, counted and walked; every write says
// kMsgBaseReadOnly and leaves every byte as it was.
TEST(JamSharedUse, ABaseThisUserMayOnlyReadIsReadAndNeverWritten) {
  TempDir dir;
  std::string base;
  {
    JamBase b;
    base = NewBase(dir, &b, 5);
    EXPECT_EQ(b.WriteLastRead(3, 77), 0);
    EXPECT_EQ(b.Close(), 0);
  }
  testing::WithoutWriteAccess lock_out(dir.path());
  if (!lock_out.possible()) GTEST_SKIP() << lock_out.why();
  const BaseBytes before(base);
  const std::string failures = lock_out.Run([&] {
    std::string f;
    auto check = [&](bool ok, const char* what) {
      if (!ok) f += std::string(what) + "; ";
    };
    JamBase b;
    b.SetPath(base);
    check(b.Open() == 0, "opens");
    check(WalkSubjects(b).size() == 5, "walks");
    check(b.GetMsgCount(false) == 5 && b.CountUnread(3, nullptr) == 2, "counts");
    check(b.ReadLastRead(77) == 3, "reads the lastread");
    b.SeekMsg(2);
    b.ReadHeader(false);
    b.ReadText();
    check(b.GetLine(79) == "text 1", "reads a text");
    check(b.MarkRead(true) == kMsgBaseReadOnly, "read mark refused");
    check(b.WriteHeader() == kMsgBaseReadOnly, "header refused");
    check(b.WriteLastRead(5, 77) == kMsgBaseReadOnly, "lastread refused");
    check(b.DeleteMsg() == kMsgBaseReadOnly, "delete refused");
    check(!b.SortMsgs(kSortBySubject), "sort refused");
    check(testing::SaveJamMsg(b, "A", "B", "new", "t\r") == kMsgBaseReadOnly, "save refused");
    b.SeekMsg(1);
    b.ReadHeader(false);
    testing::ComposeJamMsg(b, "A", "B", "edited", {}, "t\r");
    check(b.RewriteMsg() == kMsgBaseReadOnly, "rewrite refused");
    check(!b.Lock(), "no lock");
    check(b.Close() == 0, "closes");
    return f;
  });
  EXPECT_EQ(failures, "");
  EXPECT_TRUE(BaseBytes(base) == before);
}

// Every write of a save fails in turn: before the index record the message is not in
// the base and the result is the error; after it the message is stored and the result
// says only the counters failed (kMsgBaseStoredCountersFailed), with its number set.
TEST(JamSharedUse, ASaveSaysExactlyWhatIsOnDisk) {
  struct Step {
    IoOp op;
    int call;  // counted from the start of the save
    bool stored;
  };
  // The writes of a save: text, header, index record, base header at the release; then
  // the unlock (the second lock call).
  const std::vector<Step> steps = {{IoOp::kWrite, 1, false}, {IoOp::kWrite, 2, false},
                                   {IoOp::kWrite, 3, false}, {IoOp::kWrite, 4, true},
                                   {IoOp::kLock, 2, true}};
  for (const Step& s : steps) {
    TempDir dir;
    JamBase b;
    const std::string base = NewBase(dir, &b, 2);
    int rc = 0;
    {
      FaultInjectingIo faulty;
      ScopedFileIo use(faulty);
      faulty.FailCalls(s.op, s.call, 1, EIO);
      rc = testing::SaveJamMsg(b, "A", "B", "third", "t\r");
    }
    const std::string step = "call " + std::to_string(s.call) + " of " +
                             (s.op == IoOp::kWrite ? "write" : "lock");
    EXPECT_EQ(MsgStored(rc), s.stored) << step << ": " << rc;
    EXPECT_EQ(rc == kMsgBaseStoredCountersFailed, s.stored) << step;
    if (s.stored) {
      EXPECT_EQ(b.GetMsgNum(), 3) << step;
    }
    (void)b.Close();
    JamBase again;
    again.SetPath(base);
    ASSERT_EQ(again.Open(), 0);
    const auto subjects = WalkSubjects(again);
    EXPECT_EQ(subjects.size(), s.stored ? 3u : 2u) << step;
    EXPECT_EQ(again.GetMsgCount(false), s.stored ? 3 : 2) << step;
    // The next update puts the counters right.
    ASSERT_TRUE(again.Lock());
    ASSERT_TRUE(again.Unlock());
    EXPECT_EQ(testing::ReadRawJamCounters(base).active, s.stored ? 3u : 2u) << step;
  }
}

// Every write of a rewrite fails in turn, for a header of the same length (written in
// place) and for a longer one (appended, the index moved to it): an error result means
// the stored message is the one before the edit, success that it is the edit.
TEST(JamSharedUse, ARewriteSaysExactlyWhatIsOnDisk) {
  for (const char* subject : {"S0", "a much longer subject than before"}) {
    for (int failing = 1; failing <= 6; ++failing) {
      TempDir dir;
      JamBase b;
      const std::string base = NewBase(dir, &b, 2);
      b.SeekMsg(1);
      b.ReadHeader(false);
      testing::ComposeJamMsg(b, "Ivan", "Somebody else", subject, {}, "edited\r");
      int rc = 0;
      {
        FaultInjectingIo faulty;
        ScopedFileIo use(faulty);
        faulty.FailCalls(IoOp::kWrite, failing, 1, EIO);
        rc = b.RewriteMsg();
      }
      (void)b.Close();
      JamBase again;
      again.SetPath(base);
      ASSERT_EQ(again.Open(), 0);
      again.SeekMsg(1);
      again.ReadHeader(false);
      again.ReadText();
      const std::string text = again.GetLine(79);
      const std::string at = std::string(subject) + ", write " + std::to_string(failing);
      if (MsgStored(rc)) {
        EXPECT_EQ(text, "edited") << at;
        EXPECT_EQ(again.GetTo(), "Somebody else") << at;
      } else {
        EXPECT_EQ(text, "text 0") << at << ": " << rc;
        EXPECT_EQ(again.GetTo(), "Olga") << at;
      }
      EXPECT_EQ(WalkSubjects(again).size(), 2u) << at;
      EXPECT_EQ(again.GetMsgCount(false), 2) << at;
    }
  }
}

// Another program replaces .jdx and then .jhr by a copy renamed over it while we hold
// the base open: our next save goes into the files the names name now.
TEST(JamSharedUse, AFileAnotherProgramReplacedIsOpenedAgainBeforeWriting) {
  for (const char* ext : {".jdx", ".jhr", ".jdt"}) {
    TempDir dir;
    JamBase b;
    const std::string base = NewBase(dir, &b, 3);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::error_code ec;
      std::filesystem::copy_file(base + ext, base + ".copy", ec);
      ::_exit(!ec && ::rename((base + ".copy").c_str(), (base + ext).c_str()) == 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(testing::SaveJamMsg(b, "A", "B", "after", "t\r"), 0) << ext;
    EXPECT_EQ(b.Close(), 0);
    JamBase again;
    again.SetPath(base);
    ASSERT_EQ(again.Open(), 0);
    EXPECT_EQ(WalkSubjects(again), (std::vector<std::string>{"S0", "S1", "S2", "after"})) << ext;
    again.SeekMsg(4);
    again.ReadHeader(false);
    again.ReadText();
    EXPECT_EQ(again.GetLine(79), "t") << ext;
    EXPECT_EQ(testing::ReadRawJamCounters(base).active, 4u) << ext;
  }
}

// Headers are read out of a block kept while walking: what another process appends or
// changes in place meanwhile is read right after the next lock (and on a new walk), and
// reading the message held again shows it too.
TEST(JamSharedUse, ChangesOfAnotherProcessAreReadAfterTheNextLock) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b, 3);
  ASSERT_EQ(WalkSubjects(b), (std::vector<std::string>{"S0", "S1", "S2"}));
  b.SeekMsg(1);
  b.ReadHeader(true);
  ASSERT_FALSE(b.IsRead());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    JamBase other;
    other.SetPath(base);
    bool ok = other.Open() == 0 && testing::SaveJamMsg(other, "A", "B", "grown", "t\r") == 0;
    other.SeekMsg(1);
    other.ReadHeader(true);
    ok = ok && other.MarkRead(true) == 0 && other.Close() == 0;
    ::_exit(ok ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  b.ReadHeader(true);  // the message held, read again
  EXPECT_TRUE(b.IsRead());
  ASSERT_TRUE(b.Lock());
  ASSERT_TRUE(b.Unlock());
  b.SeekMsg(4);
  b.ReadHeader(false);
  EXPECT_EQ(b.GetSubj(), "grown");
  b.ReadText();
  EXPECT_EQ(b.GetLine(79), "t");
  EXPECT_EQ(WalkSubjects(b), (std::vector<std::string>{"S0", "S1", "S2", "grown"}));
}

// The text of the message, line by line, as read now.
std::vector<std::string> TextLines(JamBase& b, int32_t num) {
  std::vector<std::string> out;
  b.SeekMsg(num);
  b.ReadHeader(false);
  b.ReadText();
  while (!b.EndOfText()) out.push_back(b.GetLine(79));
  return out;
}

// Texts are read out of a block of .jdt kept while walking: a text another process
// rewrites in place and one it appends are read right after the next lock.
TEST(JamSharedUse, TextsAnotherProcessWroteAreReadAfterTheNextLock) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b, 3);
  for (int32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(TextLines(b, n), (std::vector<std::string>{"text " + std::to_string(n - 1)}));
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<uint8_t> jdt = testing::GetBytes(base + ".jdt");
    const std::string old_text = "text 1\r";
    auto at = std::search(jdt.begin(), jdt.end(), old_text.begin(), old_text.end());
    bool ok = at != jdt.end();
    if (ok) std::copy_n("TEXT 1\r", old_text.size(), at);
    const int fd = ::open((base + ".jdt").c_str(), O_WRONLY);
    ok = ok && fd >= 0 &&
         ::pwrite(fd, jdt.data(), jdt.size(), 0) == static_cast<ssize_t>(jdt.size());
    if (fd >= 0) ::close(fd);
    JamBase other;
    other.SetPath(base);
    ok = ok && other.Open() == 0 && testing::SaveJamMsg(other, "A", "B", "grown", "new\r") == 0;
    ok = ok && other.Close() == 0;
    ::_exit(ok ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(b.Lock());
  ASSERT_TRUE(b.Unlock());
  EXPECT_EQ(TextLines(b, 2), (std::vector<std::string>{"TEXT 1"}));
  EXPECT_EQ(TextLines(b, 4), (std::vector<std::string>{"new"}));
  EXPECT_EQ(TextLines(b, 3), (std::vector<std::string>{"text 2"}));
}

// A child takes the lock and never gives it back: the save waits until the handler
// gives up (the Cancel of the box), fails with the lock code and writes nothing.
TEST(JamSharedUse, AWaitForALockThatIsNeverFreedCanBeCancelled) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b, 2);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    JamBase holder;
    holder.SetPath(base);
    char c = 'L';
    if (holder.Open() == 0 && holder.Lock() && ::write(ready[1], &c, 1) == 1) {
      for (;;) ::pause();
    }
    ::_exit(1);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const BaseBytes before(base);
  int boxes = 0;
  const LockWaitHandler previous = SetLockWaitHandler([&](const std::string& name, int64_t waited) {
    EXPECT_EQ(name, base + ".jhr");
    PauseForLock(waited);
    return ++boxes % 3 != 0;  // Cancel in the third box
  });
  const bool sorted = b.SortMsgs(kSortBySubject);
  const int rc = testing::SaveJamMsg(b, "A", "B", "never", "t\r");
  SetLockWaitHandler(previous);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(rc, kJamLockFailed);
  EXPECT_FALSE(sorted);
  EXPECT_EQ(boxes, 6);
  EXPECT_TRUE(BaseBytes(base) == before);
  EXPECT_EQ(WalkSubjects(b).size(), 2u);
  EXPECT_EQ(testing::SaveJamMsg(b, "A", "B", "later", "t\r"), 0);  // the lock is free now
}

// A child saves message after message and is killed at random moments (200 times):
// every save it reported reads back, and the counters equal the walk once the next
// update has run, whatever the kill interrupted.
TEST(JamSharedUse, KillsDuringSavesLeaveMessagesAndCountersThatMatch) {
  TempDir dir;
  std::string base;
  {
    JamBase b;
    base = NewBase(dir, &b, 1);
    EXPECT_EQ(b.Close(), 0);
  }
  std::mt19937 rng(16);
  std::set<int32_t> reported;
  for (int round = 0; round < 200; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      JamBase b;
      b.SetPath(base);
      if (b.Open() != 0) ::_exit(1);
      const char go = 'G';
      if (::write(fds[1], &go, 1) != 1) ::_exit(1);
      for (int i = 0;; ++i) {
        if (!MsgStored(testing::SaveJamMsg(b, "K", "All", "k", "kill " + std::to_string(i) + "\r"))) {
          ::_exit(2);
        }
        const int32_t n = b.GetMsgNum();
        if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(1);
      }
    }
    ::close(fds[1]);
    char go = 0;
    ASSERT_EQ(::read(fds[0], &go, 1), 1);
    // Every other round the kill waits for a first save, so that however loaded the
    // machine, kills land in the middle of the save loop too.
    int32_t n = 0;
    if (round % 2 == 1 && ::read(fds[0], &n, sizeof n) == sizeof n) reported.insert(n);
    ::usleep(static_cast<useconds_t>(rng() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
    while (::read(fds[0], &n, sizeof n) == sizeof n) reported.insert(n);
    ::close(fds[0]);
  }
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  ASSERT_TRUE(b.Lock());
  ASSERT_TRUE(b.Unlock());
  int32_t walked = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) ++walked;
  EXPECT_EQ(testing::ReadRawJamCounters(base).active, static_cast<uint32_t>(walked));
  EXPECT_EQ(b.GetMsgCount(false), walked);
  EXPECT_GT(reported.size(), 0u);
  for (int32_t num : reported) {
    b.SeekMsg(num);
    ASSERT_TRUE(b.MsgFound() && b.GetMsgNum() == num) << num;
    b.ReadHeader(false);
    EXPECT_EQ(b.GetFrom(), "K") << num;
  }
}

// A file door that ends the process at its Nth write, as a crash would end a sort.
class CrashAtWrite final : public FileIo {
 public:
  explicit CrashAtWrite(int n) : n_(n) {}
  int Open(const char* p, int f, unsigned m) override { return PosixFileIo().Open(p, f, m); }
  std::int64_t Read(int fd, void* b, std::size_t c) override { return PosixFileIo().Read(fd, b, c); }
  std::int64_t Write(int fd, const void* b, std::size_t c) override {
    if (++writes_ == n_) ::_exit(kCrashed);
    return PosixFileIo().Write(fd, b, c);
  }
  std::int64_t Seek(int fd, std::int64_t o, int w) override { return PosixFileIo().Seek(fd, o, w); }
  int Close(int fd) override { return PosixFileIo().Close(fd); }
  int Sync(int fd) override { return PosixFileIo().Sync(fd); }
  int Truncate(int fd, std::int64_t s) override { return PosixFileIo().Truncate(fd, s); }
  std::int64_t Size(int fd) override { return PosixFileIo().Size(fd); }
  int LockRange(int fd, bool l, std::int64_t o, std::int64_t n) override {
    return PosixFileIo().LockRange(fd, l, o, n);
  }
  int Rename(const char* f, const char* t, bool n) override { return PosixFileIo().Rename(f, t, n); }
  int Unlink(const char* p) override { return PosixFileIo().Unlink(p); }
  static constexpr int kCrashed = 42;

 private:
  int n_;
  int writes_ = 0;
};

// What a tosser that knows nothing of our sort journal does to save a message: text,
// header and index record appended, the counters raised (in another process).
void AppendLikeATosser(const std::string& base, const std::string& subject) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto jhr = testing::GetBytes(base + ".jhr");
    auto jdt = testing::GetBytes(base + ".jdt");
    auto jdx = testing::GetBytes(base + ".jdx");
    const std::string text = "tossed\r";
    ByteWriter h;
    h.Bytes(std::string_view("JAM\0", 4));
    h.U16(1);
    h.U16(0);
    h.U32(static_cast<uint32_t>(8 + subject.size()));  // SubfieldLen
    h.Zeros(4);                                         // TimesRead
    h.U32(0xFFFFFFFF);
    h.U32(0xFFFFFFFF);
    h.Zeros(12 + 12);                                   // links, dates
    h.Zeros(8);                                         // MessageNumber, Attribute
    h.Zeros(4);
    h.U32(static_cast<uint32_t>(jdt.size()));           // TxtOffset
    h.U32(static_cast<uint32_t>(text.size()));
    h.U32(0xFFFFFFFF);
    h.Zeros(4);
    h.U16(6);
    h.U16(0);
    h.U32(static_cast<uint32_t>(subject.size()));
    h.Bytes(subject);
    const uint32_t offset = static_cast<uint32_t>(jhr.size());
    jhr.insert(jhr.end(), h.bytes().begin(), h.bytes().end());
    StoreLE32(&jhr[12], LoadLE32(&jhr[12]) + 1);  // ActiveMsgs
    StoreLE32(&jhr[8], LoadLE32(&jhr[8]) + 1);    // ModCounter
    jdt.insert(jdt.end(), text.begin(), text.end());
    jdx.resize(jdx.size() - jdx.size() % 8 + 8);
    StoreLE32(&jdx[jdx.size() - 8], JamNameCrc("all"));
    StoreLE32(&jdx[jdx.size() - 4], offset);
    testing::PutBytes(base + ".jdt", jdt);
    testing::PutBytes(base + ".jhr", jhr);
    testing::PutBytes(base + ".jdx", jdx);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A sort cut short at each of its writes in turn (a child process ends there): the
// next open finds the base as it was before the sort, or sorted, and keeps a message
// that a tosser appended between the crash and that open.
TEST(JamSharedUse, ASortCutShortByACrashIsRolledBack) {
  bool completed = false;
  for (int crash_at = 1; !completed && crash_at < 100; ++crash_at) {
    TempDir dir;
    std::string base;
    std::vector<std::string> unsorted;
    {
      JamBase b;
      base = NewBase(dir, &b, 0);
      for (const char* s : {"S3", "S5", "S0", "S4", "S1", "S2"}) {
        ASSERT_EQ(testing::SaveJamMsg(b, "Z", "All", s, "t\r"), 0);
      }
      b.SeekMsg(4);
      b.ReadHeader(true);
      ASSERT_EQ(b.DeleteMsg(), 0);  // the sort drops it from the index
      unsorted = WalkSubjects(b);
      ASSERT_EQ(b.Close(), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      JamBase b;
      b.SetPath(base);
      if (b.Open() != 0) ::_exit(1);
      CrashAtWrite crash(crash_at);
      ScopedFileIo use(crash);
      ::_exit(b.SortMsgs(kSortBySubject) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == CrashAtWrite::kCrashed) << crash_at << ": " << code;
    completed = code == 0;
    AppendLikeATosser(base, "tossed");
    JamBase b;
    b.SetPath(base);
    ASSERT_EQ(b.Open(), 0);
    EXPECT_FALSE(std::filesystem::exists(base + ".TMP")) << crash_at;
    std::vector<std::string> got = WalkSubjects(b);
    ASSERT_FALSE(got.empty()) << crash_at;
    EXPECT_EQ(got.back(), "tossed") << crash_at;
    got.pop_back();
    std::vector<std::string> ascending = unsorted;
    std::sort(ascending.begin(), ascending.end());
    if (completed) {
      EXPECT_EQ(got, ascending) << crash_at;
    } else {
      EXPECT_TRUE(got == unsorted || got == ascending) << crash_at;
    }
    EXPECT_EQ(b.GetMsgCount(false), static_cast<int32_t>(got.size() + 1)) << crash_at;
    ASSERT_TRUE(b.Lock());
    ASSERT_TRUE(b.Unlock());
    EXPECT_EQ(testing::ReadRawJamCounters(base).active, got.size() + 1) << crash_at;
  }
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace velmora
