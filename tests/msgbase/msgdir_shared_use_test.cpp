// A *.MSG base beside a running tosser: zones and points from the address kludges, a
// damaged huge message file, composition files left by killed composers, a directory
// this user may only read, and results that say what is on disk at every failing step
// of a save and a rewrite. A second program is always a second process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "msgbase/msgdir/msgdir_kludges.h"
#include "msgbase/msgdir_testutil.h"
#include "msgbase/readonly_testutil.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing::ForeignMsg;
using testing::GetFile;
using testing::Names;
using testing::PutFile;
using testing::TempDir;
namespace fs = std::filesystem;

class MsgDirSharedUse : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_ / "area";
    fs::create_directory(dir_);
    PutFile(dir_ + "/lastread", "");
  }
  void Put(int n, const std::string& bytes) { PutFile(dir_ + "/" + std::to_string(n) + ".msg", bytes); }
  std::unique_ptr<MsgDirBase> OpenBase() {
    auto base = std::make_unique<MsgDirBase>(2);
    base->SetPath(dir_);
    EXPECT_EQ(base->Open(), 0);
    return base;
  }
  static void Compose(MsgDirBase& b, const std::string& subj, const std::string& text) {
    b.NewMsg();
    b.SetFrom("Me");
    b.SetTo("You");
    b.SetSubj(subj);
    b.SetDate("12-21-26");
    b.SetTime("13:45");
    b.SetAreaKind(AreaKind::kNet);
    b.SetOrig(FidoAddr{2, 450, 1, 0});
    b.SetDest(FidoAddr{2, 450, 10, 0});
    b.PutLine(text);
  }
  std::vector<std::string> ComposeFiles() const {
    std::vector<std::string> out;
    for (const std::string& n : Names(dir_)) {
      if (n.rfind(msgdir::kComposePrefix, 0) == 0) out.push_back(n);
    }
    return out;
  }

  TempDir tmp_;
  std::string dir_;
};

// INTL gives both zones, FMPT and TOPT the points; a line that is not well formed
// changes nothing, and without kludges the default zone and point 0 stay.
TEST(MsgDirAddressKludges, WellFormedLinesGiveZonesAndPoints) {
  const FidoAddr header_orig{2, 450, 10, 0}, header_dest{2, 450, 1, 0};
  struct Case {
    const char* name;
    std::string text;
    FidoAddr orig, dest;
  };
  const std::vector<Case> cases = {
      {"none", "Hello\r", header_orig, header_dest},
      {"point netmail", "\x01INTL 2:450/1 2:450/10\r\x01" "FMPT 7\rText\r", {2, 450, 10, 7}, header_dest},
      {"to a point", "\x01TOPT 4\rText\r", header_orig, {2, 450, 1, 4}},
      {"inter-zone", "\x01INTL 1:234/5 3:450/10\r\x01" "FMPT 3\r\x01TOPT 9\r", {3, 450, 10, 3}, {1, 450, 1, 9}},
      {"LF after CR", "\x01" "FMPT 7\r\n\x01TOPT 8\r\n", {2, 450, 10, 7}, {2, 450, 1, 8}},
      {"INTL with one address", "\x01INTL 1:234/5\r", header_orig, header_dest},
      {"INTL without zones", "\x01INTL 234/5 450/10\r", header_orig, header_dest},
      {"INTL zone 0", "\x01INTL 0:234/5 1:450/10\r", header_orig, header_dest},
      {"INTL with a point", "\x01INTL 1:234/5.1 1:450/10\r", header_orig, header_dest},
      {"FMPT not a number", "\x01" "FMPT x7\r", header_orig, header_dest},
      {"FMPT too big", "\x01" "FMPT 70000\r", header_orig, header_dest},
      {"FMPT two words", "\x01" "FMPT 7 8\r", header_orig, header_dest},
      {"not a kludge", "FMPT 7\rINTL 1:1/1 1:2/2\r", header_orig, header_dest},
      {"FMPTX", "\x01" "FMPTX 7\r", header_orig, header_dest},
      {"after the end mark", "Text\r\0\x01" "FMPT 7\r"s, header_orig, header_dest},
  };
  for (const Case& c : cases) {
    FidoAddr orig = header_orig, dest = header_dest;
    msgdir::ApplyAddressKludges(c.text, true, &orig, &dest);
    EXPECT_EQ(orig, c.orig) << c.name;
    EXPECT_EQ(dest, c.dest) << c.name;
  }
  // The start of a longer text: a last line without its CR may be cut.
  FidoAddr orig = header_orig, dest = header_dest;
  msgdir::ApplyAddressKludges("\x01TOPT 4\r\x01" "FMPT 1", false, &orig, &dest);
  EXPECT_EQ(orig, header_orig);
  EXPECT_EQ(dest, (FidoAddr{2, 450, 1, 4}));
}

// Through the base: a reply to a point netmail goes to the point, to an inter-zone one
// to its zone.
TEST_F(MsgDirSharedUse, GetOrigAndGetDestTakeZonesAndPointsFromTheKludges) {
  Put(2, ForeignMsg("A", "B", "\x01INTL 2:450/10 1:450/1\r\x01" "FMPT 5\r\x01TOPT 6\rHi\r"s + '\0'));
  Put(3, ForeignMsg("C", "D", "Plain\r"));
  auto b = OpenBase();
  FidoAddr orig, dest;
  b->SeekMsg(2);
  b->ReadHeader(true);
  b->GetOrig(orig);
  b->GetDest(dest);
  EXPECT_EQ(orig, (FidoAddr{1, 450, 1, 5}));
  EXPECT_EQ(dest, (FidoAddr{2, 450, 10, 6}));
  b->SeekMsg(3);
  b->ReadHeader(false);
  b->GetOrig(orig);
  b->GetDest(dest);
  EXPECT_EQ(orig, (FidoAddr{2, 450, 1, 0}));
  EXPECT_EQ(dest, (FidoAddr{2, 450, 10, 0}));
}

// Files a tosser removes while the base is open: every move passes them in its own
// direction (never "finds" a gone message), and the count without a rescan follows.
TEST_F(MsgDirSharedUse, MovesPassMessagesRemovedWhileOpen) {
  for (int n : {2, 3, 4, 5, 6, 8}) Put(n, ForeignMsg("A" + std::to_string(n), "B", "Hi\r"));
  auto b = OpenBase();
  ASSERT_EQ(b->GetMsgCount(false), 6);
  b->SeekMsg(2);
  // Another process removes 3, 5 and 8.
  if (pid_t pid = fork(); pid == 0) {
    for (int n : {3, 5, 8}) std::remove((dir_ + "/" + std::to_string(n) + ".msg").c_str());
    _exit(0);
  } else {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
  }
  struct Step {
    const char* move;
    int32_t arg;
    int32_t lands;  // 0: nothing found
  };
  const std::vector<Step> steps = {
      {"next", 0, 4}, {"next", 0, 6}, {"next", 0, 0}, {"seek", 3, 4}, {"prev", 0, 2},
      {"seek", 5, 6}, {"seek", 8, 0}, {"high", 0, 6}, {"seek", 7, 0},
  };
  for (const Step& s : steps) {
    const std::string m = s.move;
    if (m == "next") b->SeekNext();
    if (m == "prev") b->SeekPrev();
    if (m == "seek") b->SeekMsg(s.arg);
    if (m == "high") b->SeekMsg(b->GetHighMsgNum());
    EXPECT_EQ(b->MsgFound() ? b->GetMsgNum() : 0, s.lands) << m << " " << s.arg;
    if (b->MsgFound()) {
      b->ReadHeader(true);
      EXPECT_EQ(b->GetFrom(), "A" + std::to_string(s.lands)) << m << " " << s.arg;
    }
    if (m == "next" && s.lands == 0) b->SeekMsg(4);
  }
  EXPECT_EQ(b->GetMsgCount(false), 3);
  EXPECT_EQ(b->GetHighMsgNum(), 6);
}

// A damaged message file of 4 GB (sparse): its header and the first kMaxMsgTextBytes
// of its text are read, the last line of that part counts as wrapped.
TEST_F(MsgDirSharedUse, AHugeMessageFileIsReadOnlyUpToTheBound) {
  // Lines of 16 bytes, so that a line ends exactly where the bound cuts.
  std::string text;
  text.reserve(static_cast<size_t>(msgdir::kMaxMsgTextBytes) + 4096);
  for (int i = 0; text.size() < static_cast<size_t>(msgdir::kMaxMsgTextBytes) + 4096; ++i) {
    char line[17];
    std::snprintf(line, sizeof line, "line %010d\r", i % 1000000000);
    text += line;
  }
  const std::string path = dir_ + "/2.msg";
  PutFile(path, ForeignMsg("Big", "All", text));
  fs::resize_file(path, (uint64_t{4} << 30) + 190);
  auto b = OpenBase();
  b->SeekMsg(2);
  b->ReadHeader(false);
  EXPECT_EQ(b->GetFrom(), "Big");
  b->ReadText();
  EXPECT_EQ(b->GetLine(79), "line 0000000000");
  EXPECT_FALSE(b->LineWrapped());
  std::string last;
  int64_t lines = 1;
  while (!b->EndOfText() && lines < (int64_t{1} << 20)) {
    last = b->GetLine(79);
    ++lines;
    ASSERT_LE(b->GetTextPos(), 190 + msgdir::kMaxMsgTextBytes);
  }
  EXPECT_EQ(lines, msgdir::kMaxMsgTextBytes / 16);
  EXPECT_EQ(last, "line 0000262143");
  EXPECT_TRUE(b->LineWrapped());  // the text goes on beyond what was read
}

// Composers killed in the middle (200 times) leave composition files; Open removes
// those older than a minute that no process holds, and keeps the one a live composer
// holds and a fresh one.
TEST_F(MsgDirSharedUse, CompositionFilesOfKilledComposersAreRemovedAtOpen) {
  auto compose_in_child = [&](bool kill_it) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      auto b = OpenBase();
      Compose(*b, "never saved", "text");
      const char c = 'C';
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    if (kill_it) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    return pid;
  };
  for (int i = 0; i < 200; ++i) compose_in_child(true);
  const pid_t live = compose_in_child(false);
  ASSERT_EQ(ComposeFiles().size(), 201u);
  const time_t old = std::time(nullptr) - 2 * msgdir::kStaleComposeSeconds;
  for (const std::string& n : ComposeFiles()) {
    struct utimbuf t {old, old};
    ASSERT_EQ(::utime((dir_ + "/" + n).c_str(), &t), 0);
  }
  compose_in_child(true);  // a fresh one: perhaps a composer just starting
  auto b = OpenBase();
  const std::vector<std::string> left = ComposeFiles();
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(b->GetMsgCount(true), 0);
}

// A directory of the tosser's user: read, counted and walked; every write says
// kMsgBaseReadOnly and nothing changes. Without a lastread file it opens all the same.
TEST_F(MsgDirSharedUse, ADirectoryThisUserMayOnlyReadIsReadAndNeverWritten) {
  for (bool lastread : {true, false}) {
    TempDir tmp;
    const std::string dir = tmp / "ro";
    fs::create_directory(dir);
    if (lastread) PutFile(dir + "/lastread", "\x03\0\0\0"s);
    PutFile(dir + "/1.msg", ForeignMsg("Mark", "Tosser", "high water\r"));
    for (int n = 2; n <= 4; ++n) {
      PutFile(dir + "/" + std::to_string(n) + ".msg", ForeignMsg("F" + std::to_string(n), "All", "text\r"));
    }
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& n : Names(dir)) before.emplace_back(n, GetFile(dir + "/" + n));
    testing::WithoutWriteAccess lock_out(tmp.path());
    if (!lock_out.possible()) GTEST_SKIP() << lock_out.why();
    const std::string failures = lock_out.Run([&] {
      std::string f;
      auto check = [&](bool ok, const char* what) {
        if (!ok) f += std::string(what) + "; ";
      };
      MsgDirBase b(2);
      b.SetPath(dir);
      check(b.Open() == 0, "opens");
      check(b.GetMsgCount(false) == 4 && b.CountUnread(3, nullptr) == 1, "counts");
      check(b.ReadLastRead(0) == (lastread ? 3 : 0), "reads the lastread");
      b.SeekMsg(2);
      b.ReadHeader(false);
      check(b.GetFrom() == "F2", "reads a header");
      b.ReadText();
      check(b.GetLine(79) == "text", "reads a text");
      check(b.MarkRead(true) == kMsgBaseReadOnly, "read mark refused");
      check(b.WriteLastRead(4, 0) == kMsgBaseReadOnly, "lastread refused");
      check(b.DeleteMsg() == kMsgBaseReadOnly, "delete refused");
      check(!b.SortMsgs(0), "sort refused");
      Compose(b, "new", "t");
      check(b.SaveNewMsg() == kMsgBaseReadOnly, "save refused");
      b.SeekMsg(3);
      b.ReadHeader(false);
      Compose(b, "edit", "t");
      check(b.RewriteMsg() == kMsgBaseReadOnly, "rewrite refused");
      return f;
    });
    EXPECT_EQ(failures, "") << (lastread ? "with" : "without") << " lastread";
    std::vector<std::pair<std::string, std::string>> after;
    for (const std::string& n : Names(dir)) after.emplace_back(n, GetFile(dir + "/" + n));
    EXPECT_EQ(after, before);
  }
}

// Each step of storing fails in turn: a failure leaves no new message file and no
// composition file, success a stored message; a rewrite that fails leaves the message
// as it was.
TEST_F(MsgDirSharedUse, ASaveAndARewriteSayExactlyWhatIsOnDisk) {
  struct Step {
    IoOp op;
    int nth;  // counted from the start of SaveNewMsg or RewriteMsg
  };
  const std::vector<Step> steps = {{IoOp::kWrite, 1}, {IoOp::kWrite, 2}, {IoOp::kTruncate, 1},
                                   {IoOp::kSync, 1},  {IoOp::kClose, 1}, {IoOp::kRename, 1}};
  Put(2, ForeignMsg("Old", "All", "old text\r"));
  for (const Step& s : steps) {
    for (bool rewrite : {false, true}) {
      auto b = OpenBase();
      if (rewrite) {
        b->SeekMsg(2);
        b->ReadHeader(false);
      }
      Compose(*b, "composed", "new text");
      int rc = 0;
      {
        FaultInjectingIo faulty;
        ScopedFileIo use(faulty);
        faulty.FailNext(s.op, 1, EIO);
        rc = rewrite ? b->RewriteMsg() : b->SaveNewMsg();
        EXPECT_EQ(faulty.Failures(s.op), 1) << static_cast<int>(s.op) << " " << s.nth;
      }
      const std::string at = std::string(rewrite ? "rewrite" : "save") + ", op " +
                             std::to_string(static_cast<int>(s.op));
      EXPECT_NE(rc, 0) << at;
      EXPECT_TRUE(ComposeFiles().empty()) << at;
      EXPECT_EQ(Names(dir_), (std::vector<std::string>{"2.msg", "lastread"})) << at;
      b->SeekMsg(2);
      b->ReadHeader(false);
      EXPECT_EQ(b->GetFrom(), "Old") << at;
    }
  }
  auto b = OpenBase();
  Compose(*b, "composed", "new text");
  EXPECT_EQ(b->SaveNewMsg(), 0);
  EXPECT_EQ(b->GetMsgNum(), 3);
  b->SeekMsg(2);
  b->ReadHeader(false);
  Compose(*b, "edited", "edited text");
  EXPECT_EQ(b->RewriteMsg(), 0);
  b->SeekMsg(2);
  b->ReadHeader(false);
  EXPECT_EQ(b->GetSubj(), "edited");
}

}  // namespace
}  // namespace velmora
