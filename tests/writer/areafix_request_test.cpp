// Areafix requests: the tag test and the area-list lines, the picker's items from the
// uplinks' lists and the own areas, one request per own address, and the requests the
// real tosser sends to the uplink, with the password as the subject and nowhere else
// (not on any screen, not on stderr). A failed second save and a missing netmail area.
// A missing peer is a failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "interop/crashmail_testutil.h"
#include "interop/pkt_testutil.h"
#include "msgbase/factory.h"
#include "msgbase/msgdir_testutil.h"
#include "platform/fault_io.h"
#include "platform/file_io.h"
#include "setup/setup_collections.h"
#include "setup/setup_items.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"
#include "tv/keys.h"
#include "writer/areafix/area_tags.h"
#include "writer/areafix/areafix_request.h"
#include "writer/outbound/robot_netmail.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(AreaTags, TheTagTest) {
  struct Case {
    std::string text;
    bool tag;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"RU.LINUX ", true, "RU.LINUX"},   {"R&D_$!.X", true, "R&D_$!.X"}, {" A B C ", true, "ABC"},
      {"AB", false, "AB"},               {"ru.linux", false, "ru.linux"}, {"123", false, "123"},
      {"000", true, "000"},              {"$1F", false, "$1F"},         {"ECHO-TAG", false, "ECHO-TAG"},
      {"\x90\x93.ECHO", false, "\x90\x93.ECHO"},  {"99999999999", true, "99999999999"},  // too large to read
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(IsAreaTagWord(text), c.tag) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
}

TEST(AreaTags, TheTagOfAnAreaListLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ECHO.TAG    The description of the echo", "ECHO.TAG"},
      {"* ECHO.TAG  linked already", "ECHO.TAG"},
      {"  ECHO.TAG two blanks before", "ECHO.TAG"},
      {" ECHO.TAG", "ECHO.TAG"},
      {"ECHO.TAG", "ECHO.TAG"},
      {"123 Area number 123", ""},
      {"ru.linux lower case", ""},
      {"** ECHO.TAG", ""},  // a marker of two characters
      {"", ""},
      {" ", ""},
  };
  for (const auto& [line, tag] : cases) {
    std::string got;
    EXPECT_EQ(AreaListLineTag(line, got), !tag.empty()) << line;
    if (!tag.empty()) {
      EXPECT_EQ(got, tag) << line;
    }
  }
}

// Items of the collection as "TAG state aka".
Lines Rows(const AreaTagCollection& tags) {
  Lines rows;
  for (int32_t i = 0; i < tags.Count(); ++i) {
    const AreafixItem& t = tags.ItemAt(i);
    std::string row = t.Tag;
    row += ' ';
    row += std::to_string(t.State);
    row += ' ';
    row += std::to_string(t.AkaIndex);
    rows.push_back(row);
  }
  return rows;
}

TEST(AreaTags, ListsAndOwnAreasMeetInTagOrder) {
  testing::TempDir dir;
  testing::PutFile(dir / "a.na", "NEW.ECHO new\r\n* OLD.ECHO old\r\n123 x\r\nlower.echo y\rB.ECHO\n");
  testing::PutFile(dir / "b.na", "NEW.ECHO again from the second list\nOTHER.ECHO\n");
  AreaTagCollection tags;
  EXPECT_TRUE(ReadAreaListFile(dir / "a.na", 0, tags));
  EXPECT_TRUE(ReadAreaListFile(dir / "b.na", 1, tags));
  EXPECT_FALSE(ReadAreaListFile(dir / "missing.na", 1, tags));
  AreaList areas;
  auto add = [&](const std::string& tag, uint8_t kind, uint8_t aka) {
    AreaItem& a = testing::AddArea(areas, tag, kBaseJam, dir / tag);
    a.Kind = kind;
    a.AkaIndex = aka;
  };
  add("OLD.ECHO", kKindEcho, 1);
  add("MINE.ECHO", kKindEcho, 9);  // an own address that is gone: the main one
  add("NETMAIL", kKindNetmail, 0);
  add("B.ECHO", kKindLocal, 1);    // any kind links an offered tag
  AddOwnAreas(tags, areas, 2);
  EXPECT_EQ(Rows(tags), (Lines{"B.ECHO 1 1", "MINE.ECHO 1 0", "NEW.ECHO 0 0", "OLD.ECHO 1 1", "OTHER.ECHO 0 1"}));
}

TEST(AreaTags, OneRequestPerOwnAddressWithItsOwnAreas) {
  AreaTagCollection tags;
  auto mark = [&](const std::string& tag, uint8_t aka, uint8_t state, uint8_t rescan) {
    AreafixItem* item = tags.Add(tag, aka, state);
    ASSERT_NE(item, nullptr);
    item->RescanCount = rescan;
  };
  mark("A.ECHO", 1, kAreafixRequested, 0);
  mark("B.ECHO", 0, kAreafixRequested, 30);
  mark("C.ECHO", 0, kAreafixRequested | kAreafixLinked, 0);
  mark("D.ECHO", 1, kAreafixLinked, 0);  // not marked
  mark("E.ECHO", 9, kAreafixRequested, 0);  // beyond the own addresses: the main one
  mark("F.ECHO", 1, kAreafixRequested | kAreafixLinked, 50);
  const std::vector<AreafixPlan> plans = PlanAreafixRequests(tags, 2);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].AkaIndex, 1);
  EXPECT_EQ(plans[0].Lines, (Lines{"+A.ECHO", "-F.ECHO"}));
  EXPECT_EQ(plans[1].AkaIndex, 0);
  EXPECT_EQ(plans[1].Lines, (Lines{"+B.ECHO", "B.ECHO ,R=30", "-C.ECHO", "+E.ECHO"}));
}

TEST(AreaTags, TheFailureNamesAddressesNeverThePassword) {
  AreafixResult r;
  r.Failed = "2:450/10.2";
  r.Code = 28;
  r.Written = {"2:450/10.1"};
  EXPECT_EQ(AreafixFailureText(r), "Areafix request from 2:450/10.2 not saved (error 28)\rWritten from: 2:450/10.1");
  r.Code = 0;
  r.Failed = "2:x";
  r.Written.clear();
  EXPECT_EQ(AreafixFailureText(r), "Own address \"2:x\" is not an address\rNo request was written");
}

// Two points of the rig's uplink 2:450/10, each with its area list and password; the
// tosser's netmail area is ours.
class AreafixTest : public ::testing::Test {
 public:
  static constexpr char kPass1[] = "Pw0rdOne";
  static constexpr char kPass2[] = "Pw0rdTwo";
  void SetUp() override {
    home.Open();
    TCollection& akas = *GlobalSetup().Lists.Akas;
    akas.FreeAll();
    akas.Insert(new AkaRecord("2:450/10.1", 0, home / "up1.na", kPass1, ""));
    akas.Insert(new AkaRecord("2:450/10.2", 1, home / "up2.na", kPass2, ""));
    ItemAt<MemberGroup>(*GlobalSetup().Lists.MemberGroups, 0).UserName = "Ivan Tester";
    testing::PutFile(home / "up1.na", "NEW.ECHO First new echo\r\n* OLD.ECHO linked\r\n123 junk\r\nlow.echo x\r\n");
    testing::PutFile(home / "up2.na", "FRESH.ECHO\r\n");
    fs::create_directories(home / "netmail");
    AreaList& areas = GlobalSetup().Areas;
    for (const char* tag : {"NETMAIL.OLD", "NETMAIL"}) {  // the last netmail area takes the requests
      fs::create_directories(home / tag);
      net = &testing::AddArea(areas, tag, kBaseMsgDir, home / (std::string(tag) + "/"));
      net->Kind = kKindNetmail;
      net->Total = 0;
      net->UnreadCount = 0;
    }
    AreaItem& old = testing::AddArea(areas, "OLD.ECHO", kBaseJam, home / "old");
    old.Kind = kKindEcho;
  }
  // Both addresses, then FRESH.ECHO, NEW.ECHO with a rescan of 30 and OLD.ECHO marked.
  void PushChoices() {
    home.driver->PushKey(' ');
    home.driver->PushKey(' ');
    home.driver->PushKey(kbEnter);
    home.driver->PushKey(' ');  // FRESH.ECHO
    home.driver->PushKey(' ');  // NEW.ECHO
    home.driver->PushKey(kbUp);
    for (int i = 0; i < 3; ++i) home.driver->PushKey(kbGrayPlus);
    home.driver->PushKey(kbDown);
    home.driver->PushKey(' ');  // OLD.ECHO
    home.driver->PushKey(kbEnter);
  }
  // The messages of the netmail directory (a new *.MSG base keeps 1.msg free).
  Lines NetmailFiles() { return testing::MsgFileNames(net->Path); }

  testing::ShellHome home;
  AreaItem* net = nullptr;
};

TEST_F(AreafixTest, TheTosserSendsOneRequestPerPointToTheUplink) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  fs::create_directories(home / "rig");
  CrashmailRig rig(home / "rig");
  rig.SetNetmail("MSG", net->Path);
  PushChoices();
  home.driver->logScreens = true;
  ::testing::internal::CaptureStderr();
  WriteAreafixRequest();
  const std::string err = ::testing::internal::GetCapturedStderr();
  for (const char* pass : {kPass1, kPass2}) {
    EXPECT_EQ(home.driver->seen.find(pass), std::string::npos) << "a screen showed the password";
    EXPECT_EQ(err.find(pass), std::string::npos) << err;
  }
  EXPECT_NE(home.driver->seen.find("FRESH.ECHO"), std::string::npos) << "the picker showed the areas";
  ASSERT_EQ(NetmailFiles(), (Lines{"2.msg", "3.msg"}));
  EXPECT_EQ(net->Total, 2);
  EXPECT_EQ(net->UnreadCount, 2);

  ASSERT_EQ(rig.Scan(), 0) << rig.Output();
  std::vector<std::string> errors;
  const std::vector<pkt::Packet> packets = rig.ExportedPackets(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::vector<pkt::PktMessage> out;
  for (const pkt::Packet& p : packets)
    for (const pkt::PktMessage& m : p.messages)
      if (m.to == "Areafix") out.push_back(m);
  ASSERT_EQ(out.size(), 2u) << rig.Output();
  struct Expected {
    const char* pass;
    const char* point;
    Lines body;
  };
  // FRESH.ECHO sorts first, so the second address's request is written first.
  const std::vector<Expected> expected = {
      {kPass2, "2", {"+FRESH.ECHO"}},
      {kPass1, "1", {"+NEW.ECHO", "NEW.ECHO ,R=30", "-OLD.ECHO"}},
  };
  for (const Expected& e : expected) {
    const pkt::PktMessage* m = nullptr;
    for (const pkt::PktMessage& o : out)
      if (o.subject == e.pass) m = &o;
    ASSERT_NE(m, nullptr) << e.pass;
    EXPECT_EQ(m->from, "Ivan Tester");
    EXPECT_EQ(m->dest_net, 450);
    EXPECT_EQ(m->dest_node, 10);
    EXPECT_EQ(m->orig_net, 450);
    EXPECT_EQ(m->orig_node, 10);
    EXPECT_EQ(m->LineAfter("\x01" "FMPT "), e.point) << m->text;
    EXPECT_EQ(m->LineAfter("\x01MSGID: ").substr(0, 11), std::string("2:450/10.") + e.point + " ") << m->text;
    EXPECT_EQ(m->LineAfter("\x01PID: "), "Velmora 1.52/D32");
    Lines body;
    for (const std::string& l : m->Lines())
      if (!l.empty() && l[0] != '\x01') body.push_back(l);
    EXPECT_EQ(body, e.body) << m->text;
  }
}

// The renames one request makes (the MSGID state file, the message), counted on a
// scratch base of the same kind.
int RenamesOfOneRequest(const std::string& dir) {
  fs::create_directories(dir);
  std::unique_ptr<MsgBase> b;
  EXPECT_TRUE(OpenOrCreateMsgBase(MakeBaseSpec(kBaseMsgDir, dir + "/"), b));
  FaultInjectingIo counting;
  {
    ScopedFileIo use(counting);
    RobotNetmail m{{2, 450, 10, 1}, {2, 450, 10, 0}, "I", "Areafix", "x", false, {"+A.ECHO"}};
    EXPECT_EQ(WriteRobotNetmail(*b, m), 0);
  }
  CloseMsgBase(b);
  return counting.Calls(IoOp::kRename);
}

// A point numbered above 9999 asks from its whole address, its boss node being the uplink.
TEST_F(AreafixTest, AFiveDigitPointAsksFromItsWholeAddress) {
  TCollection& akas = *GlobalSetup().Lists.Akas;
  akas.FreeAll();
  akas.Insert(new AkaRecord("2:450/10.12345", 0, home / "up1.na", kPass1, ""));
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenOrCreateMsgBase(testing::AreaBaseSpecForTest(*net), b));
  const AreafixResult r = WriteAreafixMsgs(*b, *net, {AreafixPlan{0, {"+NEW.ECHO"}}}, akas, "Ivan Tester");
  ASSERT_TRUE(r.Ok()) << r.Failed;
  EXPECT_EQ(r.Written, (Lines{"2:450/10.12345"}));
  b->SeekMsg(-1);
  b->ReadHeader(true);
  FidoAddr orig, dest;
  b->GetOrig(orig);
  b->GetDest(dest);
  EXPECT_EQ(AddrToStr(orig), "2:450/10.12345");
  EXPECT_EQ(AddrToStr(dest), "2:450/10");
  CloseMsgBase(b);
}

// A request written into a Hudson netmail board waits for the tosser: MsgAttr (offset
// 24 of the 187-byte header) 02h unmoved netmail, 04h netmail, 08h private, 20h unsent,
// 40h local; NetAttr (25) 01h kill/sent, 08h crash, 80h file request; netmail.bbs names
// each header record as a little-endian word.
TEST(RobotNetmail, ARequestInAHudsonBoardWaitsForTheTosser) {
  testing::TempDir dir;
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenOrCreateMsgBase(MakeBaseSpec(kBaseHudson + 3, dir.path() + "/"), b));
  RobotNetmail areafix{{2, 450, 10, 1}, {2, 450, 10, 0}, "I", "Areafix", "x", false, {"+A.ECHO"}};
  RobotNetmail freq{{2, 450, 10, 0}, {2, 450, 20, 0}, "I", "Sysop", "FILES.LST", true, {}};
  EXPECT_EQ(WriteRobotNetmail(*b, areafix), 0);
  EXPECT_EQ(WriteRobotNetmail(*b, freq), 0);
  CloseMsgBase(b);
  const std::string hdr = testing::GetFile(dir / "msghdr.bbs");
  ASSERT_EQ(hdr.size(), 2u * 187u);
  EXPECT_EQ(static_cast<uint8_t>(hdr[24]), 0x6E);
  EXPECT_EQ(static_cast<uint8_t>(hdr[25]), 0x09);
  EXPECT_EQ(static_cast<uint8_t>(hdr[187 + 24]), 0x6E);
  EXPECT_EQ(static_cast<uint8_t>(hdr[187 + 25]), 0x89);
  EXPECT_EQ(testing::GetFile(dir / "netmail.bbs"), std::string("\0\0\1\0", 4));
  EXPECT_FALSE(fs::exists(dir / "echomail.bbs"));
}

TEST_F(AreafixTest, TheSecondSaveFailingKeepsTheFirstCountedAndNamesIt) {
  const int renames = RenamesOfOneRequest(home / "scratch");
  ASSERT_GT(renames, 0);
  PushChoices();
  home.driver->PushKey(kbEnter);  // OK of the failure box
  home.driver->logScreens = true;
  ::testing::internal::CaptureStderr();
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kRename, renames + 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    WriteAreafixRequest();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(NetmailFiles(), (Lines{"2.msg"}));
  EXPECT_EQ(net->Total, 1);
  EXPECT_EQ(net->UnreadCount, 1);
  const std::string& seen = home.driver->seen;
  EXPECT_NE(seen.find("from 2:450/10.1 not saved"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Written from: 2:450/10.2"), std::string::npos) << seen;
  for (const char* pass : {kPass1, kPass2}) {
    EXPECT_EQ(seen.find(pass), std::string::npos) << "a screen showed the password";
    EXPECT_EQ(err.find(pass), std::string::npos) << err;
  }
}

TEST_F(AreafixTest, WithoutANetmailAreaOrItsBaseNothingIsWritten) {
  testing::PutFile(home / "blocker", "a file where the directory should be");
  const std::string path = net->Path;
  net->Path = home / "blocker/netmail/";
  PushChoices();
  home.driver->PushKey(kbEnter);  // OK of the box
  home.driver->logScreens = true;
  WriteAreafixRequest();
  EXPECT_NE(home.driver->seen.find("Cannot open area NETMAIL"), std::string::npos) << home.driver->seen;
  EXPECT_EQ(net->Total, 0);
  net->Path = path;

  for (AreaItem* a : GlobalSetup().Areas)
    if (a->Kind == kKindNetmail) a->Kind = kKindEcho;
  home.driver->seen.clear();
  home.driver->PushKey(kbEnter);  // OK of the box
  WriteAreafixRequest();
  EXPECT_NE(home.driver->seen.find("no netmail area"), std::string::npos) << home.driver->seen;
  EXPECT_TRUE(NetmailFiles().empty());
  EXPECT_TRUE(testing::MsgFileNames(home / "NETMAIL.OLD").empty());
}

TEST_F(AreafixTest, EscInTheAddressMenuOrThePickerWritesNothing) {
  home.driver->PushKey(kbEsc);
  WriteAreafixRequest();
  home.driver->PushKey(kbEnter);  // the first address
  home.driver->PushKey(kbEsc);    // the picker
  WriteAreafixRequest();
  home.driver->PushKey(kbEnter);
  home.driver->PushKey(kbEnter);  // OK with nothing marked
  WriteAreafixRequest();
  EXPECT_TRUE(NetmailFiles().empty());
  EXPECT_EQ(net->Total, 0);
}

}  // namespace
}  // namespace velmora
