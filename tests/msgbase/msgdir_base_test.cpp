// MsgDirBase on real directories: the scan, positioning, reading what another program
// wrote, composing and storing, the lastread file, and the faults it must not have
// (overwriting a tosser's new file, re-creating a deleted one, failing on read-only
// files, showing a stale header, refusing a new area).
#include <errno.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "msgbase/factory.h"
#include "msgbase/memory_base.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "msgbase/msgdir_testutil.h"
#include "msgbase/text_settings.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing::GetFile;
using testing::PutFile;
using testing::ForeignMsg;
using testing::Names;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr AreaKind kNetmail = AreaKind::kNet;
constexpr AreaKind kEchomail = AreaKind::kEcho;

class MsgDirBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_ / "area";
    fs::create_directory(dir_);
    PutFile(dir_ + "/lastread", "");
  }
  void Put(int n, const std::string& bytes, const char* ext = ".msg") {
    PutFile(dir_ + "/" + std::to_string(n) + ext, bytes);
  }
  std::unique_ptr<MsgDirBase> OpenBase(uint16_t zone = 2) {
    auto base = std::make_unique<MsgDirBase>(zone);
    base->SetPath(dir_);
    EXPECT_EQ(base->Open(), 0);
    return base;
  }
  // Composes and stores one message the way the composing code does.
  int32_t Compose(MsgDirBase& b, AreaKind kind, const FidoAddr& orig, const FidoAddr& dest,
                  const std::string& body) {
    b.NewMsg();
    b.SetFrom("Sender Name");
    b.SetTo("Receiver Name");
    b.SetSubj("Composed subject");
    b.SetDate("12-21-26");
    b.SetTime("13:45");
    b.SetLocal(true);
    b.SetAreaKind(kind);
    b.SetOrig(orig);
    b.SetDest(dest);
    b.PutString(body);
    return b.SaveNewMsg();
  }
  std::vector<std::string> ReadLines(MsgDirBase& b) {
    std::vector<std::string> lines;
    b.ReadText();
    for (int i = 0; i < 1000 && !b.EndOfText(); ++i) lines.push_back(b.GetLine(79));
    return lines;
  }

  TempDir tmp_;
  std::string dir_;
};

TEST_F(MsgDirBaseTest, ScansNumberedFilesInAnyCaseUpTo65535) {
  Put(1, ForeignMsg("One", "All", "1\r"));
  Put(7, ForeignMsg("Seven", "All", "7\r"), ".MSG");
  Put(64000, ForeignMsg("Big", "All", "big\r"));
  Put(70000, ForeignMsg("Too big", "All", "x\r"));
  PutFile(dir_ + "/abc.msg", "not a message");
  auto b = OpenBase();
  EXPECT_EQ(b->GetMsgCount(false), 3);
  EXPECT_EQ(b->GetHighMsgNum(), 64000);

  b->SeekMsg(3);
  ASSERT_EQ(b->GetMsgNum(), 7);
  b->ReadHeader(true);
  EXPECT_EQ(b->GetFrom(), "Seven");  // 7.MSG is message 7
  b->SeekNext();
  EXPECT_EQ(b->GetMsgNum(), 64000);
  b->SeekNext();
  EXPECT_FALSE(b->MsgFound());
  b->SeekMsg(1);
  b->SeekPrev();
  EXPECT_FALSE(b->MsgFound());
  b->SeekMsg(-2);
  EXPECT_EQ(b->GetMsgNum(), 64000);

  // The set is refreshed only by a scan.
  Put(9, ForeignMsg("Nine", "All", "9\r"));
  EXPECT_EQ(b->GetMsgCount(false), 3);
  EXPECT_EQ(b->GetMsgCount(true), 4);
}

TEST_F(MsgDirBaseTest, ReadsAForeignMessage) {
  Put(2, ForeignMsg("Ivan", "Sysop", "\x01MSGID: 2:450/1 1234abcd\r\x8d\xa5\xe2 first\r"
                    "second\r\0"s, msgdir::kAttrPrivate | msgdir::kAttrSent));
  auto b = OpenBase(3);
  b->SeekMsg(1);
  b->ReadHeader(false);
  EXPECT_EQ(b->GetFrom(), "Ivan");  // up to the first NUL, not the junk after it
  EXPECT_EQ(b->GetTo(), "Sysop");
  EXPECT_EQ(b->GetSubj(), "Subject of Ivan");
  EXPECT_EQ(b->GetDate(), "12-21-26");
  EXPECT_EQ(b->GetTime(), "13:45");
  EXPECT_TRUE(b->IsPrivate());
  EXPECT_TRUE(b->IsSent());
  EXPECT_FALSE(b->IsLocal());
  FidoAddr orig, dest;
  b->GetOrig(orig);
  b->GetDest(dest);
  EXPECT_EQ(orig, (FidoAddr{3, 450, 1, 0}));  // the zone the caller gave
  EXPECT_EQ(dest, (FidoAddr{3, 450, 10, 0}));
  b->ShowKludges = true;
  EXPECT_EQ(ReadLines(*b), (std::vector<std::string>{"\x01MSGID: 2:450/1 1234abcd",
                                                     "\x8d\xa5\xe2 first", "second"}));
}

TEST_F(MsgDirBaseTest, UnreadableDateShowsTheFixedDate) {
  Put(1, ForeignMsg("A", "B", "x\r", 0, "yesterday"));
  auto b = OpenBase();
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_EQ(b->GetDate(), "09-06-89");
  EXPECT_EQ(b->GetTime(), "19:76");
}

TEST_F(MsgDirBaseTest, ACutMessageFileReadsAsFarAsItGoes) {
  const std::string whole = ForeignMsg("Cut", "All", "text\r");
  for (size_t size : {size_t{0}, size_t{20}, size_t{100}, msgdir::kHeaderSize - 1}) {
    SCOPED_TRACE(size);
    Put(1, whole.substr(0, size));
    auto b = OpenBase();
    b->SeekMsg(1);
    b->ReadHeader(false);
    EXPECT_EQ(b->status(), 0);
    EXPECT_EQ(b->GetFrom(), size >= 4 ? "Cut" : "");
    EXPECT_EQ(b->GetReplyFirst(), 0);
    EXPECT_TRUE(ReadLines(*b).empty());
    EXPECT_EQ(b->GetChar(), '\0');
    EXPECT_TRUE(b->EndOfText());
  }
}

TEST_F(MsgDirBaseTest, NetmailFromAPointStartsWithFmptThenIntl) {
  auto b = OpenBase();
  ASSERT_EQ(Compose(*b, kNetmail, {2, 450, 1, 5}, {2, 450, 10, 0}, "Hello\r"), 0);
  EXPECT_EQ(b->GetHighMsgNum(), 2);  // 1.msg is the tossers' high-water mark
  const std::string file = GetFile(dir_ + "/2.msg");
  ASSERT_GT(file.size(), msgdir::kHeaderSize);
  EXPECT_EQ(file.substr(msgdir::kHeaderSize),
            "\x01" "FMPT 5\r\x01INTL 2:450/10 2:450/1\rHello\r\0"s);
  // The header fields, at the offsets of the stored-message layout.
  EXPECT_EQ(file.substr(0, 12), "Sender Name\0"s);
  EXPECT_EQ(file.substr(36, 14), "Receiver Name\0"s);
  EXPECT_EQ(file.substr(72, 17), "Composed subject\0"s);
  EXPECT_EQ(file.substr(144, 20), "21 Dec 26  13:45:00\0"s);
  EXPECT_EQ(file.substr(166, 10), "\x0a\x00\x01\x00\x00\x00\xc2\x01\xc2\x01"s);
  EXPECT_EQ(file.substr(176, 4), "\xa0\x6d\x95\x5d"s);  // 2026-12-21 13:45:00, DOS packed
  EXPECT_EQ(file.substr(186, 2), "\x00\x01"s);          // Local

  // An echomail gets no address lines; a netmail between nodes only INTL.
  ASSERT_EQ(Compose(*b, kEchomail, {2, 450, 1, 5}, {2, 450, 10, 0}, "Echo\r"), 0);
  EXPECT_EQ(GetFile(dir_ + "/3.msg").substr(msgdir::kHeaderSize), "Echo\r\0"s);
  ASSERT_EQ(Compose(*b, kNetmail, {2, 450, 1, 0}, {1, 2, 3, 4}, "N\r"), 0);
  EXPECT_EQ(GetFile(dir_ + "/4.msg").substr(msgdir::kHeaderSize),
            "\x01TOPT 4\r\x01INTL 1:2/3 2:450/1\rN\r\0"s);
}

TEST_F(MsgDirBaseTest, NeverOverwritesAFileTheTosserStoredMeanwhile) {
  for (const char* ext : {".msg", ".MSG"}) {
    SCOPED_TRACE(ext);
    for (const auto& name : Names(dir_)) fs::remove(dir_ + "/" + name);
    PutFile(dir_ + "/lastread", "");
    Put(7, ForeignMsg("Seven", "All", "7\r"));
    auto b = OpenBase();
    ASSERT_EQ(b->GetHighMsgNum(), 7);
    const std::string tossed = ForeignMsg("Tosser", "All", "arrived after the scan\r");
    Put(8, tossed, ext);
    ASSERT_EQ(Compose(*b, kEchomail, {2, 450, 1, 0}, {2, 450, 10, 0}, "Mine\r"), 0);
    EXPECT_EQ(b->GetMsgNum(), 9);
    EXPECT_EQ(GetFile(dir_ + "/8" + ext), tossed);
    EXPECT_NE(GetFile(dir_ + "/9.msg").find("Mine\r"), std::string::npos);
    EXPECT_EQ(b->GetHighMsgNum(), 9);
  }
}

TEST_F(MsgDirBaseTest, AMessageDeletedSinceTheScanIsNotCreatedAgain) {
  Put(1, ForeignMsg("First", "All", "1\r"));
  Put(5, ForeignMsg("Fifth", "All", "5\r"));
  auto b = OpenBase();
  b->SeekMsg(1);
  b->ReadHeader(false);
  ASSERT_EQ(b->GetFrom(), "First");
  b->SeekMsg(5);
  ASSERT_EQ(b->GetMsgNum(), 5);
  fs::remove(dir_ + "/5.msg");  // the tosser removes it while the base stands on it
  b->ReadHeader(false);
  EXPECT_EQ(b->status(), kMsgBaseNoMsgFile);
  EXPECT_EQ(b->GetFrom(), "");  // not the previous message's header
  EXPECT_TRUE(b->IsDeleted());
  EXPECT_EQ(b->MarkRead(true), kMsgBaseNoMsgFile);
  b->SetSent(true);
  EXPECT_EQ(b->WriteHeader(), 0);  // nothing changed, nothing to write
  b->ReadText();
  EXPECT_TRUE(ReadLines(*b).empty());
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_FALSE(fs::exists(dir_ + "/5.msg"));
  // The next move that lands on it passes it.
  b->SeekMsg(5);
  EXPECT_FALSE(b->MsgFound());
  EXPECT_EQ(b->GetMsgCount(false), 1);
}

TEST_F(MsgDirBaseTest, ReadsAFileThatCannotBeOpenedForWriting) {
  const std::string bytes = ForeignMsg("Locked", "All", "read me\r");
  Put(1, bytes);
  auto b = OpenBase();
  b->SeekMsg(1);
  FaultInjectingIo faulty;
  // Every read/write open is refused as on a read-only file; then the read-only one works.
  faulty.FailNext(IoOp::kOpen, kIoRetries, EACCES);
  {
    ScopedFileIo use(faulty);
    b->ReadHeader(false);
  }
  EXPECT_EQ(b->status(), 0);
  EXPECT_EQ(b->GetFrom(), "Locked");
  EXPECT_EQ(b->MarkRead(true), kMsgBaseReadOnly);  // cannot reach a file opened read-only
  EXPECT_EQ(ReadLines(*b), std::vector<std::string>{"read me"});
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_EQ(GetFile(dir_ + "/1.msg"), bytes);
}

TEST_F(MsgDirBaseTest, AFailedOpenClearsTheHeader) {
  Put(1, ForeignMsg("First", "All", "1\r"));
  Put(2, ForeignMsg("Second", "All", "2\r", msgdir::kAttrPrivate));
  auto b = OpenBase();
  b->SeekMsg(2);
  b->ReadHeader(true);
  ASSERT_TRUE(b->IsPrivate());
  FaultInjectingIo faulty;
  faulty.FailNext(IoOp::kOpen, -1, EIO);
  ScopedFileIo use(faulty);
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_EQ(b->status(), kMsgBaseMsgOpenFailed);
  EXPECT_EQ(b->GetFrom(), "");
  EXPECT_FALSE(b->IsPrivate());
}

// A header that cannot be read must never be written back: the zeros in its place
// would replace the sender, subject and date of the message on disk.
TEST_F(MsgDirBaseTest, AHeaderThatCannotBeReadIsNeverWrittenBack) {
  const std::string bytes = ForeignMsg("Keep", "All", "keep me\r", msgdir::kAttrPrivate);
  Put(1, bytes);
  auto b = OpenBase();
  b->SeekMsg(1);
  FaultInjectingIo faulty;
  faulty.FailNext(IoOp::kRead, -1, EIO);
  {
    ScopedFileIo use(faulty);
    b->ReadHeader(false);
  }
  EXPECT_EQ(b->status(), kMsgBaseMsgOpenFailed);
  EXPECT_EQ(b->GetFrom(), "");
  EXPECT_EQ(b->MarkRead(true), kMsgBaseNoMsgFile);
  b->SetReceived(true);
  EXPECT_EQ(b->WriteHeader(), 0);
  b->ReadText();  // the file opens again, but its header is still unknown
  EXPECT_EQ(b->MarkRead(true), kMsgBaseNoMsgFile);
  b->SetReplyTo(9);
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_EQ(GetFile(dir_ + "/1.msg"), bytes);
  EXPECT_EQ(b->GetFrom(), "Keep");
}

// The text of one message opened after the header of another was read: changes go to
// neither file, never the other message's header into this one.
TEST_F(MsgDirBaseTest, AHeaderIsWrittenOnlyIntoTheFileItWasReadFrom) {
  const std::string first = ForeignMsg("First", "All", "1\r");
  const std::string second = ForeignMsg("Second", "All", "2\r");
  Put(1, first);
  Put(2, second);
  auto b = OpenBase();
  b->SeekMsg(1);
  b->ReadHeader(true);
  b->SeekMsg(2);
  b->ReadText();
  EXPECT_EQ(b->MarkRead(true), kMsgBaseNoMsgFile);
  b->SetSent(true);
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_EQ(GetFile(dir_ + "/1.msg"), first);
  EXPECT_EQ(GetFile(dir_ + "/2.msg"), second);
}

TEST_F(MsgDirBaseTest, ReadTextReadsTheCurrentMessage) {
  Put(1, ForeignMsg("First", "All", "one\r"));
  Put(2, ForeignMsg("Second", "All", "two\r"));
  auto b = OpenBase();
  b->SeekMsg(1);
  b->ReadHeader(false);  // message 1 stays open
  b->SeekMsg(2);
  EXPECT_EQ(ReadLines(*b), std::vector<std::string>{"two"});
}

// The tosser changes headers in place (the Sent mark after an export, the arrival date)
// while the reader has the message open: writing our changes back must keep theirs, or
// a netmail already sent would be sent again.
TEST_F(MsgDirBaseTest, HeaderChangesKeepWhatTheTosserWroteMeanwhile) {
  const uint16_t attr = msgdir::kAttrPrivate | msgdir::kAttrLocal;
  Put(1, ForeignMsg("Mine", "Node", "netmail\r", attr));
  auto b = OpenBase();
  b->SeekMsg(1);
  b->ReadHeader(false);
  // The tosser exports it: Sent in the low attribute byte, KillSent too, and the date
  // it was processed.
  std::string file = GetFile(dir_ + "/1.msg");
  file[186] = static_cast<char>(file[186] | msgdir::kAttrSent | msgdir::kAttrKillSent);
  file.replace(180, 4, "\x11\x22\x33\x44");
  PutFile(dir_ + "/1.msg", file);

  b->SetReceived(true);   // same attribute byte as Sent
  b->SetPrivate(false);   // a bit we clear in that byte
  b->SetReplyFirst(7);
  EXPECT_EQ(b->MarkRead(true), 0);
  b->SeekMsg(1);
  b->ReadHeader(true);

  std::string want = file;
  want[164] = 1;  // the read mark
  want[186] = static_cast<char>((file[186] | msgdir::kAttrReceived) & ~msgdir::kAttrPrivate);
  want.replace(188, 2, "\x07\x00"s);
  EXPECT_EQ(GetFile(dir_ + "/1.msg"), want);
  EXPECT_TRUE(b->IsSent());
  EXPECT_TRUE(b->IsReceived());
  EXPECT_FALSE(b->IsPrivate());
}

TEST_F(MsgDirBaseTest, MarkReadReachesOnlyAnOpenFile) {
  Put(1, ForeignMsg("A", "All", "1\r"));
  auto b = OpenBase();
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_EQ(b->MarkRead(false), kMsgBaseNoMsgFile);  // the file is closed: no mark
  b->ReadHeader(true);
  EXPECT_FALSE(b->IsRead());
  b->ReadHeader(false);
  EXPECT_EQ(b->MarkRead(false), 0);
  b->ReadHeader(true);  // closing the file writes the mark
  EXPECT_TRUE(b->IsRead());
  EXPECT_EQ(GetFile(dir_ + "/1.msg")[msgdir::kTimesReadOffset], 1);
}

TEST_F(MsgDirBaseTest, FirstOpenOfANewAreaCreatesIt) {
  const std::string fresh = tmp_ / "new/area";
  MsgDirBase b(2);
  b.SetPath(fresh);
  EXPECT_FALSE(b.Exists());
  EXPECT_NE(b.Open(), 0);
  EXPECT_EQ(b.Create(0, 0), 0);
  EXPECT_TRUE(b.Exists());
  EXPECT_EQ(b.Open(), 0);
  EXPECT_TRUE(fs::exists(fresh + "/lastread"));
}

TEST_F(MsgDirBaseTest, ComposesIntoAnExclusiveFileThatIsRenamedOrDropped) {
  auto b = OpenBase();
  b->NewMsg();
  std::vector<std::string> names = Names(dir_);
  ASSERT_EQ(names.size(), 2u);  // lastread and the composition file, made at once
  const std::string temp = names[0] == "lastread" ? names[1] : names[0];
  EXPECT_EQ(temp.substr(0, 16), msgdir::kComposePrefix);
  EXPECT_EQ(temp.size(), 16u + 8u);
  b->PutLine("text");
  ASSERT_EQ(b->SaveNewMsg(), 0);
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"2.msg", "lastread"}));
  b->NewMsg();
  b->PutLine("abandoned");
  b.reset();  // an unsaved composition leaves nothing behind
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"2.msg", "lastread"}));
}

TEST_F(MsgDirBaseTest, SavingWithoutACompositionFileFails) {
  auto b = OpenBase();
  FaultInjectingIo faulty;
  faulty.FailNext(IoOp::kOpen, -1, EACCES);
  ScopedFileIo use(faulty);
  b->NewMsg();
  b->PutLine("lost?");
  EXPECT_NE(b->SaveNewMsg(), 0);
  EXPECT_EQ(b->GetHighMsgNum(), 0);
}

TEST_F(MsgDirBaseTest, RewriteKeepsTheNumber) {
  Put(1, ForeignMsg("A", "All", "old\r"));
  Put(2, ForeignMsg("B", "All", "other\r"));
  auto b = OpenBase();
  b->SeekMsg(1);
  b->ReadHeader(true);
  b->NewMsg();
  b->SetFrom("Edited");
  b->PutLine("new");
  EXPECT_EQ(b->RewriteMsg(), 0);
  EXPECT_EQ(b->GetMsgNum(), 1);
  b->ReadHeader(false);
  EXPECT_EQ(b->GetFrom(), "Edited");
  EXPECT_EQ(ReadLines(*b), std::vector<std::string>{"new"});
  EXPECT_EQ(b->GetMsgCount(true), 2);
}

TEST_F(MsgDirBaseTest, LastreadRecordsByKey) {
  auto b = OpenBase();
  EXPECT_EQ(b->ReadLastRead(3), 0);
  EXPECT_EQ(b->WriteLastRead(42, 3), 0);
  EXPECT_EQ(GetFile(dir_ + "/lastread"), "\0\0\0\0\0\0\0\0\0\0\0\0\x2a\0\0\0"s);
  EXPECT_EQ(b->ReadLastRead(3), 42);
  EXPECT_EQ(b->ReadLastRead(0), 0);
  EXPECT_EQ(b->ReadLastRead(4), 0);
  EXPECT_EQ(b->WriteLastRead(70000, 0), 0);
  EXPECT_EQ(b->ReadLastRead(0), 70000);
}

TEST_F(MsgDirBaseTest, CountsUnreadAboveTheLastread) {
  for (int n = 1; n <= 10; ++n) {
    if (n != 4) Put(n, ForeignMsg("F", "All", "t\r"));
  }
  auto b = OpenBase();
  const struct {
    int32_t last_read, unread;
  } cases[] = {{0, 9}, {10, 0}, {4, 6}, {3, 6}, {11, 0}};
  for (const auto& c : cases) EXPECT_EQ(b->CountUnread(c.last_read, nullptr), c.unread);
}

TEST_F(MsgDirBaseTest, PersonalListTakesUnreadMessagesToTheUserNamesOnce) {
  std::string read_one = ForeignMsg("D", "Sysop", "4\r");
  read_one[msgdir::kTimesReadOffset] = 1;
  Put(1, ForeignMsg("A", "Sysop", "1\r"));  // at the lastread: not counted
  Put(2, ForeignMsg("B", "Other", "2\r"));
  Put(3, ForeignMsg("C", "SYSOP", "3\r"));
  Put(4, read_one);
  Put(5, ForeignMsg("E", "second name", "5\r"));
  auto b = OpenBase();
  MemoryArea area;
  area.user_names = {"Sysop", "", "Second Name", "Sysop"};  // two groups of one name
  b->Owner = &area;
  LongCollection personal(10, 10);
  EXPECT_EQ(b->CountUnread(1, &personal), 4);
  ASSERT_EQ(personal.Count(), 2);
  EXPECT_EQ(personal.LongAt(0), 3);
  EXPECT_EQ(personal.LongAt(1), 5);
}

TEST_F(MsgDirBaseTest, TheFactoryOpensANewAreaAtOnceWithTheZoneOfTheRun) {
  const std::string fresh = tmp_ / "netmail";
  CurrentMsgTextSettings().DefaultZone = 5;
  std::unique_ptr<MsgBase> base;
  ASSERT_TRUE(OpenOrCreateMsgBase("F" + fresh, base));
  PutFile(fresh + "/2.msg", ForeignMsg("A", "B", "t\r"));
  EXPECT_EQ(base->GetMsgCount(true), 1);
  base->SeekMsg(-1);
  base->ReadHeader(true);
  FidoAddr orig;
  base->GetOrig(orig);
  EXPECT_EQ(orig.zone, 5);
  CurrentMsgTextSettings().DefaultZone = 2;
  EXPECT_TRUE(CloseMsgBase(base));
}

// The whole path a spec may carry names the directory: a shorter cut would be another
// directory, created on the first open and holding mail no tosser ever sees.
TEST_F(MsgDirBaseTest, AnAreaPathOfFullSpecLengthIsUsedWhole) {
  const std::string root = tmp_.path();
  ASSERT_LT(root.size(), 100u);
  const std::string area = root + "/" + std::string(kBaseSpecPathMax - root.size() - 1, 'n');
  ASSERT_EQ(area.size(), kBaseSpecPathMax);
  std::unique_ptr<MsgBase> base;
  ASSERT_TRUE(OpenOrCreateMsgBase("F" + area, base));
  auto& b = static_cast<MsgDirBase&>(*base);
  ASSERT_EQ(Compose(b, kEchomail, {2, 450, 1, 0}, {2, 450, 10, 0}, "Here\r"), 0);
  EXPECT_TRUE(fs::exists(area + "/lastread"));
  EXPECT_TRUE(fs::exists(area + "/2.msg"));
  std::vector<std::string> expected = {"area", area.substr(root.size() + 1)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(root), expected);
  EXPECT_TRUE(CloseMsgBase(base));
}

// A spec of only the letter names no directory: it must not become the program's
// working directory, where mail would be stored that no tosser looks at.
TEST_F(MsgDirBaseTest, AnEmptyPathOpensNoBase) {
  const fs::path before = fs::current_path();
  fs::current_path(tmp_.path());
  std::unique_ptr<MsgBase> base;
  EXPECT_FALSE(OpenOrCreateMsgBase("F", base));
  EXPECT_EQ(base, nullptr);
  EXPECT_FALSE(OpenMsgBase("f", base));
  MsgDirBase direct(2);
  direct.SetPath("");
  EXPECT_NE(direct.Create(0, 0), 0);
  direct.NewMsg();
  direct.PutLine("nowhere");
  EXPECT_NE(direct.SaveNewMsg(), 0);
  EXPECT_EQ(Names(tmp_.path()), std::vector<std::string>{"area"});  // only the fixture's area
  EXPECT_FALSE(fs::exists(tmp_.path() + "/lastread"));
  fs::current_path(before);
}

TEST_F(MsgDirBaseTest, DeleteRemovesTheFileAndTheNumber) {
  Put(1, ForeignMsg("A", "All", "1\r"));
  Put(2, ForeignMsg("B", "All", "2\r"));
  auto b = OpenBase();
  b->SeekMsg(2);
  b->ReadHeader(false);
  EXPECT_EQ(b->DeleteMsg(), 0);
  EXPECT_FALSE(fs::exists(dir_ + "/2.msg"));
  EXPECT_EQ(b->GetMsgCount(false), 1);
  EXPECT_EQ(b->GetHighMsgNum(), 1);
}

TEST_F(MsgDirBaseTest, FindsUnreceivedMessagesToEitherName) {
  Put(1, ForeignMsg("A", "Other", "1\r"));
  Put(2, ForeignMsg("B", "sysop", "2\r", msgdir::kAttrReceived));
  Put(3, ForeignMsg("C", "SYSOP", "3\r"));
  Put(4, ForeignMsg("D", "Point", "4\r"));
  auto b = OpenBase();
  std::vector<int32_t> found;
  for (b->FindFirstTo("Sysop", "point"); b->FoundTo(); b->FindNextTo()) {
    found.push_back(b->GetMsgNum());
  }
  EXPECT_EQ(found, (std::vector<int32_t>{3, 4}));
}

TEST_F(MsgDirBaseTest, SortRenumbersThroughStoreDirAndRelinksReplies) {
  auto with_links = [](std::string m, uint16_t reply_to, uint16_t next_reply) {
    m[msgdir::kReplyToOffset] = static_cast<char>(reply_to);
    m[msgdir::kNextReplyOffset] = static_cast<char>(next_reply);
    return m;
  };
  Put(1, with_links(ForeignMsg("1", "Zed", "one\r"), 0, 3));
  Put(2, ForeignMsg("2", "Adam", "two\r"));
  Put(3, with_links(ForeignMsg("3", "Mike", "three\r"), 1, 0));
  Put(5, with_links(ForeignMsg("5", "adam", "five\r"), 9, 0));  // 9 does not exist
  PutFile(dir_ + "/lastread", "\x05\0\0\0"s);
  auto b = OpenBase();
  // By recipient: Adam, adam, Mike; 1.msg is the tosser's high-water mark and stays.
  ASSERT_TRUE(b->SortMsgs(1));
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"1.msg", "2.msg", "3.msg", "4.msg",
                                                   "lastread"}));
  const struct {
    int32_t num;
    const char* from;
    int32_t reply_to, reply_first;
  } expect[] = {{1, "1", 0, 4}, {2, "2", 0, 0}, {3, "5", 0, 0}, {4, "3", 1, 0}};
  for (const auto& e : expect) {
    b->SeekMsg(e.num);
    ASSERT_EQ(b->GetMsgNum(), e.num);
    b->ReadHeader(true);
    EXPECT_EQ(b->GetFrom(), e.from) << e.num;
    EXPECT_EQ(b->GetReplyTo(), e.reply_to) << e.num;
    EXPECT_EQ(b->GetReplyFirst(), e.reply_first) << e.num;
  }
  EXPECT_EQ(b->ReadLastRead(0), 5);  // the lastread file is not changed by a sort
}

// A message that cannot be moved back stays in StoreDir, out of sight of every reader:
// the sort must say it failed instead of reporting a sorted base.
TEST_F(MsgDirBaseTest, ASortThatCannotMoveEveryMessageBackFails) {
  Put(1, ForeignMsg("B", "All", "1\r"));
  Put(2, ForeignMsg("A", "All", "2\r"));
  Put(3, ForeignMsg("C", "All", "3\r"));
  auto b = OpenBase();
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kRename, 3, 1, EIO);  // two moves into StoreDir, then one back
  {
    ScopedFileIo use(faulty);
    EXPECT_FALSE(b->SortMsgs(0));
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_ + "/StoreDir")) {
    left.push_back(GetFile(e.path().string()));
  }
  ASSERT_EQ(left.size(), 1u);  // kept, not lost
  EXPECT_EQ(b->GetMsgCount(true), 2);  // 1.msg, never moved, and the one back
}

TEST_F(MsgDirBaseTest, SortLeavesAnExistingStoreDirAlone) {
  Put(1, ForeignMsg("B", "All", "1\r"));
  Put(2, ForeignMsg("A", "All", "2\r"));
  fs::create_directory(dir_ + "/StoreDir");
  PutFile(dir_ + "/StoreDir/1.msg", "left by an interrupted sort");
  auto b = OpenBase();
  EXPECT_FALSE(b->SortMsgs(0));
  EXPECT_EQ(GetFile(dir_ + "/StoreDir/1.msg"), "left by an interrupted sort");
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_EQ(b->GetFrom(), "B");
}

}  // namespace
}  // namespace velmora
