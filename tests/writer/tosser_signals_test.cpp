// The signals to the tosser: the echomail list files byte for byte (written here from
// their published layout: a text line "path number" CR LF, or a little-endian word for
// Hudson), the OutComeFlag file and the ExitCode bits, and which writer raises which.
#include "writer/outbound/tosser_signals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_file.h"
#include "setup/startup.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

// Builds an area whose base type, kind and path are the inputs under test. The path is taken by
// value and moved in, and the tag is the same for all areas because no expected byte string
// contains it.
std::unique_ptr<AreaItem> Area(uint8_t baseType, uint8_t kind, std::string path) {
  auto a = std::make_unique<AreaItem>();
  a->Tag = "TEST";
  a->BaseType = baseType;
  a->Kind = kind;
  a->Path = std::move(path);
  return a;
}

// Restores ExitCode.
struct ExitCodeScope {
  // The member initializer runs before the constructor body, so the old value is captured before
  // ExitCode is zeroed.
  std::uint8_t saved = ExitCode;
  ExitCodeScope() { ExitCode = 0; }
  ~ExitCodeScope() { ExitCode = saved; }
};

TEST(EchoTossLogTest, EachFormatAppendsItsEntryToItsOwnFile) {
  TempDir dir;
  struct Case {
    uint8_t baseType;
    std::string path;
    // 70000 does not fit in 16 bits, so the text formats must print the full number. The Hudson
    // case stays within one word.
    std::uint32_t first, second;
    std::string file, bytes;
  };
  const Case cases[] = {
      {kBaseJam, "/fido/jam/ru.linux", 1, 70000, "echomail.jam",
       "/fido/jam/ru.linux 1\r\n/fido/jam/ru.linux 70000\r\n"},
      {kBaseSquish, "/fido/sq/r50.sysop", 12, 13, "echomail.squ",
       "/fido/sq/r50.sysop 12\r\n/fido/sq/r50.sysop 13\r\n"},
      {kBaseMsgDir, "/fido/msg/local/", 7, 8, "echomail.bbs",
       "/fido/msg/local/ 7\r\n/fido/msg/local/ 8\r\n"},
      // 123 = 007Bh, 4660 = 1234h: low byte first, no line end.
      {kBaseHudson + 5, "/fido/hmb", 123, 4660, "echomail.bbs",
       std::string("\x7B\x00\x34\x12", 4)},
  };
  for (const Case& c : cases) {
    // The *.MSG and Hudson cases both write echomail.bbs. Without this removal the Hudson words
    // would land behind the text lines of the case before it.
    std::filesystem::remove(dir / c.file);
    auto area = Area(c.baseType, kKindEcho, c.path);
    EXPECT_EQ(AppendEchoTossLog(c.first, *area, dir.path()), 0) << c.file;
    // The second append passes the directory with a trailing slash. Both spellings must reach the
    // same file, and the second entry must follow the first instead of replacing it.
    EXPECT_EQ(AppendEchoTossLog(c.second, *area, dir.path() + "/"), 0) << c.file;
    EXPECT_EQ(GetFile(dir / c.file), c.bytes) << c.file;
  }
}

TEST(EchoTossLogTest, AnExistingListKeepsItsEntriesAndIsFoundWhateverItsCase) {
  TempDir dir;
  PutFile(dir / "ECHOMAIL.JAM", "/old/base 5\r\n");
  auto area = Area(kBaseJam, kKindEcho, "/new/base");
  ASSERT_EQ(AppendEchoTossLog(6, *area, dir.path()), 0);
  EXPECT_EQ(GetFile(dir / "ECHOMAIL.JAM"), "/old/base 5\r\n/new/base 6\r\n");
  // On a case-sensitive file system this shows that the entry went into the upper-case file and
  // that no lower-case second list was started beside it.
  EXPECT_FALSE(std::filesystem::exists(dir / "echomail.jam"));
}

TEST(EchoTossLogTest, NoBasePathWritesNothingAndAFailedWriteLeavesNoTornEntry) {
  auto area = Area(kBaseJam, kKindEcho, "/new/base");
  EXPECT_EQ(AppendEchoTossLog(6, *area, ""), kNoMsgBasePath);
  TempDir dir;
  PutFile(dir / "echomail.jam", "/old/base 5\r\n");
  // The fault is limited to the inner block, so the check of the old contents comes after the
  // faulty I/O has gone out of use.
  FaultInjectingIo faulty;
  {
    ScopedFileIo io(faulty);
    faulty.FailCalls(IoOp::kWrite, 1, -1, 28);  // ENOSPC
    EXPECT_NE(AppendEchoTossLog(6, *area, dir.path()), 0);
  }
  EXPECT_EQ(GetFile(dir / "echomail.jam"), "/old/base 5\r\n");
  // The directory of the list is not created on demand: a missing one gives an error.
  EXPECT_NE(AppendEchoTossLog(6, *area, dir / "missing"), 0);
}

TEST(OutComeFlagTest, TheFlagIsCreatedOrEmptiedAndAnEmptyNameMeansNone) {
  TempDir dir;
  EXPECT_EQ(RaiseOutComeFlag(""), 0);
  EXPECT_EQ(RaiseOutComeFlag(dir / "out.flg"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "out.flg"));
  // Old contents show that an existing flag file is cut to zero length, not appended to or left as
  // it was.
  PutFile(dir / "out.flg", "old");
  EXPECT_EQ(RaiseOutComeFlag(dir / "out.flg"), 0);
  EXPECT_EQ(GetFile(dir / "out.flg"), "");
  EXPECT_NE(RaiseOutComeFlag(dir / "no/such/dir/out.flg"), 0);
}

TEST(TosserSignalTest, ExitCodeBitsAndBaseKindsFollowTheAreaKind) {
  EXPECT_EQ(ExitCodeBitOf(kKindEcho), 4);
  EXPECT_EQ(ExitCodeBitOf(kKindNetmail), 2);
  for (uint8_t k : {kKindLocal, kKindBadMail, kKindDupes}) EXPECT_EQ(ExitCodeBitOf(k), 1);
  EXPECT_EQ(BaseAreaKindOf(kKindEcho), AreaKind::kEcho);
  EXPECT_EQ(BaseAreaKindOf(kKindNetmail), AreaKind::kNet);
  EXPECT_EQ(BaseAreaKindOf(kKindLocal), AreaKind::kLocal);
  EXPECT_EQ(BaseAreaKindOf(kKindDupes), AreaKind::kLocal);
}

// The table separates the two signals. The flag follows new messages only. The list line for a new
// message also needs FastEcho, while a rewritten JAM message gets it with another tosser too. The
// *.MSG areas get no line either way.
TEST(TosserSignalTest, WhichSignalsAStoredMessageRaises) {
  struct Case {
    const char* name;
    uint8_t baseType, kind;
    bool fastEcho;
    StoredAs how;
    std::uint8_t exitCode;
    bool logLine, flag;
  };
  const Case cases[] = {
      {"new JAM echo, FastEcho", kBaseJam, kKindEcho, true, StoredAs::kNew, 4, true, true},
      {"new JAM echo, other tosser", kBaseJam, kKindEcho, false, StoredAs::kNew, 4, false, true},
      {"new *.MSG netmail, FastEcho", kBaseMsgDir, kKindNetmail, true, StoredAs::kNew, 2, false, true},
      {"new Squish local, FastEcho", kBaseSquish, kKindLocal, true, StoredAs::kNew, 1, true, true},
      {"rewritten JAM echo, other tosser", kBaseJam, kKindEcho, false, StoredAs::kRewritten, 4, true, false},
      {"rewritten *.MSG echo", kBaseMsgDir, kKindEcho, true, StoredAs::kRewritten, 4, false, false},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case matters because the checks below ask whether files exist,
    // and a list or flag left by an earlier case would satisfy them.
    TempDir dir;
    // ExitCode starts at 0 in each pass, so the comparison shows exactly the bits that this one
    // call set.
    ExitCodeScope exitCode;
    SetupData setup;
    setup.Record.MsgBasePath = dir.path();
    setup.Record.OutComeFlag = dir / "out.flg";
    setup.TosserIsFastEcho = c.fastEcho ? 1 : 0;
    auto area = Area(c.baseType, c.kind, "/b/area");
    const TosserSignalResult r = SignalStoredMessage(setup, *area, 42, c.how);
    EXPECT_TRUE(r.Ok()) << c.name;
    EXPECT_EQ(ExitCode, c.exitCode) << c.name;
    const std::string log = dir / EchoTossLogName(*area);
    EXPECT_EQ(std::filesystem::exists(log), c.logLine) << c.name;
    if (c.logLine) {
      EXPECT_EQ(GetFile(log), "/b/area 42\r\n") << c.name;
    }
    EXPECT_EQ(std::filesystem::exists(dir / "out.flg"), c.flag) << c.name;
  }
}

// MsgBasePath naming the Hudson area's own directory: the list file is the base's own
// echomail.bbs, whose words are header records. The base lists a new message itself, so
// the signal adds nothing; a rewritten echomail gets its header record once; netmail and
// local boards get nothing there. Another directory keeps the message number.
TEST(TosserSignalTest, TheHudsonBasesOwnListGetsHeaderRecordsOnly) {
  TempDir dir;
  std::filesystem::create_directories(dir / "hmb");
  std::filesystem::create_directories(dir / "lists");
  // The link gives the Hudson directory a second path with different text, so the match must be
  // made on the directory itself and not on the spelling.
  std::filesystem::create_directory_symlink(dir / "hmb", dir / "link");
  // The explicit length keeps the zero high byte, which a plain C string constructor would take as
  // the end.
  const std::string kept("\x05\x00", 2);  // an entry the base wrote before
  struct Case {
    const char* name;
    uint8_t kind;
    std::string areaDir, msgBasePath;
    StoredAs how;
    // The header record number, apart from the message number 77. 0 is a valid record and is
    // written as two zero bytes; 65536 is one more than a word can hold and must be refused, not
    // wrapped to 0.
    std::int32_t record;
    int error;
    std::string added;  // to the list file under MsgBasePath
  };
  const Case cases[] = {
      {"new echomail", kKindEcho, dir / "hmb", dir / "hmb", StoredAs::kNew, kNoHeaderRecord, 0, ""},
      {"new netmail", kKindNetmail, dir / "hmb", dir / "hmb/", StoredAs::kNew, kNoHeaderRecord, 0, ""},
      {"new local", kKindLocal, dir / "hmb/", dir / "hmb", StoredAs::kNew, kNoHeaderRecord, 0, ""},
      // 300 = 012Ch, low byte first; the message number 77 is not what the base's list holds.
      {"rewritten echomail", kKindEcho, dir / "hmb", dir / "hmb", StoredAs::kRewritten, 300, 0,
       std::string("\x2C\x01", 2)},
      {"rewritten echomail, other spelling", kKindEcho, dir / "hmb/", dir / "link", StoredAs::kRewritten,
       0, 0, std::string("\x00\x00", 2)},
      {"rewritten netmail", kKindNetmail, dir / "hmb", dir / "hmb", StoredAs::kRewritten, 3, 0, ""},
      {"rewritten local", kKindLocal, dir / "hmb", dir / "hmb", StoredAs::kRewritten, 3, 0, ""},
      {"rewritten, no record", kKindEcho, dir / "hmb", dir / "hmb", StoredAs::kRewritten,
       kNoHeaderRecord, kRecordNotListable, ""},
      {"rewritten, record past a word", kKindEcho, dir / "hmb", dir / "hmb", StoredAs::kRewritten,
       65536, kRecordNotListable, ""},
      {"new echomail, other directory", kKindEcho, dir / "hmb", dir / "lists", StoredAs::kNew, 300, 0,
       std::string("\x4D\x00", 2)},
      {"new netmail, other directory", kKindNetmail, dir / "hmb", dir / "lists", StoredAs::kNew,
       kNoHeaderRecord, 0, std::string("\x4D\x00", 2)},
      {"rewritten echomail, other directory", kKindEcho, dir / "hmb", dir / "lists",
       StoredAs::kRewritten, 300, 0, std::string("\x4D\x00", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExitCodeScope exitCode;
    // Both lists are reset to the one old entry, so each case can compare the whole file with that
    // entry plus its own addition.
    for (const char* d : {"hmb", "lists"}) PutFile(dir / (std::string(d) + "/echomail.bbs"), kept);
    SetupData setup;
    setup.Record.MsgBasePath = c.msgBasePath;
    // With FastEcho on, a new message is listed in the other directory. An empty addition in the
    // base's own directory therefore comes from the directory match, not from the tosser setting.
    setup.TosserIsFastEcho = 1;
    auto area = Area(kBaseHudson + 7, c.kind, c.areaDir);
    // The expected answer comes from the path: "hmb", "hmb/" and "link" all lead to the area's
    // directory, and only "lists" does not.
    EXPECT_EQ(IsHudsonBaseList(*area, c.msgBasePath), c.msgBasePath.find("lists") == std::string::npos);
    // 77 is 4Dh, so an entry of 4D 00 is the message number and 2C 01 is header record 300. The
    // bytes alone tell which of the two was written.
    const TosserSignalResult r = SignalStoredMessage(setup, *area, 77, c.how, c.record);
    EXPECT_EQ(r.TossLogError, c.error);
    EXPECT_EQ(GetFile(EchoTossLogPath(*area, c.msgBasePath)), kept + c.added);
    // The bit is expected in every case, including those that end in kRecordNotListable.
    EXPECT_EQ(ExitCode, ExitCodeBitOf(c.kind));
  }
  // Only Hudson areas have such a list: a JAM area in that directory keeps its line.
  auto jam = Area(kBaseJam, kKindEcho, dir / "hmb");
  EXPECT_FALSE(IsHudsonBaseList(*jam, dir / "hmb"));
  // A directory that does not exist cannot be matched, even when both paths are spelled the same;
  // the answer is false.
  auto missing = Area(kBaseHudson + 7, kKindEcho, dir / "gone");
  EXPECT_FALSE(IsHudsonBaseList(*missing, dir / "gone"));
}

// Both paths lie under a directory that was never made, so the list and the flag fail in the same
// call. Each error must be reported in its own field, which shows that the first failure does not
// stop the second attempt.
TEST(TosserSignalTest, FailuresAreReportedAndTheBitIsStillSet) {
  TempDir dir;
  ExitCodeScope exitCode;
  SetupData setup;
  setup.Record.MsgBasePath = dir / "missing";
  setup.Record.OutComeFlag = dir / "missing/out.flg";
  setup.TosserIsFastEcho = 1;
  // JAM is needed here: a new netmail in a *.MSG area writes no list line, so there would be no
  // list error to see.
  auto area = Area(kBaseJam, kKindNetmail, "/b/area");
  const TosserSignalResult r = SignalStoredMessage(setup, *area, 1, StoredAs::kNew);
  EXPECT_NE(r.TossLogError, 0);
  EXPECT_NE(r.FlagError, 0);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(ExitCode, kExitNetmailWritten);
}

}  // namespace
}  // namespace velmora
