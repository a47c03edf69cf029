// Copies between every pair of base formats (JAM, *.MSG, Squish, Hudson): the fields,
// the text byte for byte, the attributes and the kludges each copy reads back with; the
// messages of a real Squish area copied into each format; many copies between two boards
// of one Hudson base, after which the five files agree (checked from the published
// layout) and both boards read whole; recipients of a netmail copy looked up in a real
// nodelist.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "msgbase/factory.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/hudson_testutil.h"
#include "nodelist/nodelist.h"
#include "reader/copy_msgs.h"
#include "reader/copy_one_msg.h"
#include "reader/copy_testutil.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/shell_state.h"
#include "tv/keys.h"
#include "tv/base/collection.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Kludges;
using testing::kBodyLines;

class CopyFormatsTest : public testing::CopyScene {
 public:
  // The area open in a reader, as the user has it while copying.
  AreaContext& OpenAt(AreaItem& a) {
    OpenArea(&a);
    AreaContext* ctx = nullptr;
    EXPECT_TRUE(FindAreaContext(a.Tag, ctx));
    return *ctx;
  }
  static void CloseReader(AreaContext& ctx) {
    TWindow* w = ctx.ReaderWin;
    if (w == nullptr) return;
    TProgram::deskTop->Remove(w);
    delete w;
  }
  // Types into the picker and takes the focused area; the menu first when asked.
  void PickByTyping(const std::string& tag, bool marked) {
    if (marked) home.driver->PushKey(kbEnter);  // the menu: the marked messages
    for (char c : tag) home.driver->PushKey(static_cast<uint8_t>(c));
    home.driver->PushKey(kbEnter);
  }
};

std::vector<std::string> BodyOf(const SourceMsg& m) {
  std::vector<std::string> body;
  for (const std::string& l : m.Lines)
    if (l.empty() || l[0] != '\x01') body.push_back(l);
  return body;
}

// The text without its SEEN-BY lines and its last origin line, and those apart: a JAM
// base keeps SEEN-BY as a subfield, and a copy gives the origin line its own address.
struct SplitText {
  std::vector<std::string> text, seenBy;
  std::string origin;
};
SplitText Split(const SourceMsg& m) {
  SplitText s;
  for (const std::string& l : m.Lines) {
    if (l.rfind("SEEN-BY:", 0) == 0 || l.rfind("\x01SEEN-BY:", 0) == 0) {
      s.seenBy.push_back(l[0] == '\x01' ? l.substr(1) : l);
    } else if (l.empty() || l[0] != '\x01') {
      s.text.push_back(l);
    }
  }
  for (size_t i = s.text.size(); i-- > 0;) {
    if (s.text[i].rfind(" * Origin:", 0) == 0) {
      s.origin = s.text[i];
      s.text.erase(s.text.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  return s;
}

bool IsHexSerial(const std::string& s) {
  return s.size() == 8 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(CopyFormatsTest, EachFormatCopiesIntoEveryOtherAsANewEchomail) {
  // The hand-built *.MSG message, and copies of it into a local area of each other
  // format (a local area keeps every line and attribute), are the sources.
  std::vector<AreaItem*> sources = {src};
  const std::vector<std::pair<std::string, uint8_t>> locals = {
      {"LOCAL.JAM", kBaseJam}, {"LOCAL.SQ", kBaseSquish}, {"LOCAL.HUD", kBaseHudson + 3}};
  for (const auto& [tag, type] : locals) sources.push_back(&Target(tag, type, kKindLocal));
  {
    AreaContext& ctx = OpenSource();
    for (size_t i = 1; i < sources.size(); ++i) {
      ASSERT_TRUE(CopyMoveMsgs(sources[i]->Tag, "", ctx, true, "").Ok()) << sources[i]->Tag;
    }
  }
  // An echomail target of each format; the Hudson one is another board of the base that
  // holds the Hudson source.
  const std::vector<AreaItem*> targets = {
      &Target("ECHO.JAM", kBaseJam, kKindEcho), &Target("ECHO.MSG", kBaseMsgDir, kKindEcho),
      &Target("ECHO.SQ", kBaseSquish, kKindEcho), &Target("ECHO.HUD", kBaseHudson + 1, kKindEcho)};
  for (AreaItem* from : sources) {
    AreaContext& ctx = from == src ? *Context() : OpenAt(*from);
    const SourceMsg source = Read(*from, ctx.Base->GetMsgNum());
    ASSERT_FALSE(source.Lines.empty()) << from->Tag;
    for (AreaItem* to : targets) {
      SCOPED_TRACE(from->Tag + " -> " + to->Tag);
      const int32_t before = to->Total;
      const CopyResult r = CopyMoveMsgs(to->Tag, "", ctx, true, "");
      ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
      EXPECT_EQ(to->Total, before + 1);
      const SourceMsg m = Read(*to, kLast);
      EXPECT_EQ(m.From, "Ivan");
      EXPECT_EQ(m.To, "All");
      EXPECT_EQ(m.Subject, "Subject of Ivan");
      EXPECT_EQ(m.Date, source.Date);
      EXPECT_EQ(m.Time.substr(0, 5), source.Time.substr(0, 5));
      EXPECT_TRUE(m.Local);
      EXPECT_FALSE(m.Sent);
      EXPECT_FALSE(m.Received);
      EXPECT_TRUE(m.Private);
      EXPECT_EQ(m.ReplyTo, 0);
      // A MSGID of ours, the source's other kludges as they were, no place or route.
      const std::vector<std::string> id = Kludges(m, "MSGID");
      ASSERT_EQ(id.size(), 1u);
      EXPECT_EQ(id[0].substr(0, 18), "\x01MSGID: 2:450/5.3 ");
      EXPECT_TRUE(IsHexSerial(id[0].substr(18))) << id[0];
      EXPECT_NE(id[0], Kludges(source, "MSGID").at(0));
      EXPECT_EQ(Kludges(m, "REPLY"), (std::vector<std::string>{"\x01REPLY: 2:5020/2 87654321"}));
      EXPECT_EQ(Kludges(m, "PID"), (std::vector<std::string>{"\x01PID: Other 1.0"}));
      EXPECT_EQ(Kludges(m, "CHRS").size(), 1u);
      for (const char* gone : {"AREA", "INTL", "FMPT", "TOPT", "SEEN-BY", "PATH", "Via"})
        EXPECT_TRUE(Kludges(m, gone).empty()) << gone;
      // The text byte for byte, the last origin line with the echo area's address.
      std::vector<std::string> want = kBodyLines;
      want.push_back(" * Origin: No paren here (2:450/5.3)");
      EXPECT_EQ(BodyOf(m), want);
    }
    if (from != src) CloseReader(ctx);
  }
  EXPECT_EQ(testing::CheckHudsonBase(HudsonDir()), std::vector<std::string>{});
}

TEST_F(CopyFormatsTest, TheMessagesOfARealSquishAreaCopyIntoEachFormat) {
  const std::string fixture = std::string(VELMORA_SHARED_DIR) + "/fixtures/squish-ru-linux-chainik";
  fs::create_directories(home / "sq");
  for (const auto& e : fs::directory_iterator(fixture)) fs::copy_file(e.path(), home / "sq" / e.path().filename());
  std::string base;
  for (const auto& e : fs::directory_iterator(home / "sq"))
    if (e.path().extension() == ".sqd") base = (e.path().parent_path() / e.path().stem()).string();
  ASSERT_FALSE(base.empty());
  AreaItem& real = testing::AddArea(GlobalSetup().Areas, "RU.LINUX.CHAINIK", kBaseSquish, base);
  real.Kind = kKindEcho;
  const std::vector<AreaItem*> targets = {
      &Target("LOCAL.JAM", kBaseJam, kKindLocal), &Target("LOCAL.MSG", kBaseMsgDir, kKindLocal),
      &Target("LOCAL.HUD", kBaseHudson + 1, kKindLocal)};
  AreaContext& ctx = OpenAt(real);
  // Ten messages from the middle of the area, marked.
  std::vector<int32_t> numbers;
  ctx.Base->SeekMsg(900);
  for (int i = 0; i < 10 && ctx.Base->MsgFound(); ++i, ctx.Base->SeekNext()) numbers.push_back(ctx.Base->GetMsgNum());
  ASSERT_EQ(numbers.size(), 10u);
  ctx.Base->SeekMsg(numbers[0]);
  for (int32_t n : numbers) real.MarkedMsgs.InsertLong(n);
  for (AreaItem* to : targets) {
    SCOPED_TRACE(to->Tag);
    std::string typed = to->Tag;
    PickByTyping(typed, true);
    const CopyResult r = CopyMoveMsgs("", "", ctx, false, "");
    ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
    EXPECT_EQ(r.Stored, 10);
    // Each copy in turn: its header and every line as the source has it (a local area
    // keeps the route lines), the origin line with the source's own address.
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(*to), b));
    b->SeekMsg(-2);
    for (int i = 9; i > 0; --i) b->SeekPrev();
    for (int32_t n : numbers) {
      ASSERT_TRUE(b->MsgFound());
      SourceMsg copy;
      ReadSourceMsg(*b, copy);
      const SourceMsg source = Read(real, n);
      EXPECT_EQ(copy.From, source.From.substr(0, 35)) << n;
      EXPECT_EQ(copy.Subject, source.Subject) << n;
      EXPECT_EQ(copy.Date, source.Date) << n;
      const SplitText got = Split(copy), want = Split(source);
      EXPECT_EQ(got.text, want.text) << n;
      EXPECT_EQ(got.seenBy, want.seenBy) << n;
      if (!want.origin.empty()) {
        EXPECT_EQ(got.origin, CopyOriginLine(want.origin, AddrToStr(source.Orig))) << n;
      }
      EXPECT_EQ(Kludges(copy, "PATH"), Kludges(source, "PATH")) << n;
      b->SeekNext();
    }
    CloseMsgBase(b);
  }
  EXPECT_EQ(testing::CheckHudsonBase(HudsonDir()), std::vector<std::string>{});
  CloseReader(ctx);
}

TEST_F(CopyFormatsTest, ManyCopiesBetweenBoardsOfOneHudsonBaseKeepBothBoardsWhole) {
  AreaItem& a = Target("HUD.A", kBaseHudson + 1, kKindEcho);
  AreaItem& b = Target("HUD.B", kBaseHudson + 2, kKindEcho);
  testing::FillBase(testing::AreaBaseSpecForTest(a), 40);
  testing::FillBase(testing::AreaBaseSpecForTest(b), 5);
  testing::FillBase(testing::AreaBaseSpecForTest(a), 20);  // the boards interleave
  a.Total = kNotCounted;
  b.Total = kNotCounted;
  // Board B is open in a reader of its own, and board A is read, when A's messages go to B.
  AreaContext& bctx = OpenAt(b);
  AreaContext& actx = OpenAt(a);
  actx.Base->SeekMsg(10);
  const int32_t shown = actx.Base->GetMsgNum();
  for (actx.Base->SeekMsg(1); actx.Base->MsgFound(); actx.Base->SeekNext())
    a.MarkedMsgs.InsertLong(actx.Base->GetMsgNum());
  actx.Base->SeekMsg(shown);
  ASSERT_EQ(a.MarkedMsgs.Count(), 60);
  PickByTyping("HUD.B", true);
  const CopyResult r = CopyMoveMsgs("", "", actx, false, "");
  ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
  EXPECT_EQ(r.Stored, 60);
  // A copy back into board A through the reader of board B, for good measure.
  ASSERT_TRUE(CopyMoveMsgs("HUD.A", "", bctx, true, "").Ok());
  EXPECT_EQ(testing::CheckHudsonBase(HudsonDir()), std::vector<std::string>{});
  // Both boards read whole: by their open bases and by fresh ones.
  auto subjects = [](MsgBase& base) {
    std::vector<std::string> out;
    for (base.SeekMsg(1); base.MsgFound(); base.SeekNext()) {
      base.ReadHeader(false);
      out.push_back(base.GetSubj());
    }
    return out;
  };
  std::vector<std::string> wantA, wantB;
  for (int i = 1; i <= 40; ++i) wantA.push_back("Msg " + std::to_string(i));
  for (int i = 1; i <= 20; ++i) wantA.push_back("Msg " + std::to_string(i));
  for (int i = 1; i <= 5; ++i) wantB.push_back("Msg " + std::to_string(i));
  wantB.insert(wantB.end(), wantA.begin(), wantA.end());
  wantA.push_back(wantB[0]);  // the copy back: the message B's reader stood on
  EXPECT_EQ(subjects(*actx.Base), wantA);
  EXPECT_EQ(subjects(*bctx.Base), wantB);
  for (AreaItem* area : {&a, &b}) {
    std::unique_ptr<MsgBase> fresh;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(*area), fresh));
    EXPECT_EQ(subjects(*fresh), area == &a ? wantA : wantB);
    EXPECT_EQ(fresh->GetMsgCount(true), static_cast<int32_t>(area == &a ? wantA.size() : wantB.size()));
    CloseMsgBase(fresh);
  }
  // Every copy's text is whole.
  std::unique_ptr<MsgBase> fresh;
  ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(b), fresh));
  int i = 0;
  for (fresh->SeekMsg(1); fresh->MsgFound(); fresh->SeekNext(), ++i) {
    SourceMsg m;
    ReadSourceMsg(*fresh, m);
    const std::string want = "Text of message " + m.Subject.substr(4);
    EXPECT_EQ(BodyOf(m).at(0), want) << i;
  }
  CloseMsgBase(fresh);
  CloseReader(actx);
  CloseReader(bctx);
}

// JAM gives an hour before ten padded with a blank (" 8:51"); the copy stores it in two
// digits, as the date texts of FTS-0001 (*.MSG, Squish) and Hudson's PostTime have it.
TEST_F(CopyFormatsTest, AnEarlyJamTimeIsStoredWithTwoDigitHours) {
  AreaItem& jam = Target("EARLY.JAM", kBaseJam, kKindLocal);
  testing::HandJamMsg m;
  m.date_written = 1609404660;  // 2020-12-31 08:51:00
  m.subfields = {{2, "Ivan"}, {3, "All"}, {6, "Morning"}};
  m.text = "Early\r";
  m.user_crc = JamNameCrc("all");
  testing::WriteHandJamBase(home / "EARLY.JAM", 1, {m}, 1);
  jam.Total = 1;
  jam.UnreadCount = 1;
  AreaContext& ctx = OpenAt(jam);
  ASSERT_EQ(ctx.Base->GetTime(), " 8:51");
  const struct {
    AreaItem* area;
    std::string file;
    std::string stored;
  } targets[] = {
      {&Target("EARLY.MSG", kBaseMsgDir, kKindEcho), home / "EARLY.MSG/", "31 Dec 20  08:51:00"},
      {&Target("EARLY.SQ", kBaseSquish, kKindEcho), home / "EARLY.SQ.sqd", "31 Dec 20  08:51:00"},
      {&Target("EARLY.HUD", kBaseHudson + 1, kKindEcho), HudsonDir() + "msghdr.bbs", "\x05" "08:51"},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.area->Tag);
    ASSERT_TRUE(CopyMoveMsgs(t.area->Tag, "", ctx, true, "").Ok());
    std::string bytes;
    if (t.file.back() != '/') bytes = testing::GetFile(t.file);
    else for (const std::string& name : testing::MsgFileNames(t.file)) bytes += testing::GetFile(t.file + name);
    EXPECT_NE(bytes.find(t.stored), std::string::npos);
    EXPECT_EQ(bytes.find(" 8:51"), std::string::npos);
    EXPECT_EQ(Read(*t.area, kLast).Time.substr(0, 5), "08:51");
  }
  CloseReader(ctx);
}

TEST_F(CopyFormatsTest, ANetmailCopysRecipientIsLookedUpInTheNodelist) {
  // The real world nodelist: Denis Nikolayev runs 2:5020/830 and is listed once.
  fs::create_directories(home / "nodelist");
  fs::copy_file(std::string(VELMORA_SHARED_DIR) + "/fixtures/nodelist/NODELIST.122",
                home / "nodelist/NODELIST.122");
  GlobalSetup().Record.NodePath = home / "nodelist";
  GlobalSetup().Lists.NodeLists->Insert(NewStr("NODELIST.*"));
  OpenRunNodelist();
  ASSERT_NE(RunNodelist(), nullptr);
  AreaItem& net = Target("NETMAIL", kBaseSquish, kKindNetmail);
  struct Case {
    const char* recipient;
    const char* to;    // the copy's To
    const char* dest;  // and its destination
  };
  const Case cases[] = {
      {"Denis Nikolayev", "Denis Nikolayev", "2:5020/830"},  // found by name
      {"2:5020/830", "Denis Nikolayev", "2:5020/830"},       // the sysop of the address
      {"Nobody Known", "All", "2:450/10.3"},                 // as copied (with TOPT's point)
      {"2:5020/9999", "All", "2:5020/9999"},                 // an address: set anyway
      {"Sysop 2:5020/9", "Sysop", "2:5020/9"},               // both given: no question
      {"Pete Point 2:5020/1042.12345", "Pete Point", "2:5020/1042.12345"},  // the point itself
  };
  AreaContext& ctx = OpenSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipient);
    const CopyResult r = CopyMoveMsgs("", "", ctx, true, c.recipient);
    ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
    const SourceMsg m = Read(net, kLast);
    EXPECT_EQ(m.To, c.to);
    EXPECT_EQ(AddrToStr(m.Dest), c.dest);
    // The own address that suits the destination best is the origin.
    EXPECT_EQ(AddrToStr(m.Orig), std::string(c.dest).rfind("2:5020/", 0) == 0 ? "2:5020/1" : "2:450/5.3");
  }
  CloseRunNodelist();
}

}  // namespace
}  // namespace velmora
