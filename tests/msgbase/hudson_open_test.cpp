// Opening and making Hudson bases: the consistency test of the five files, the board of
// the base spec, Create that never truncates, whole directory paths, names in any case, the
// factory, and a base another user owns (opened read-only, every change refused).
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "msgbase/factory.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"
#include "msgbase/hudson_compose_testutil.h"
#include "msgbase/hudson_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandHudsonBase;
using testing::TempDir;

// Opens and creates Hudson bases in temporary directories and judges the outcome by return codes,
// by the files present and by their raw bytes. Starting states are often built in memory with
// HandHudsonBase, altered, written out, and then given to a HudsonBase whose path is the board
// digits followed by the directory. FilesIn returns sorted names, so two listings compare
// directly, and a directory that cannot be opened gives an empty list. The read-only test runs its
// checks in a forked child and learns the result from the exit status.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HudsonOpen, ConsistencyOfTheFiveFiles) {
  struct Case {
    const char* name;
    std::function<void(HandHudsonBase&)> damage;
    std::vector<const char*> remove;
    MsgBaseCode want;
  };
  const std::vector<Case> cases = {
      {"consistent", [](HandHudsonBase&) {}, {}, 0},
      {"a torn record at the end of each file counts by whole records",
       [](HandHudsonBase& h) {
         // One stray byte leaves 188, 4 and 37 bytes, which still divide down to one whole record
         // of 187, 3 and 36, so the three files agree.
         h.hdr.push_back(0);
         h.idx.push_back(0);
         h.toidx.push_back(0);
       }, {}, 0},
      {"msginfo.bbs of 405 bytes", [](HandHudsonBase& h) { h.info.pop_back(); }, {},
       kMsgBasePartial},
      {"msginfo.bbs of 407 bytes", [](HandHudsonBase& h) { h.info.push_back(0); }, {},
       kMsgBasePartial},
      {"a recipient entry too many",
       [](HandHudsonBase& h) { h.toidx.resize(h.toidx.size() + 36); }, {}, kMsgBasePartial},
      {"a header too many", [](HandHudsonBase& h) { h.hdr.resize(h.hdr.size() + 187); }, {},
       kMsgBasePartial},
      {"msgtxt.bbs missing", [](HandHudsonBase&) {}, {"msgtxt.bbs"}, kMsgBasePartial},
      {"only msginfo.bbs", [](HandHudsonBase&) {},
       {"msgtxt.bbs", "msghdr.bbs", "msgidx.bbs", "msgtoidx.bbs"}, kMsgBasePartial},
  };
  for (const Case& c : cases) {
    TempDir dir;
    HandHudsonBase hand;
    // One message gives each index a single record, so the cases that grow a file by 36 or 187
    // bytes leave two records there against one elsewhere.
    hand.Add({});
    c.damage(hand);
    hand.WriteTo(dir.path());
    for (const char* name : c.remove) std::filesystem::remove(dir / name);
    // Taken after the damage and the removals, so a missing file made by Open, or a lastread.bbs
    // added beside a refused base, would show up. It compares names, not contents.
    const auto before = FilesIn(dir.path());
    HudsonBase b;
    b.SetPath(testing::HudsonPath(1, dir.path()));
    EXPECT_EQ(b.Open(), c.want) << c.name;
    if (c.want != 0) {
      EXPECT_EQ(FilesIn(dir.path()), before) << c.name << ": nothing repaired";
    }
  }
}

TEST(HudsonOpen, AnEmptyDirectoryGetsAFreshBase) {
  TempDir dir;
  // None of these three levels exists yet, so Open has to make the directories as well as the
  // files.
  const std::string where = dir / "deep/er/hudson";
  HudsonBase b;
  b.SetPath(testing::HudsonPath(12, where));
  EXPECT_FALSE(b.Exists());
  ASSERT_EQ(b.Open(), 0);
  EXPECT_TRUE(b.Exists());
  EXPECT_EQ(FilesIn(where),
            (std::vector<std::string>{"lastread.bbs", "msghdr.bbs", "msgidx.bbs", "msginfo.bbs",
                                      "msgtoidx.bbs", "msgtxt.bbs"}));
  // The size is three counter words and 200 board words: 6 + 2 * 200 = 406.
  std::vector<uint8_t> fresh(406, 0);
  fresh[0] = 1;  // LowMsg 1, HighMsg 0, no messages
  EXPECT_EQ(HandHudsonBase::GetBytes(where + "/msginfo.bbs"), fresh);
  EXPECT_EQ(GetFileSize(where + "/msghdr.bbs"), 0);
}

// A board that is not 1 to 200 gives an error and makes no file: the base of the other
// boards is left alone, and no directory appears for a mistyped base spec.
TEST(HudsonOpen, BoardOutsideOneToTwoHundredOpensNothingAndMakesNothing) {
  for (const char* board : {"000", "201", "abc", "-01", "  ", "99x"}) {
    TempDir dir;
    // Only the parent exists. The directory itself is left unmade so that its absence after each
    // call proves nothing was created.
    const std::string where = dir / "h";
    HudsonBase b;
    b.SetPath(board + where);
    EXPECT_EQ(b.Open(), kHudsonBadBoard) << board;
    EXPECT_EQ(b.Create(0, 0), kHudsonBadBoard) << board;
    EXPECT_FALSE(PathExists(where)) << board;
    std::unique_ptr<MsgBase> base;
    EXPECT_FALSE(OpenOrCreateMsgBase(std::string("H") + board + where, base)) << board;
    EXPECT_FALSE(PathExists(where)) << board;
  }
  // Both ends of the range are accepted, and so is a single digit with blanks around it.
  for (const char* board : {"001", "200", " 7 "}) {
    TempDir dir;
    HudsonBase b;
    b.SetPath(board + dir.path());
    EXPECT_EQ(b.Open(), 0) << board;
  }
}

// Create makes only what is missing: the other boards' mail lives in the files.
TEST(HudsonOpen, CreateNeverTruncatesAndKeepsTheCountersBesideMessages) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 3});
  hand.Add({.board = 9});
  hand.WriteTo(dir.path());
  // The header and index files still describe two messages. Open refuses a base in this state as
  // partial, while Create is expected to add the one file and succeed.
  std::filesystem::remove(dir / "msgtxt.bbs");
  HudsonBase b;
  b.SetPath(testing::HudsonPath(1, dir.path()));
  ASSERT_EQ(b.Create(0, 0), 0);
  const HandHudsonBase after = HandHudsonBase::ReadFrom(dir.path());
  EXPECT_EQ(after.info, hand.info);
  EXPECT_EQ(after.hdr, hand.hdr);
  EXPECT_EQ(after.idx, hand.idx);
  EXPECT_TRUE(after.txt.empty());  // made, empty
  // Counters made afresh beside stored messages would give their numbers again.
  std::filesystem::remove(dir / "msginfo.bbs");
  // The stored headers already use numbers 1 and 2, while fresh counters would start again with
  // HighMsg 0. Create has to refuse and also leave no msginfo.bbs behind.
  EXPECT_EQ(b.Create(0, 0), kMsgBasePartial);
  EXPECT_FALSE(FileExists(dir / "msginfo.bbs"));
}

// The whole directory of the base spec, however long; a DOS-style one with backslashes.
TEST(HudsonOpen, WholeDirectoryPathsAndNamesInAnyCase) {
  TempDir dir;
  std::string where = dir.path();
  while (where.size() < 120) where += "/a_rather_long_directory_name";
  HudsonBase b;
  b.SetPath(testing::HudsonPath(2, where));
  ASSERT_EQ(b.Open(), 0);
  ASSERT_EQ(testing::SaveHudsonMsg(b, "All", "long", "t\r"), 0);
  // One header record in the file at the full path shows that the path was not cut on the way; a
  // shortened one would have put the files in another directory.
  EXPECT_EQ(GetFileSize(where + "/msghdr.bbs"), 187);
  ASSERT_EQ(b.Close(), 0);

  TempDir upper;
  HandHudsonBase hand;
  hand.Add({.board = 4, .subject = "found"});
  HandHudsonBase::PutBytes(upper / "MSGINFO.BBS", hand.info);
  HandHudsonBase::PutBytes(upper / "MSGHDR.BBS", hand.hdr);
  HandHudsonBase::PutBytes(upper / "MSGIDX.BBS", hand.idx);
  HandHudsonBase::PutBytes(upper / "MSGTOIDX.BBS", hand.toidx);
  HandHudsonBase::PutBytes(upper / "MSGTXT.BBS", hand.txt);
  std::string dos = upper.path();
  std::replace(dos.begin(), dos.end(), '/', '\\');
  HudsonBase u;
  // The spec ends in a backslash and holds no forward slash, so both the separators and the
  // trailing one must be converted before the directory can be found.
  u.SetPath("004" + dos + "\\");
  ASSERT_EQ(u.Open(), 0);
  u.SeekMsg(1);
  u.ReadHeader(true);
  EXPECT_EQ(u.GetSubj(), "found");
  ASSERT_EQ(testing::SaveHudsonMsg(u, "All", "second", "t\r"), 0);
  // The second save must grow the existing upper-case file to 374 bytes. The listing below then
  // rules out a lower-case twin; only lastread.bbs, which had no upper-case file to match, is made
  // in lower case.
  EXPECT_EQ(GetFileSize(upper / "MSGHDR.BBS"), 2 * 187);
  EXPECT_EQ(FilesIn(upper.path()),
            (std::vector<std::string>{"MSGHDR.BBS", "MSGIDX.BBS", "MSGINFO.BBS", "MSGTOIDX.BBS",
                                      "MSGTXT.BBS", "lastread.bbs"}));
}

// A Hudson base spec through the factory: the board follows the letter as three digits.
TEST(HudsonOpen, FactoryOpensABoardAndTheOthersStayIntact) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 1, .subject = "one"});
  hand.Add({.board = 3, .subject = "three"});
  hand.WriteTo(dir.path());
  // The board is added to the type constant, so kBaseTypeHudson + 2 comes out as the letter H and
  // the digits 002.
  const std::string spec = MakeBaseSpec(kBaseTypeHudson + 2, dir.path());
  EXPECT_EQ(spec, "H002" + dir.path());
  std::unique_ptr<MsgBase> base;
  ASSERT_TRUE(OpenOrCreateMsgBase(spec, base));
  EXPECT_EQ(base->GetMsgCount(false), 0);
  base->NewMsg();
  base->SetAreaKind(AreaKind::kEcho);
  base->SetFrom("Ivan");
  base->SetTo("All");
  base->SetSubj("two");
  base->PutString("text");
  ASSERT_EQ(base->SaveNewMsg(), 0);
  // Numbers are shared by the whole directory: boards 1 and 3 hold messages 1 and 2, so the first
  // message of board 2 gets 3.
  EXPECT_EQ(base->GetHighMsgNum(), 3);
  EXPECT_TRUE(CloseMsgBase(base));
  ASSERT_TRUE(OpenMsgBase(spec, base));
  base->SeekMsg(-1);
  ASSERT_TRUE(base->MsgFound());
  base->ReadHeader(true);
  EXPECT_EQ(base->GetSubj(), "two");
  EXPECT_EQ(base->GetBoard(), 2);
  EXPECT_TRUE(CloseMsgBase(base));
  const HandHudsonBase after = HandHudsonBase::ReadFrom(dir.path());
  // Compares just the first 2 * 187 bytes, the length of the original headers. The new header may
  // follow them, but the old ones must not change by a byte.
  EXPECT_TRUE(std::equal(hand.hdr.begin(), hand.hdr.end(), after.hdr.begin()));
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), std::vector<std::string>{});
}

// Checks, in a child that runs as another user, a base it may read but not write.
// Returns the number of the first check that failed (0 = all held).
int ReadOnlyChecks(const std::string& dir) {
  int failed = 0;
  int number = 0;
  // Counts the calls and keeps the number of the first failure while the later checks still run.
  // If only MarkRead returned the wrong code, the result would be 7. Adding a check renumbers
  // those after it, and the numbers must stay below 255, which the caller uses for a failed change
  // of user.
  auto check = [&](bool ok) {
    ++number;
    if (!ok && failed == 0) failed = number;
  };
  HudsonBase b;
  b.SetPath(testing::HudsonPath(2, dir));
  check(b.Open() == 0);
  check(b.read_only());
  check(b.GetMsgCount(false) == 2);
  b.SeekMsg(1);
  b.ReadHeader(true);
  check(b.GetSubj() == "first");
  b.ReadText();
  check(b.GetLine(79) == "Hello");
  check(testing::SaveHudsonMsg(b, "All", "S", "t\r") == kHudsonReadOnly);
  // The refused save composed a new message in the same object, so a stored one is sought and read
  // again before the next change is tried.
  b.SeekMsg(1);
  b.ReadHeader(true);
  check(b.MarkRead(true) == kHudsonReadOnly);
  check(b.last_error() == kHudsonReadOnly);
  check(b.DeleteMsg() == kHudsonReadOnly);
  check(b.last_error() == kHudsonReadOnly);
  // Any error will do here, unlike the message updates around it, which must give kHudsonReadOnly.
  check(b.WriteLastRead(2, 0) != 0);
  check(b.last_error() != 0);
  b.SeekMsg(1);
  b.ReadHeader(true);
  testing::ComposeHudsonMsg(b, "All", "S", "new\r");
  check(b.RewriteMsg() == kHudsonReadOnly);
  check(b.last_error() == kHudsonReadOnly);
  check(!b.Lock());
  check(b.Close() == 0);
  return failed;
}

TEST(HudsonOpen, BaseOfAnotherUserOpensReadOnlyAndRefusesEveryChange) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 2, .subject = "first"});
  hand.Add({.board = 2, .subject = "second"});
  hand.WriteTo(dir.path());
  // Made beforehand so that the refused lastread write meets an existing file, whose 400 bytes can
  // be compared afterwards.
  HandHudsonBase::PutBytes(dir / "lastread.bbs", std::vector<uint8_t>(400, 0));
  // The modes are set outright so that a user other than the owner can read the files and enter
  // the directory, whatever the umask was.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ::chmod(e.path().c_str(), 0644);
  }
  ::chmod(dir.path().c_str(), 0755);
  const bool root = ::geteuid() == 0;
  const passwd* nobody = ::getpwnam("nobody");
  if (root && nobody == nullptr) GTEST_SKIP() << "running as root and there is no user nobody";
  // The rights are given up in a child because a process that has dropped root this way cannot
  // take it back, and the parent still has to read and remove the directory.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which runs no destructors, so its copy of the TempDir does not
  // delete the directory under the parent.
  if (child == 0) {
    // The group goes first: once the user has changed, the process may no longer change its group.
    if (root && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) ::_exit(255);
    // Mode bits would not stop root, hence the change of user above. An ordinary owner is held
    // back by them: 0444 bars writing the files and 0555 bars making new ones.
    if (!root) {  // the owner: the files are taken away from it instead
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ::chmod(e.path().c_str(), 0444);
      }
      ::chmod(dir.path().c_str(), 0555);
    }
    ::_exit(ReadOnlyChecks(dir.path()));
  }
  int status = 0;
  // The directory is made writable again right after the wait, before an assertion can end the
  // test, since its entries cannot be removed under 0555.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(dir.path().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the number of the first failed check";
  const HandHudsonBase after = HandHudsonBase::ReadFrom(dir.path());
  EXPECT_EQ(testing::DifferingFile(after, hand), "");
  EXPECT_EQ(HandHudsonBase::GetBytes(dir / "lastread.bbs"), std::vector<uint8_t>(400, 0));
}

}  // namespace
}  // namespace velmora
