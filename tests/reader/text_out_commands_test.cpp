// The reader's text-out commands over real bases in the headless application: recoding
// the shown text with a table from the home's xlt folder (the process directory never
// changes), exporting the shown or the marked messages through the export dialog (token
// values kept inside their directory, append, overwrite and cancel over an existing file,
// a CP866 message of a real Squish area byte for byte), and uudecoding files that
// sharutils encoded, posted as messages of a JAM area and of a *.MSG area the tosser
// wrote, through dialog 19 with the area's UudecodeMark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "interop/crashmail_testutil.h"
#include "interop/pkt_testutil.h"
#include "msgbase/factory.h"
#include "platform/paths.h"
#include "platform/temp_dir_testutil.h"
#include "reader/export_header.h"
#include "reader/msg_header_view.h"
#include "reader/reader_testutil.h"
#include "reader/text_out_commands.h"
#include "reader/uue_testutil.h"
#include "shell/commands.h"
#include "tv/drivers/headless_driver.h"
#include "tv/tmux_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::GetFile;
using testing::PutFile;
using testing::PutMessage;
using testing::ReaderTest;
using testing::Output;
using testing::RandomBytes;
using testing::Sections;
using testing::SplitLines;
using testing::TempDir;
using testing::Uuencode;

class TextOutCommands : public ReaderTest {
 public:
  void SetUp() override {
    ReaderTest::SetUp();
    RunExportSettings() = ExportSettings{};
  }
  void Keys(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) home.driver->PushKey(k);
  }
  void Type(const std::string& text) {
    for (char c : text) home.driver->PushKey(static_cast<uint8_t>(c));
  }
  void Command(uint16_t command) { message(reader(), evCommand, command, nullptr); }
  AreaContext& Ctx() { return reader()->Context; }
  // Every screen the program showed while the next steps ran.
  void LogScreens() {
    home.driver->seen.clear();
    home.driver->logScreens = true;
  }
};

// ---- xlt -------------------------------------------------------------------------

TEST_F(TextOutCommands, XltRecodesTheShownSubjectAndTextFromTheHomesTableFolder) {
  AreaItem& a = MakeArea(kBaseJam, 0);
  PutMessage(a, "ABBA", {"A cab", "BAD"});
  fs::create_directories(home / "xlt");
  // A and B swap; a second pair for A is not used (the first one wins).
  PutFile(home / "xlt/swap.xlt", std::string("\x41\x42\x42\x41\x41\x43", 6));
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  const std::string cwd = CurrentDirectory();
  ASSERT_NE(cwd + "/", HomeDir);

  Keys({kbEsc});
  Command(cmXltRecode);
  EXPECT_EQ(Ctx().Header.Subject, "ABBA");
  EXPECT_EQ(CurrentDirectory(), cwd);

  // The bare name is found in the folder the dialog starts in, not in the process's.
  Type("swap.xlt");
  Keys({kbEnter});
  Command(cmXltRecode);
  EXPECT_EQ(CurrentDirectory(), cwd);
  EXPECT_EQ(Ctx().Header.Subject, "BAAB");
  EXPECT_EQ(Ctx().Header.FromName, "Ann");
  std::vector<std::string> lines;
  for (int32_t i = 0; i < Ctx().TextLines->Count(); ++i) lines.push_back(Ctx().TextLines->Line(i));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "B cab"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ABD"), lines.end());
  EXPECT_NE(home.driver->Text().find("BAAB"), std::string::npos) << home.driver->Text();
  // The base keeps what it held.
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(a), b));
  b->SeekMsg(-1);
  b->ReadHeader(true);
  EXPECT_EQ(b->GetSubj(), "ABBA");
  CloseMsgBase(b);
}

// ---- export ----------------------------------------------------------------------

TEST_F(TextOutCommands, TokenValuesLoseTheirPathPartsAndTheTargetIsTheOutputFilesFolder) {
  struct Case {
    std::string value, safe;
  };
  for (const Case& c : std::vector<Case>{{"../../x", "____x"},
                                         {"/etc/passwd", "_etc_passwd"},
                                         {"..\\..\\boot.ini", "____boot.ini"},
                                         {"a...b", "a_.b"},
                                         {"plain name.txt", "plain name.txt"}})
    EXPECT_EQ(SafeFileNameValue(c.value), c.safe) << c.value;
  EXPECT_EQ(DefaultUudecodeDir("/srv/out/velmora.out"), "/srv/out");
  EXPECT_EQ(DefaultUudecodeDir("C:\\OUT\\X.TXT"), "C:/OUT");
  EXPECT_EQ(DefaultUudecodeDir("/x.out"), "/");
  EXPECT_EQ(DefaultUudecodeDir(""), HomeDir.substr(0, HomeDir.size() - 1));
}

TEST_F(TextOutCommands, ExportsTheMarkedMessagesUnderANameMadeFromTheSubject) {
  AreaItem& a = MakeArea(kBaseJam, 0);
  PutMessage(a, "../../x", {"first text"});
  PutMessage(a, "two", {"second text"});
  PutMessage(a, "three", {"third text", "--- tear", " * Origin: here (2:5020/1)"});
  fs::create_directories(home / "out");
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Key(kbCtrlHome);
  ASSERT_EQ(reader()->Base->GetMsgNum(), 1);
  Ctx().Profile->OutputFile = home / "out/@SUBJECT.@CECHO";
  a.MarkedMsgs.InsertLong(1);
  a.MarkedMsgs.InsertLong(3);
  a.MarkedMsgs.InsertLong(77);  // gone: passed by
  Keys({kbEnter, kbEnter});     // the menu's first choice (the marked ones), then OK
  Command(cmExportText);
  const std::string file = home / "out/____x.TEST.AREA";
  ASSERT_TRUE(fs::exists(file)) << Output("ls -R " + testing::Quote(home.path()));
  EXPECT_FALSE(fs::exists(fs::path(home.path()).parent_path() / "x.TEST.AREA"));
  const std::string text = GetFile(file);
  EXPECT_NE(text.find(" Subj : ../../x\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" Subj : three\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("second text"), std::string::npos) << text;
  EXPECT_NE(text.find("third text\n--- tear\n * Origin: here (2:5020/1)\n\n\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // Back on the message shown before.
  EXPECT_EQ(reader()->Base->GetMsgNum(), 1);
  EXPECT_EQ(Ctx().Header.Subject, "../../x");
}

TEST_F(TextOutCommands, AnExistingFileIsAppendedToOverwrittenOrLeftAlone) {
  AreaItem& a = MakeArea(kBaseJam, 0);
  PutMessage(a, "only", {"body line", "... so it goes", "--- tear", " * Origin: there (2:5020/1)"});
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  const std::string file = home / "msgs.txt";
  Ctx().Profile->OutputFile = file;
  PutFile(file, "old\n");
  // Cancel in dialog 20 keeps the file as it was.
  Keys({kbEnter, kbEsc});
  Command(cmExportText);
  EXPECT_EQ(GetFile(file), "old\n");
  // Append (the default button).
  Keys({kbEnter, kbEnter});
  Command(cmExportText);
  const std::string appended = GetFile(file);
  ASSERT_EQ(appended.rfind("old\n", 0), 0u) << appended;
  EXPECT_NE(appended.find(" Subj : only\n"), std::string::npos) << appended;
  // Overwrite, text only (Alt+T in the export dialog): the tagline before the tearline,
  // the tearline and the origin go; the body stays.
  Keys({GetAltCode('T'), kbEnter, 'o'});
  Command(cmExportText);
  EXPECT_EQ(GetFile(file), "body line\n\n\n") << GetFile(file);
  // A name in a directory that is not there: the open error, nothing made.
  Ctx().Profile->OutputFile = home / "missing/dir/x.txt";
  LogScreens();
  Keys({kbEnter, kbEnter});
  Command(cmExportText);
  EXPECT_NE(home.driver->seen.find("Cannot open this file"), std::string::npos) << home.driver->seen;
  EXPECT_FALSE(fs::exists(home / "missing"));
}

// The first message of a real Squish area (CP866), exported in the whole layout. The
// expected bytes are written out from the message's header and text as the .sqd holds
// them: the From line pads the name to column 45 and the address to column 61.
TEST_F(TextOutCommands, ARealCp866MessageExportsByteForByte) {
  const std::string from =
      std::string(VELMORA_SHARED_DIR) + "/fixtures/squish-ru-linux-chainik/ru.linux.chainik";
  fs::create_directories(home / "sq");
  for (const char* ext : {".sqd", ".sqi", ".sql"}) {
    fs::copy_file(from + ext, home / ("sq/ru.linux.chainik" + std::string(ext)));
    fs::permissions(home / ("sq/ru.linux.chainik" + std::string(ext)), fs::perms::owner_write,
                    fs::perm_options::add);
  }
  GlobalSetup().Lists.Akas->FreeAll();
  GlobalSetup().Lists.Akas->Insert(new AkaRecord("2:5020/1", 0, "", "", ""));
  AreaItem& a = testing::AddArea(GlobalSetup().Areas, "TEST.AREA", kBaseSquish, home / "sq/ru.linux.chainik");
  a.Description = "Linux \xA4\xAB\xEF \xE7\xA0\xA9\xAD\xA8\xAA\xAE\xA2";  // "Linux для чайников"
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Key(kbCtrlHome);
  ASSERT_EQ(reader()->Base->GetMsgNum(), 1);
  const std::string file = home / "chainik.txt";
  Ctx().Profile->OutputFile = file;
  Keys({kbEnter});
  Command(cmExportText);
  const std::string got = GetFile(file);
  const std::string rule(79, '\xC4');
  // 32 characters before the filling and 12 after it: 35 line characters.
  const std::string area = "\xC4 Linux \xA4\xAB\xEF \xE7\xA0\xA9\xAD\xA8\xAA\xAE\xA2 (2:5020/1) " +
                           std::string(35, '\xC4') + " TEST.AREA \xC4";
  const std::string expected =
      area + "\n" +
      " Msg# : 1 of 1834  \n"
      " From : Denis Chernayev                      2:5030/830.57   19 Apr 12  19:51\n"
      " To   : Kostya Pakhomov\n"
      " Subj : \x82\xA8\xA4\xA5\xAE \xAE \x8B\xA8\xAD\xE3\xAA\xE1\xA5\n" +  // "Видео о Линуксе"
      rule + "\n" +
      "Hi, Kostya!\n"
      "\n"
      "17 \x80\xaf\xe0 12 22:42, Kostya Pakhomov -> Rinat H. Sadretdinow:\n"
      "\n"
      "KP> \x8a\xe1\xe2\xa0\xe2\xa8 \xa4\xa0, \xe5\xae\xe2\xa5\xab\xae\xe1\xec \xa1\xeb \xa7\xa0\xe1\xab\xe3\xe8\xa0"
      "\xe2\xec, \xe7\xe2\xae \xe2\xa0\xaa\xae\xa3\xae \xe1\xa5\xe0\xec\xa5\xa7\xad\xae\xa3\xae \xac\xae\xa6\xad\xae"
      " \xa4\xa5\xab\xa0\xe2\xec\n"
      "KP> \xaf\xae\xa4 \xa2\xa8\xad\xa4\xae\xa9 \xa8 \xad\xa5\xab\xec\xa7\xef \xa2 \xab\xa8\xad\xe3\xe5\xa5? H\xe3, "
      "\xaa\xe0\xae\xac\xa5 FPS \xa8 \xaf\xe0\xae\xe7\xa8\xe5 \xa8\xa3\xe0, \xa5\xe1\xe2\xa5\xe1\xe2\xa2\xa5\xad\xad"
      "\xae.\n"
      "\n"
      "\x95\xae\xe2\xa5\xab\xae\xe1\xec \xa1\xeb \xa7\xa0\xe1\xab\xe3\xe8\xa0\xe2\xec \xae\xa1\xe0\xa0\xe2\xad\xae\xa5"
      "....\n"
      "\n"
      "\x91 \xaf\xe0\xa8\xa2\xa5\xe2\xae\xac.\n"
      "\n"
      "--- GoldED+/W32-MINGW 1.1.5-b20060515\n"
      " * Origin: \x8f\xae\xa4 \xab\xa5\xa6\xa0\xe7\xa5\xa3\xae \xaf\xe0\xae\xa3\xe0\xa0\xac\xac\xa5\xe0\xa0 \xaf\xa8"
      "\xa2\xae \xad\xa5 \xe2\xa5\xe7\xf1\xe2 (2:5030/830.57)\n"
      "SEEN-BY: 46/50 50/361 450/1024 463/68 469/418 4614/20 4615/19 21 5000/111 444\n"
      "SEEN-BY: 5001/5001 5004/75 5005/49 5010/352 5015/42 5019/40 400 5020/77 400 545\n"
      "SEEN-BY: 5020/715 758 785 814 828 830 845 847 848 902 1042 1490 1665 1754 1941\n"
      "SEEN-BY: 5020/1955 2140 2992 4441 8080 8086 8181 9696 12000 5022/63 128 5029/32\n"
      "SEEN-BY: 5030/115 509 830 1900 5031/70 5040/37 5042/13 5049/97 164 5050/151\n"
      "SEEN-BY: 5051/41 5052/4 5053/7 54 5055/37 5059/37 5062/18 5064/56 5071/166\n"
      "SEEN-BY: 5080/68 102 5083/444 5085/45 5094/7 5099/4 6001/10 6035/4 6055/2\n"
      "SEEN-BY: 6070/109 6090/1\n"
      "\n\n";
  EXPECT_EQ(got, expected);
  if (got != expected) {
    const std::vector<std::string> g = SplitLines(got), e = SplitLines(expected);
    for (size_t i = 0; i < std::max(g.size(), e.size()); ++i)
      if (i >= g.size() || i >= e.size() || g[i] != e[i])
        ADD_FAILURE() << "line " << i + 1 << ":\n got " << (i < g.size() ? g[i] : "<none>") << "\nwant "
                      << (i < e.size() ? e[i] : "<none>");
  }
}

// ---- uudecode ----------------------------------------------------------------------

struct EncodedFile {
  std::string name;
  std::string bytes;
  int parts;
};

const std::vector<EncodedFile>& EncodedFiles() {
  static const std::vector<EncodedFile> files = {
      {"empty.bin", "", 1},
      {"one.bin", "x", 1},
      {"line44.bin", RandomBytes(44, 1), 1},
      {"line45.bin", RandomBytes(45, 2), 1},
      {"line46.bin", RandomBytes(46, 3), 1},
      {"two.bin", RandomBytes(90, 4), 1},
      {"page.bin", RandomBytes(4500, 5), 1},
      {"big.zip", RandomBytes(1 << 20, 6), 3},
  };
  return files;
}

// Each file encoded by sharutils into the texts of its messages (sections in the order
// 2, 3, 1 for a set of three).
std::vector<std::vector<std::string>> EncodedTexts(const TempDir& dir) {
  std::vector<std::vector<std::string>> texts;
  for (const EncodedFile& f : EncodedFiles()) {
    const std::string path = dir / ("src-" + f.name);
    PutFile(path, f.bytes);
    const std::vector<std::string> uue = Uuencode(path, f.name);
    if (f.parts == 1) {
      texts.push_back(uue);
      continue;
    }
    const auto sections = Sections(uue, f.name, f.bytes.size(), f.parts);
    for (size_t k : {1, 2, 0}) texts.push_back(sections[k]);
  }
  return texts;
}

void ExpectDecoded(const std::string& target) {
  for (const EncodedFile& f : EncodedFiles()) {
    EXPECT_TRUE(fs::exists(target + "/" + f.name)) << f.name;
    EXPECT_EQ(GetFile(target + "/" + f.name), f.bytes) << f.name;
  }
  for (const auto& e : fs::directory_iterator(target))
    EXPECT_NE(e.path().extension(), ".UUE") << e.path();
}

TEST_F(TextOutCommands, UudecodesSharutilsFilesPostedInAJamArea) {
  ASSERT_EQ(std::system("command -v uuencode >/dev/null"), 0) << "sharutils is needed: run scripts/bootstrap";
  TempDir dir;
  AreaItem& a = MakeArea(kBaseJam, 0);
  PutMessage(a, "hello", {"no file here"});
  int n = 0;
  for (const auto& text : EncodedTexts(dir)) PutMessage(a, "file " + std::to_string(++n), text);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Key(kbCtrlHome);
  const std::string target = dir / "in";
  fs::create_directories(target);
  Ctx().Profile->OutputFile = target + "/velmora.out";  // the default target's directory
  Keys({kbEnter});                                      // dialog 19: OK, since the last scan
  Command(cmUudecode);
  ExpectDecoded(target);
  EXPECT_EQ(a.UudecodeMark, n + 1);
  EXPECT_EQ(reader()->Base->GetMsgNum(), 1);
  // A second scan finds nothing new: no second copy of any file.
  Keys({kbEnter});
  Command(cmUudecode);
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(target)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, EncodedFiles().size());
  // From here (the last message: section 1 of big.zip) the set is incomplete: nothing is
  // decoded and its collection file waits for a later scan.
  Key(kbCtrlEnd);
  Keys({kbEnter});
  Command(cmUudecodeFromHere);
  EXPECT_TRUE(fs::exists(target + "/BIG.ZIP.UUE"));
  EXPECT_FALSE(fs::exists(target + "/big.zip.1"));
}

TEST_F(TextOutCommands, AnUnusableTargetIsSaidAndTheMarkStays) {
  AreaItem& a = MakeArea(kBaseJam, 2);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Ctx().Profile->OutputFile = home / "no/such/dir/velmora.out";
  LogScreens();
  Keys({kbEnter, kbEnter});  // OK in dialog 19, then the error box
  Command(cmUudecode);
  EXPECT_NE(home.driver->seen.find("Cannot open this file"), std::string::npos) << home.driver->seen;
  EXPECT_EQ(a.UudecodeMark, 0);
  // Cancel does nothing.
  Ctx().Profile->OutputFile = home / "velmora.out";
  Keys({kbEsc});
  Command(cmUudecode);
  EXPECT_EQ(a.UudecodeMark, 0);
}

pkt::PktMessage EchoOf(const std::vector<std::string>& lines, int i) {
  pkt::PktMessage m;
  m.orig_net = 450;
  m.orig_node = 10;
  m.dest_net = 450;
  m.dest_node = 1;
  m.date_time = "21 Dec 26  13:45:10";
  m.from = "Poster";
  m.to = "All";
  m.subject = "file " + std::to_string(i);
  m.text = "AREA:PEER.ECHO\r" + pkt::Kludge("MSGID: 2:450/10 " + std::to_string(10000000 + i));
  for (const std::string& l : lines) m.text += l + "\r";
  m.text += "--- rig\r * Origin: rig (2:450/10)\rSEEN-BY: 450/1 10\r";
  return m;
}

TEST_F(TextOutCommands, UudecodesFilesTheTosserWroteIntoAMsgArea) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  ASSERT_EQ(std::system("command -v uuencode >/dev/null"), 0) << "sharutils is needed: run scripts/bootstrap";
  TempDir dir;
  CrashmailRig rig(dir.path());
  rig.SetNetmail("MSG", dir / "netmail");
  const std::string path = dir / "echo";
  fs::create_directories(path);
  rig.AddEchoArea("PEER.ECHO", "MSG", path);
  ASSERT_TRUE(rig.WritePrefs());
  pkt::Packet p = pkt::MakePacket(CrashmailRig::kUplink, CrashmailRig::kOwnAka);
  int i = 0;
  for (const auto& text : EncodedTexts(dir)) p.messages.push_back(EchoOf(text, ++i));
  ASSERT_TRUE(rig.Drop(p));
  ASSERT_EQ(rig.Toss(), 0) << rig.Output();
  AreaItem& a = testing::AddArea(GlobalSetup().Areas, "TEST.AREA", kBaseMsgDir, path + "/");
  ASSERT_EQ(Numbers(a).size(), static_cast<size_t>(i)) << rig.Output();
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  const std::string target = dir / "in";
  fs::create_directories(target);
  Ctx().Profile->OutputFile = target + "/x.out";
  Keys({kbEnter});
  Command(cmUudecode);
  ExpectDecoded(target);
  EXPECT_EQ(a.UudecodeMark, Numbers(a).back());
}

}  // namespace
}  // namespace velmora
