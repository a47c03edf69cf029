// The area export and import through the real arj on the headless application: a JAM
// area (CP866 text, quotes, kludges, 16- and 17-character origins) and a *.MSG area
// packed, noted in descript.ion, unpacked into a fresh directory and shown as a
// temporary area with the same messages; and what hostile names, archives, a missing
// archiver and a planted link get.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "area_testutil.h"
#include "core/datetime.h"
#include "reader/text_import.h"
#include "shell/archive_files.h"
#include "shell/area_archive.h"
#include "shell/commands.h"
#include "shell_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// One message as WriteMessages puts it into a base. The strings go in as raw CP866 bytes, a kludge
// line starts with 01h, and date and time are given as MM-DD-YY and HH:MM:SS. The same values fill
// the JAM and the *.MSG base, so both must give equal headers later.
struct TestMsg {
  std::string from, to, subj, date, time;
  FidoAddr orig;
  std::vector<std::string> lines;
};

// The origins test the address width: 2:5020/1234.5678 has 16 characters and 2:5020/12345.6789 has
// 17. With a zero point left out, 32767:5020/65535 has 16 again and 32767:65535/65535 has 17. The
// number of messages is also the Total that Area() sets and the imports must reach, so a message
// can be added here without changing a number elsewhere.
const std::vector<TestMsg>& Messages() {
  static const std::vector<TestMsg> kMsgs = {
      {"Ivan Petrov", "All", "\x8F\xE0\xA8\xA2\xA5\xE2", "12-27-26", "10:15:00", {2, 5020, 1234, 5678},
       {"\x01TZUTC: 0300", "\x8F\xE0\xA8\xA2\xA5\xE2, \xA2\xE1\xA5\xAC!", " IP> quoted line", "reply text",
        "--- Velmora", " * Origin: test (2:5020/1234.5678)"}},
      {"Anna Sidorova", "Ivan Petrov", "Re: hello", "12-28-26", "23:59:00", {2, 5020, 12345, 6789},
       {"first", " IP> one", " IP> two", "after", "", ""}},
      {"Sysop", "All", "Rules", "01-02-27", "00:00:00", {32767, 5020, 65535, 0}, {"Be nice."}},
      {"Point", "All", "Long", "01-03-27", "08:30:00", {32767, 65535, 65535, 0}, {"17 characters."}},
  };
  return kMsgs;
}

// The first letter of the spec picks the format: J for JAM, F for a *.MSG directory. An ASSERT
// that fails here leaves only this function, and the calling test goes on.
void WriteMessages(const std::string& spec) {
  std::unique_ptr<MsgBase> base;
  ASSERT_TRUE(OpenOrCreateMsgBase(spec, base));
  for (const TestMsg& m : Messages()) {
    base->NewMsg();
    base->SetFrom(m.from);
    base->SetTo(m.to);
    base->SetSubj(m.subj);
    base->SetDate(m.date);
    base->SetTime(m.time);
    base->SetAreaKind(AreaKind::kEcho);
    base->SetOrig(m.orig);
    base->SetDest(FidoAddr{});
    for (const std::string& l : m.lines) base->PutLine(l);
    ASSERT_EQ(base->SaveNewMsg(), 0);
  }
  CloseMsgBase(base);
}

// What must survive the round trip apart from the text. Address, date and time are kept as
// formatted strings, so bases of different formats compare by what a reader would see. PrintTo
// lets gtest show a mismatch as fields instead of bytes.
struct Header {
  std::string from, to, subj, date, time, orig;
  bool operator==(const Header&) const = default;
  friend void PrintTo(const Header& h, std::ostream* os) {
    *os << h.from << "|" << h.to << "|" << h.subj << "|" << h.date << "|" << h.time << "|" << h.orig;
  }
};

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    std::string x = i < a.size() ? a[i] : "<end>", y = i < b.size() ? b[i] : "<end>";
    if (x != y) return "line " + std::to_string(i) + ": [" + x + "] vs [" + y + "]";
  }
  return {};
}

// A base that cannot be opened gives an empty vector and no failure of its own.
std::vector<Header> Headers(const std::string& spec) {
  std::vector<Header> out;
  std::unique_ptr<MsgBase> base;
  if (!OpenMsgBase(spec, base)) return out;
  for (base->SeekMsg(-1); base->MsgFound(); base->SeekNext()) {
    base->ReadHeader(false);
    FidoAddr o{};
    base->GetOrig(o);
    std::string d = base->GetDate(), t = base->GetTime();
    // Changes d and t in place, so the blank hour digit can only be evened out after it.
    FormatMsgDate(d, t);
    // JAM gives hours below 10 with a blank, *.MSG with a zero: the same time.
    if (!t.empty() && t[0] == ' ') t[0] = '0';
    out.push_back({base->GetFrom(), base->GetTo(), base->GetSubj(), d, t, AddrToStr(o)});
  }
  CloseMsgBase(base);
  return out;
}

// Makes two exports of the same messages comparable: it drops the lines that name the area and
// evens out the hour. In a From line that ends in " 0:00" the fifth character from the end is the
// blank tens digit of the hour, and it becomes "00:00".
std::vector<std::string> WithoutAreaLines(const std::string& text) {
  std::vector<std::string> lines = SplitTextLines(text);
  std::vector<std::string> out;
  // Each line is taken by value because the hour digit may be changed in it.
  for (std::string l : lines) {
    if (l.rfind("\xC4 ", 0) == 0) continue;
    // The time as JAM and *.MSG give it: " 0:00" and "00:00" are the same.
    if (l.rfind(" From : ", 0) == 0 && l.size() >= 5 && l[l.size() - 5] == ' ') l[l.size() - 5] = '0';
    out.push_back(l);
  }
  return out;
}

// The only import directory under temp.
std::string ImportDir(const std::string& temp) {
  // Stays empty when no directory matches. With several, the last one the iterator gives would
  // win, in no fixed order, so a test must empty temp between two imports.
  std::string found;
  for (const auto& e : fs::directory_iterator(temp))
    if (e.is_directory() && e.path().filename().string().rfind("import-", 0) == 0) found = e.path().string() + "/";
  return found;
}

// The dialogs run inside ExportAreaArchive and ImportAreaArchive, so a test queues its keys first
// and then makes the call that reads them. A key too few or too many would shift the answers of
// the dialogs that follow.
class AreaArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so a machine without arj gets this
    // message instead of a row of misleading failures.
    ASSERT_EQ(std::system("command -v arj >/dev/null"), 0) << "arj is needed (scripts/bootstrap)";
    fs::create_directories(home / "arch");
    fs::create_directories(home / "bases/msg");
    SetupRecord& r = GlobalSetup().Record;
    r.ArchiveWorkDir = home / "arch";
    // With -y arj answers its own questions with yes, so it does not stop at a prompt no one can
    // answer.
    r.ArchivePack = "arj a -y";
    r.ArchiveUnpack = "arj x -y";
    app = &home.Open();
  }
  void TypeName(const std::string& name) {
    // The cast keeps a byte from 80h up from being sign-extended into another key code.
    for (char c : name) home.driver->PushKey(static_cast<uint8_t>(c));
    home.driver->PushKey(kbEnter);
  }
  // Every box that shows is answered with Enter; what it said is in the screen log.
  void AnswerBoxes(int n) {
    for (int i = 0; i < n; ++i) home.driver->PushKey(kbEnter);
  }
  AreaItem& Area(const std::string& tag, uint8_t type, const std::string& path) {
    AreaItem& a = testing::AddArea(GlobalSetup().Areas, tag, type, path);
    a.Description = "Test area " + tag;
    // No scan runs in these tests, so the count is set by hand. It must match what WriteMessages
    // stores, as the import's Total is compared with it.
    a.Total = static_cast<int32_t>(Messages().size());
    return a;
  }
  std::string Arch(const std::string& name) { return home / ("arch/" + name); }

  testing::ShellHome home;
  MainApplication* app = nullptr;
};

// Compares at three depths: the unpacked text byte for byte with the exported one, the headers of
// the new base with those of the source, and a second export, made from the temporary area, with
// the first.
TEST_F(AreaArchiveTest, ARealArjRoundTripGivesTheSameTextAndATemporaryArea) {
  const std::string jam = home / "bases/demo";
  WriteMessages("J" + jam);
  WriteMessages("F" + (home / "bases/msg"));
  for (auto [tag, type, path, name] : std::vector<std::tuple<std::string, uint8_t, std::string, std::string>>{
           {"DEMO.JAM", kBaseJam, jam, "AREA1"}, {"DEMO.MSG", kBaseMsgDir, home / "bases/msg", "AREA2"}}) {
    SCOPED_TRACE(tag);
    AreaItem& source = Area(tag, type, path);
    TypeName(name);
    ExportAreaArchive(source);
    ASSERT_TRUE(fs::exists(Arch(name + ".arj"))) << home.driver->Text();
    const std::string descript = testing::GetFile(Arch("descript.ion"));
    // Only the tail is checked, because the second pass adds to the same file. For AREA1 the last
    // 2 * 5 + 1 = 11 characters must be "AREA1 AREA1", with no line end after them.
    EXPECT_EQ(descript.substr(descript.size() - 2 * name.size() - 1), name + " " + name);
    const std::string exported = testing::GetFile(Arch("temp/" + name));
    EXPECT_NE(exported.find("\x8F\xE0\xA8\xA2\xA5\xE2"), std::string::npos);  // CP866 kept

    // A new area goes to the end of the list, so the old count is also its index.
    const int before = GlobalSetup().Areas.Count();
    home.driver->PushKey(kbEnd);  // the list is sorted: the newest archive is AREA2
    // In the second pass AREA1B.arj from the first one is listed too, but it still sorts before
    // AREA2.arj.
    if (name == "AREA1") home.driver->PushKey(kbHome);
    home.driver->PushKey(kbEnter);
    ASSERT_TRUE(ImportAreaArchive(GlobalSetup().Areas)) << home.driver->Text();
    ASSERT_EQ(GlobalSetup().Areas.Count(), before + 1);
    AreaItem& temp = GlobalSetup().Areas.At(before);
    EXPECT_EQ(temp.Group, kGroupNotKept);
    EXPECT_EQ(temp.Tag, name + ".arj");
    EXPECT_EQ(temp.Total, source.Total);
    EXPECT_EQ(temp.UnreadCount, temp.Total);
    const std::string dir = ImportDir(Arch("temp"));
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(testing::GetFile(dir + name), exported);  // unpacked byte for byte
    // The imported base is JAM whatever the source was. In the second pass this sets JAM against
    // *.MSG, which is why Headers evens out the hour.
    EXPECT_EQ(Headers("J" + temp.Path), Headers(testing::AreaBaseSpecForTest(source)));

    // Exported again, only the area lines differ.
    TypeName(name + "B");
    ExportAreaArchive(temp);
    EXPECT_EQ(FirstDifference(WithoutAreaLines(testing::GetFile(Arch("temp/" + name + "B"))), WithoutAreaLines(exported)), "");
    // Leaves ImportDir a single directory to find in the next pass.
    RemoveTreeContents(Arch("temp"));
  }
}

// The names are legal file names that a shell would run as commands if they reached it unquoted.
// The archive must exist under the literal name and no file "pwned" may appear, wherever the
// command would have been run.
TEST_F(AreaArchiveTest, HostileNamesReachTheArchiverAsOneArgumentAndRunNothing) {
  WriteMessages("J" + (home / "bases/demo"));
  AreaItem& source = Area("DEMO", kBaseJam, home / "bases/demo");
  std::set<std::string> before;
  for (const char* name : {"x;touch pwned;", "$(touch pwned)"}) {
    TypeName(name);
    ExportAreaArchive(source);
    EXPECT_TRUE(fs::exists(Arch(std::string(name) + ".arj"))) << name << home.driver->Text();
  }
  EXPECT_FALSE(fs::exists(home / "pwned"));
  EXPECT_FALSE(fs::exists(Arch("pwned")));
  EXPECT_FALSE(fs::exists(Arch("temp/pwned")));
  // The unpack command sees each name as one argument.
  GlobalSetup().Record.ArchiveUnpack =
      "sh -c '\"$0\" \"$@\" >> " + (home / "args") + "' " + std::string(PRINT_ARGS);
  // '$' sorts before 'x', so the first row is the $(...) archive and the second needs one Down.
  for (int i = 0; i < 2; ++i) {
    if (i == 1) home.driver->PushKey(kbDown);
    home.driver->PushKey(kbEnter);
    AnswerBoxes(1);  // no text: print_args unpacks nothing
    EXPECT_FALSE(ImportAreaArchive(GlobalSetup().Areas));
  }
  const std::string args = testing::GetFile(home / "args");
  // print_args puts each argument in its own brackets. A name split at its blank would show as
  // separate bracketed pieces, so finding the full path in one pair proves a single argument.
  EXPECT_NE(args.find("[" + Arch("$(touch pwned).arj") + "]\n"), std::string::npos) << args;
  EXPECT_NE(args.find("[" + Arch("x;touch pwned;.arj") + "]\n"), std::string::npos) << args;
  EXPECT_FALSE(fs::exists(home / "pwned"));
  EXPECT_FALSE(fs::exists(Arch("pwned")));
}

// Each case must end in a box and leave no trace. The cases share one home, so their order counts:
// the link is planted before the export that uses its name, and temp is cleared before the
// archives are tried.
TEST_F(AreaArchiveTest, RefusedNamesArchivesAndAFailingArchiverLeaveNothingBehind) {
  WriteMessages("J" + (home / "bases/demo"));
  AreaItem& source = Area("DEMO", kBaseJam, home / "bases/demo");
  // A typed path is refused before anything is made.
  for (const char* name : {"../escape", "-y"}) {
    TypeName(name);
    AnswerBoxes(1);
    home.driver->logScreens = true;
    ExportAreaArchive(source);
    EXPECT_NE(home.driver->seen.find("Not a plain file name"), std::string::npos);
    EXPECT_FALSE(fs::exists(Arch("temp/" + std::string(name))));
  }
  // Taken from the archive directory, "../escape" would land here.
  EXPECT_FALSE(fs::exists(home / "escape"));
  // A planted link in temp keeps its target.
  testing::PutFile(home / "target", "kept");
  fs::create_directories(Arch("temp"));
  // The link has the name the export gives its text file. Writing through it would replace "kept"
  // in the target.
  fs::create_symlink(home / "target", Arch("temp/AREA1"));
  // arj missing from PATH: a box with the code, no descript.ion line.
  GlobalSetup().Record.ArchivePack = "arj-is-not-here a -y";
  TypeName("AREA1");
  AnswerBoxes(1);
  // Drops the earlier screens, so that the code found below can only come from this export.
  home.driver->seen.clear();
  ExportAreaArchive(source);
  // 127 is the exit status of a shell that does not find the command.
  EXPECT_NE(home.driver->seen.find("127"), std::string::npos) << home.driver->seen;
  EXPECT_FALSE(fs::exists(Arch("descript.ion")));
  EXPECT_EQ(testing::GetFile(home / "target"), "kept");
  // A base that cannot be opened: a box and no text file.
  AreaItem& missing = Area("GONE", kBaseJam, home / "bases/gone");
  TypeName("GONE");
  AnswerBoxes(1);
  ExportAreaArchive(missing);
  EXPECT_FALSE(fs::exists(Arch("temp/GONE")));
  // Archives with paths in their members, or of another layout, are refused unpacked.
  GlobalSetup().Record.ArchiveUnpack = "touch " + (home / "unpacked") + " #";
  // Removes the planted link itself and not the file it points to.
  fs::remove_all(Arch("temp"));
  testing::PutFile(Arch("evil.arj"), std::string("\x60\xEA", 2) + "junk");
  testing::PutFile(Arch("other.rar"), "Rar!\x1A\x07\x00");
  for (int i = 0; i < 2; ++i) {
    // No export of this test packed anything, so the list holds just evil.arj and, one Down below
    // it, other.rar.
    for (int k = 0; k < i; ++k) home.driver->PushKey(kbDown);
    home.driver->PushKey(kbEnter);
    AnswerBoxes(1);
    EXPECT_FALSE(ImportAreaArchive(GlobalSetup().Areas));
  }
  // The command set above would create this file as soon as it ran. Its trailing # makes the shell
  // ignore the archive name that is appended.
  EXPECT_FALSE(fs::exists(home / "unpacked"));
}

TEST_F(AreaArchiveTest, AnEmptyArchiveDirectoryIsSaidAndNothingIsMade) {
  WriteMessages("J" + (home / "bases/demo"));
  AreaItem& source = Area("DEMO", kBaseJam, home / "bases/demo");
  GlobalSetup().Record.ArchiveWorkDir.clear();
  // With an empty setting, a path such as "temp" would be relative to the current directory.
  // Moving that to the home makes a stray directory show up where the check below looks.
  fs::current_path(home.path());
  TypeName("AREA1");
  AnswerBoxes(1);
  home.driver->logScreens = true;
  ExportAreaArchive(source);
  EXPECT_NE(home.driver->seen.find("No archive directory"), std::string::npos);
  EXPECT_FALSE(fs::exists(home / "temp"));
  AnswerBoxes(1);
  EXPECT_FALSE(ImportAreaArchive(GlobalSetup().Areas));
  // The current directory belongs to the whole process, so it is moved out of this home before
  // other tests run.
  fs::current_path("/");
}

// With both clocks standing still, a directory or base name made from the time alone would be the
// same twice. The set of paths reaches two entries only if the second import found another name.
TEST_F(AreaArchiveTest, TwoImportsInOneFrozenSecondMakeTwoBases) {
  WriteMessages("J" + (home / "bases/demo"));
  AreaItem& source = Area("DEMO", kBaseJam, home / "bases/demo");
  TypeName("AREA1");
  ExportAreaArchive(source);
  class Frozen : public DateClock {
   public:
    LocalDateTime Now() override { return {2026, 12, 27, 21, 0, 0}; }
    int64_t MonotonicMs() override { return 1000; }
  } frozen;
  // Set after the export, so only the imports see the frozen time.
  ScopedDateClock use(frozen);
  std::set<std::string> paths;
  for (int i = 0; i < 2; ++i) {
    home.driver->PushKey(kbEnter);
    ASSERT_TRUE(ImportAreaArchive(GlobalSetup().Areas)) << home.driver->Text();
    AreaItem& a = GlobalSetup().Areas.At(GlobalSetup().Areas.Count() - 1);
    EXPECT_EQ(a.Total, static_cast<int32_t>(Messages().size()));
    paths.insert(a.Path);
  }
  EXPECT_EQ(paths.size(), 2u);
}

}  // namespace
}  // namespace velmora
