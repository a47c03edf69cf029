// The save of a composed message on real bases: the body plan (XC: and CC:), the control
// lines a rewrite replaces, the reply link after the save (also on a looping chain), a
// failed save that changes nothing and tells no one, a rewrite whose message vanished,
// the MSGID serials of 200 saves with the clock frozen, and the reply as the JAM news
// server serves it, its .jhr links decoded from the published layout.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "interop/crashmail_testutil.h"
#include "interop/jam_peer_testutil.h"
#include "interop/pkt_testutil.h"
#include "msgbase/factory.h"
#include "msgbase/hudson_testutil.h"
#include "reader/kludge_lines.h"
#include "platform/fault_io.h"
#include "reader/reader_window.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"
#include "writer/outbound/msgid_serial.h"
#include "writer/save/composed_save.h"
#include "writer/save/save_menu.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::GetFile;
using testing::PutFile;

// Saves composed messages into real JAM, Squish and Hudson bases and checks the stored bytes, the
// reply links, the exit code and the tosser's list files. The fixture writes three parent messages
// into a JAM echo area and opens it, which yields the shared context; Compose then fills the
// context's header, Plan turns typed lines into a body, and SaveNewComposed or RewriteComposed
// stores it. Results are read back by decoding raw headers, through a MsgBase, or by a news server
// and a tosser. Compose needs the open area, as ctx is null before that.
class StillClock : public DateClock {
 public:
  // Both readings stay constant, so serials taken from the time alone would repeat from the second
  // save on.
  LocalDateTime Now() override { return {2026, 12, 27, 21, 30, 0}; }
  std::int64_t MonotonicMs() override { return 5000; }
};

// Each byte passes through uint8_t first: where char is signed, 80h would otherwise widen to
// FFFFFF80h and spoil the other bytes of the OR. The caller must make sure that at + 3 lies inside
// the string.
uint32_t Le32(const std::string& b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

// The fixed header fields of a .jhr by message number, from the published layout: a
// 1024-byte base header, then per message "JAM\0", Revision, ReservedWord,
// SubfieldLen (8), TimesRead, MSGIDcrc, REPLYcrc, ReplyTo (24), Reply1st (28),
// ReplyNext (32), ... MessageNumber (48), then SubfieldLen bytes of subfields.
struct JhrLinks {
  // Zero means that there is no link in that direction.
  uint32_t replyTo = 0, reply1st = 0, replyNext = 0;
};
std::map<uint32_t, JhrLinks> ReadJhrLinks(const std::string& path) {
  const std::string b = GetFile(path + ".jhr");
  std::map<uint32_t, JhrLinks> out;
  // The bound of 76 bytes keeps the fixed offsets up to 48 + 3 inside the file. A header with 40
  // bytes of subfields at 1024 is followed by the next one at 1024 + 76 + 40 = 1140.
  for (size_t at = 1024; at + 76 <= b.size();) {
    // The length 4 is given because the signature ends in a NUL, which a plain literal would lose.
    // Anything else at this place ends the walk, since without a valid header there is no length
    // to step by.
    if (b.compare(at, 4, std::string("JAM\0", 4)) != 0) break;
    out[Le32(b, at + 48)] = {Le32(b, at + 24), Le32(b, at + 28), Le32(b, at + 32)};
    at += 76 + Le32(b, at + 8);
  }
  return out;
}

// A snapshot of the JAM base for "nothing was changed" checks. The bar after each file marks its
// end, so bytes that moved from the end of one file to the start of the next would still make a
// difference.
std::string BaseBytes(const std::string& path) {
  std::string all;
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) all += GetFile(path + ext) + "|";
  return all;
}

class ComposedSaveTest : public ::testing::Test {
 public:
  void SetUp() override {
    InstallReader();
    home.Open();
    InstallReader();
    GlobalSetup().Record.MsgBasePath = home.path();
    GlobalSetup().Record.OutComeFlag = home / "out.flag";
    GlobalSetup().TosserIsFastEcho = 1;
    echo = &testing::AddArea(GlobalSetup().Areas, "TEST.AREA", kBaseJam, home / "echo");
    echo->Kind = kKindEcho;
    // The parents are written before the area is opened, so the context starts on a base that
    // already holds messages 1 to 3 and the next save gets number 4.
    WriteParents(testing::AreaBaseSpecForTest(*echo), 3);
    OpenArea(echo);
    ASSERT_TRUE(FindAreaContext("TEST.AREA", ctx));
    // ExitCode is global and keeps the value of an earlier test; without the reset the checks for
    // 0 after a failed save would depend on the test order.
    ExitCode = 0;
  }
  void TearDown() override {
    // The loop runs over a copy of the subview list, because Remove changes the list itself. The
    // area window is left alone, as the hooks still point to it.
    for (TView* v : std::vector<TView*>(TProgram::deskTop->Subviews()))
      if (dynamic_cast<TWindow*>(v) != nullptr && v != Hooks().areaWindow) TProgram::deskTop->Remove(v), delete v;
    SetAreaViewerOpener(nullptr);
  }
  // n messages, each with a MSGID line "2:5020/1.7 0000000N".
  static void WriteParents(const std::string& spec, int n) {
    std::unique_ptr<MsgBase> base;
    ASSERT_TRUE(OpenOrCreateMsgBase(spec, base));
    for (int i = 1; i <= n; ++i) {
      base->NewMsg();
      base->SetFrom("Sender " + std::to_string(i));
      base->SetTo("All");
      base->SetSubj("Msg " + std::to_string(i));
      base->SetDate("12-27-26");
      base->SetTime("10:00:00");
      base->SetAreaKind(AreaKind::kEcho);
      base->SetOrig(FidoAddr{2, 5020, 1, 7});
      // The serial has eight digits only while i is below 10: i = 2 gives "00000002", the text the
      // later tests expect in the reply's REPLY line.
      base->PutKludge("\x01MSGID: 2:5020/1.7 0000000" + std::to_string(i));
      base->PutLine("Text of message " + std::to_string(i));
      ASSERT_EQ(base->SaveNewMsg(), 0);
    }
    // The base is closed here so that whoever opens it next finds all the messages on disk.
    CloseMsgBase(base);
  }
  // The header is cleared as a whole first, so fields a test wants different, such as Kind for a
  // netmail, must be set after this call. A replyTo of 0 makes a message that answers nothing. The
  // section is that of a reply; the tests of a rewrite replace it with "@EDIT" and set EditMsgNum.
  void Compose(int32_t replyTo) {
    MsgHeaderInfo& h = ctx->Header;
    h = MsgHeaderInfo{};
    h.FromName = "Test User";
    h.ToName = "Sender 2";
    h.Subject = "Re: Msg 2";
    h.OrigAddr = FidoAddr{2, 5020, 9, 0};
    h.DestAddr = FidoAddr{2, 5020, 1, 7};
    h.Kind = kKindEcho;
    h.ReplyToNum = replyTo;
    h.PackedDate = GetPackedNow();
    ctx->TemplateSection = "@QUOTED";
  }
  // The crosspost text is read from the setup at the time of the call, so a test must set it
  // before. The last argument honours the XC: and CC: lines.
  BodyPlan Plan(const std::vector<std::string>& body) {
    return PlanNewMsgBody(body, RunAreas(), GlobalSetup().Record.CrossPostText, true);
  }
  testing::ShellHome home;
  AreaItem* echo = nullptr;
  AreaContext* ctx = nullptr;
};

// ---- Tables ----------------------------------------------------------------------------

TEST(ComposedBody, ReplacedKludgesAreNamedExactly) {
  // The name must match as a whole: "MSGIDX" and "PIDGIN" stay although they begin like replaced
  // ones, and "FLAGS" counts even with nothing after it. Some literals are split after the 01h
  // because the hex escape would otherwise take a following letter such as F or C as another
  // digit.
  struct Case {
    const char* line;
    bool dropped;
  } cases[] = {
      {"\x01MSGID: 2:5020/1 12345678", true}, {"\x01REPLY: 2:5020/1 1", true},
      {"\x01PID: Other 1.0", true},           {"\x01INTL 2:5020/1 2:5020/2", true},
      {"\x01TOPT 3", true},                   {"\x01" "FMPT 1", true},
      {"\x01" "FLAGS", true},                 {"\x01REPLYADDR user@example.org", false},
      {"\x01REPLYTO 2:5020/9 UUCP", false},   {"\x01MSGIDX: 1", false},
      {"\x01PIDGIN", false},                  {"MSGID: not a kludge", false},
      {"\x01" "CHRS: CP866 2", false},
  };
  // The message skips the first byte, the unprintable 01h of the kludges.
  for (const Case& c : cases) EXPECT_EQ(IsReplacedKludge(c.line), c.dropped) << c.line + 1;
}

TEST_F(ComposedSaveTest, XcLinesBecomeCrosspostLinesInAreaOrderAndCcNeedsANetmailArea) {
  testing::AddArea(GlobalSetup().Areas, "NET.LOCAL", kBaseJam, home / "netlocal");
  testing::AddArea(GlobalSetup().Areas, "TEST", kBaseJam, home / "test");
  GlobalSetup().Record.CrossPostText = "Also in %s";
  const std::vector<std::string> body = {"Hi", "xc: *.LOCAL, TEST", "CC: Sysop 2:5020/9", "Bye"};
  BodyPlan p = Plan(body);
  // The mask "*.LOCAL" finds NET.LOCAL, and "TEST" names a whole tag, so the fixture's TEST.AREA
  // is not hit. The one XC: line grows into two lines, one per area, at the place where it stood.
  EXPECT_EQ(p.Lines, (std::vector<std::string>{"Hi", "Also in NET.LOCAL", "Also in TEST", "Bye"}))
      << "no netmail area: the CC: line is dropped";
  EXPECT_EQ(p.Copies.CrossTags, (std::vector<std::string>{"NET.LOCAL", "TEST"}));
  EXPECT_TRUE(p.Copies.CcRecipients.empty());
  AreaItem& net = testing::AddArea(GlobalSetup().Areas, "NETMAIL", kBaseMsgDir, home / "net");
  net.Kind = kKindNetmail;
  p = Plan(body);
  // Index 3 follows "Hi" and the two crosspost lines. The CC: line now stays in the text and its
  // recipient is noted as well, because there is an area the copy can go to.
  EXPECT_EQ(p.Lines[3], "CC: Sysop 2:5020/9");
  EXPECT_EQ(p.Copies.CcRecipients, (std::vector<std::string>{"Sysop 2:5020/9"}));
  // Not honoured (the user said No): every line as it stands, nothing noted.
  p = PlanNewMsgBody(body, RunAreas(), "Also in %s", false);
  EXPECT_EQ(p.Lines, body);
  EXPECT_TRUE(p.Copies.Empty());
}

// ---- Saving ------------------------------------------------------------------------------

TEST_F(ComposedSaveTest, AReplyIsLinkedWithTheNumberTheSaveGave) {
  Compose(2);
  const SaveReport r = SaveNewComposed(*ctx, Plan({"Hello", "--- Velmora 1.52/D32"}));
  ASSERT_TRUE(r.Stored()) << r.Code;
  EXPECT_EQ(r.MsgNum, 4);
  const auto links = ReadJhrLinks(echo->Path);
  // The link is kept at both ends: the parent names its first reply and the reply names its
  // parent. One end alone would let a reader follow the thread in one direction only.
  EXPECT_EQ(links.at(2).reply1st, 4u);
  EXPECT_EQ(links.at(4).replyTo, 2u);
  EXPECT_EQ(ExitCode, kExitEchomailWritten);
  // The list entry is the base's path without an extension, a blank and the message number.
  EXPECT_EQ(GetFile(home / "echomail.jam"), echo->Path + " 4\r\n");
  EXPECT_TRUE(fs::exists(home / "out.flag"));
  EXPECT_EQ(echo->Total, 4);
  // A second reply goes to the end of the chain.
  const SaveReport r2 = SaveNewComposed(*ctx, Plan({"Again"}));
  ASSERT_TRUE(r2.Stored());
  // The parent's first-reply link is already taken by 4, so the new message 5 hangs on 4 as its
  // next reply.
  EXPECT_EQ(ReadJhrLinks(echo->Path).at(4).replyNext, 5u);
}

TEST_F(ComposedSaveTest, ALoopingReplyChainEnds) {
  // 2 answers 1 and 3 answers 1: the chain 2 -> 3 -> 2 loops.
  MsgBase& b = *ctx->Base;
  // The header is read before it is written back, so that only the one link changes and the other
  // fields keep their stored values.
  auto setLink = [&](int32_t n, bool first, int32_t to) {
    b.SeekMsg(n);
    b.ReadHeader(false);
    if (first) b.SetReplyFirst(to); else b.SetReplyNext(to);
    ASSERT_EQ(b.WriteHeader(), 0);
  };
  setLink(1, true, 2);
  setLink(2, false, 3);
  setLink(3, false, 2);
  ctx->Base->NewMsg();
  EXPECT_EQ(LinkReply(b, 1, 3, 10), 0) << "the reply already in the chain";
  const auto before = ReadJhrLinks(echo->Path);
  EXPECT_EQ(before.at(3).replyNext, 2u);
  Compose(1);
  const SaveReport r = SaveNewComposed(*ctx, Plan({"Into the loop"}));
  ASSERT_TRUE(r.Stored());
  const auto links = ReadJhrLinks(echo->Path);
  // The walk starts at 1, goes to 2 and 3, and would return to 2. It stops at 3, whose link back
  // to 2 is replaced by 4, so the chain is now 2 -> 3 -> 4 and has an end.
  EXPECT_EQ(links.at(3).replyNext, 4u) << "the last message before the loop closed";
  EXPECT_EQ(links.at(2).replyNext, 3u);
}

TEST_F(ComposedSaveTest, AFailedSaveChangesNothingAndTellsNoOne) {
  Compose(2);
  const std::string before = BaseBytes(echo->Path);
  const int32_t total = echo->Total, unread = echo->UnreadCount;
  // The report is declared outside the block and the checks come after it, because the failing
  // file calls must be gone again before the base is read for the comparison.
  SaveReport r;
  {
    FaultInjectingIo faulty;
    // The very first write already fails with "no space left on device", so the save has no chance
    // to store part of the message.
    faulty.FailCalls(IoOp::kWrite, 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    r = SaveNewComposed(*ctx, Plan({"Lost to a full disk"}));
  }
  EXPECT_FALSE(r.Stored());
  EXPECT_NE(r.Code, 0);
  EXPECT_EQ(BaseBytes(echo->Path), before) << "byte for byte";
  // The tosser's list, the flag file, the exit code and the area's counters may change only once a
  // message is stored; otherwise the tosser would be sent after a message that does not exist.
  EXPECT_FALSE(fs::exists(home / "echomail.jam"));
  EXPECT_FALSE(fs::exists(home / "out.flag"));
  EXPECT_EQ(ExitCode, 0);
  EXPECT_EQ(echo->Total, total);
  EXPECT_EQ(echo->UnreadCount, unread);
}

TEST_F(ComposedSaveTest, StoredWithTheCountersUnwrittenIsSavedWithAWarning) {
  Compose(2);
  // Nothing takes the base's lock before the save does: its second lock call is the
  // release after the counters were written.
  SaveReport r;
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kLock, 2, 1, EIO);  // the release
    ScopedFileIo use(faulty);
    r = SaveNewComposed(*ctx, Plan({"Stored anyway"}));
  }
  // The code is not 0 although the message is on disk under number 4. Signal, total and reply link
  // therefore follow as after a full save, and a caller must not take a code other than 0 alone as
  // a lost message.
  EXPECT_EQ(r.Code, kMsgBaseStoredCountersFailed);
  EXPECT_EQ(r.Outcome, SaveOutcome::kSavedWarning);
  EXPECT_EQ(r.MsgNum, 4);
  EXPECT_EQ(GetFile(home / "echomail.jam"), echo->Path + " 4\r\n") << "a stored message is signalled";
  EXPECT_EQ(ExitCode, kExitEchomailWritten);
  EXPECT_EQ(echo->Total, 4);
  EXPECT_EQ(ReadJhrLinks(echo->Path).at(2).reply1st, 4u) << "and linked with its own number";
}

// The save menu in the reader: the question before the copies, and a failed save that
// brings the menu back with the message.
class SaveMenuTest : public ComposedSaveTest {
 public:
  ReaderWindow& Reader() { return *dynamic_cast<ReaderWindow*>(ctx->ReaderWin); }
  // ComposedBack set to 1 marks a composed message that still waits to be saved. The menu tests
  // read it afterwards: 0 after a save, still 1 when the save failed.
  void SetBody(const std::vector<std::string>& body) {
    ctx->TextLines->FreeAll();
    for (const std::string& l : body) ctx->TextLines->Insert(NewStr(l));
    ctx->ComposedBack = 1;
  }
  // The message is read through a base opened anew, not through the context's own one, so the text
  // comes from what the save left in the files.
  std::string StoredText(int32_t num) {
    std::unique_ptr<MsgBase> b;
    EXPECT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(*echo), b));
    b->SeekMsg(num);
    b->ReadHeader(false);
    b->ReadText();
    std::string text;
    while (!b->EndOfText()) text += b->GetLine(200) + "\n";
    CloseMsgBase(b);
    return text;
  }
};

TEST_F(SaveMenuTest, YesToTheCopiesCrosspostsAndCarbonCopiesNoMakesNone) {
  GlobalSetup().Record.CrossPostText = "Also in %s";
  AreaItem& other = testing::AddArea(GlobalSetup().Areas, "OTHER.AREA", kBaseJam, home / "other");
  AreaItem& net = testing::AddArea(GlobalSetup().Areas, "NETMAIL", kBaseMsgDir, home / "netmail");
  net.Kind = kKindNetmail;
  fs::create_directories(net.Path);
  // A base that cannot be opened gives -1 and one without messages 0. The difference matters after
  // "No": OTHER.AREA was never made and gives -1, while the directory of NETMAIL was created above
  // and gives 0.
  auto count = [](const AreaItem& a) {
    std::unique_ptr<MsgBase> b;
    if (!OpenMsgBase(testing::AreaBaseSpecForTest(a), b)) return -1;
    int n = 0;
    for (b->SeekMsg(1); b->MsgFound(); b->SeekNext()) ++n;
    CloseMsgBase(b);
    return n;
  };
  // "No" comes first because it must leave nothing behind; the counts of the "Yes" round can then
  // be exactly 1.
  for (uint16_t answer : {uint16_t(0x316E), uint16_t(0x1579)}) {  // No, then Yes
    const bool yes = answer == 0x1579;
    SCOPED_TRACE(yes ? "yes" : "no");
    Compose(2);
    SetBody({"A reply", "XC: OTHER.AREA", "CC: Sysop 2:5020/9", "End"});
    // The keys are queued before the call, since SaveComposedMsg waits for input itself: the first
    // picks Save in the menu, the second answers the question about the copies.
    home.driver->PushKey('s');
    home.driver->PushKey(answer);
    SaveComposedMsg(Reader());
    EXPECT_EQ(ctx->ComposedBack, 0);
    EXPECT_EQ(count(other), yes ? 1 : -1) << "no copy: the area's base is not even made";
    EXPECT_EQ(count(net), yes ? 1 : 0);
  }
  // The crosspost carries its line; the carbon copy goes to the address of its line.
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(other), b));
  b->SeekMsg(1);
  b->ReadHeader(false);
  b->ReadText();
  std::string text;
  while (!b->EndOfText()) text += b->GetLine(200) + "\n";
  // The crosspost has its own line in place of "XC: OTHER.AREA" but keeps the CC: line as text.
  EXPECT_NE(text.find("A reply\nAlso in OTHER.AREA\nCC: Sysop 2:5020/9\nEnd"), std::string::npos) << text;
  CloseMsgBase(b);
  ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(net), b));
  b->SeekMsg(-1);
  b->ReadHeader(false);
  // The rest of the CC: line is split into a name and an address: "Sysop 2:5020/9" gives "Sysop"
  // here and "2:5020/9" below.
  EXPECT_EQ(b->GetTo(), "Sysop");
  FidoAddr dest{};
  b->GetDest(dest);
  EXPECT_EQ(AddrToStr(dest), "2:5020/9");
  CloseMsgBase(b);
}

TEST_F(SaveMenuTest, NoToTheCopiesSavesTheLinesAsTheyStand) {
  testing::AddArea(GlobalSetup().Areas, "TEST", kBaseJam, home / "test");
  GlobalSetup().Record.CrossPostText = "Also in %s";
  Compose(2);
  // The mask "*" would match the existing areas, so "Also in" would turn up in the stored text if
  // the answer were ignored.
  SetBody({"Forwarded text:", "XC: *", "End"});
  home.driver->PushKey('s');  // Save
  home.driver->PushKey(0x316E);  // No to the copies
  SaveComposedMsg(Reader());
  EXPECT_EQ(echo->Total, 4);
  const std::string text = StoredText(4);
  EXPECT_NE(text.find("Forwarded text:\nXC: *\nEnd"), std::string::npos) << text;
  EXPECT_EQ(text.find("Also in"), std::string::npos) << text;
  EXPECT_EQ(ctx->ComposedBack, 0);
}

TEST_F(SaveMenuTest, AFailedSaveBringsTheMenuBackWithTheMessage) {
  Compose(2);
  SetBody({"Keep me"});
  const std::string before = BaseBytes(echo->Path);
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kWrite, 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    home.driver->PushKey('s');
    // The error box waits for a key of its own; without this Enter the call would not return.
    home.driver->PushKey(kbEnter);  // OK of the error box
    // Screen logging is switched on before the call, because the error box is gone again by the
    // time the text is searched.
    home.driver->logScreens = true;
    SaveComposedMsg(Reader());
  }
  EXPECT_NE(home.driver->seen.find("could not be saved"), std::string::npos);
  EXPECT_EQ(BaseBytes(echo->Path), before);
  EXPECT_EQ(ctx->ComposedBack, 1);
  EXPECT_EQ(ctx->TextLines->Line(0), "Keep me");
  TEvent e;
  // The menu is not opened again inside SaveComposedMsg. A command waits in the event queue after
  // it returns, and the normal event loop acts on it.
  home.app->GetEvent(e);
  EXPECT_EQ(e.what, evCommand);
  EXPECT_EQ(e.message.command, cmMsgComposed) << "the menu comes back";
}

TEST_F(ComposedSaveTest, ARewriteOfAVanishedMessageReplacesNoOther) {
  Compose(0);
  ctx->TemplateSection = "@EDIT";
  ctx->EditMsgNum = 2;
  {
    // The message is deleted through a second base, as another program would do it, so the
    // context's own base only finds out when the rewrite looks for number 2.
    std::unique_ptr<MsgBase> other;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(*echo), other));
    other->SeekMsg(2);
    other->ReadHeader(false);
    ASSERT_EQ(other->DeleteMsg(), 0);
    CloseMsgBase(other);
  }
  ctx->Base->SeekMsg(1);
  // The snapshot is taken after the deletion, so that a difference can come only from the rewrite.
  const std::string before = BaseBytes(echo->Path);
  const SaveReport r = RewriteComposed(*ctx, {"Edited text"}, false);
  EXPECT_FALSE(r.Stored());
  EXPECT_EQ(BaseBytes(echo->Path), before) << "message 3 is not replaced";
  // A number past the last: the seek would land elsewhere, and nothing is written.
  ctx->EditMsgNum = 99;
  EXPECT_EQ(RewriteComposed(*ctx, {"Edited text"}, false).Outcome, SaveOutcome::kEditedMsgGone);
  EXPECT_EQ(BaseBytes(echo->Path), before);
  EXPECT_EQ(ExitCode, 0);
  // While it is there, the rewrite keeps its number and its gated reply address.
  ctx->EditMsgNum = 3;
  // The two control lines show both sides of the rule for a rewrite: REPLYADDR is carried over,
  // while the old MSGID is left out in favour of the control lines the save writes itself.
  const SaveReport ok = RewriteComposed(*ctx, {"\x01REPLYADDR a@b.org", "\x01MSGID: 1:1/1 1", "Edited"}, false);
  ASSERT_TRUE(ok.Stored()) << ok.Code;
  EXPECT_EQ(ok.MsgNum, 3);
  ctx->Base->SeekMsg(3);
  // The control lines must be shown before the message is read. Otherwise REPLYADDR would be
  // missing from the text, and the absence of the old MSGID would prove nothing.
  ctx->Base->ShowKludges = true;
  ctx->Base->ReadHeader(false);
  ctx->Base->ReadText();
  std::string text;
  while (!ctx->Base->EndOfText()) text += ctx->Base->GetLine(200) + "\n";
  EXPECT_NE(text.find("REPLYADDR a@b.org"), std::string::npos) << text;
  EXPECT_EQ(text.find("1:1/1 1"), std::string::npos) << text;
}

TEST_F(ComposedSaveTest, AReplyIsSavedIntoSquishAndHudsonAreasOfEachKind) {
  struct Case {
    const char* tag;
    uint8_t type, kind;
    const char* dir;
    const char* list;  // FastEcho's list in MsgBasePath, and what the save adds to it
    // A Squish entry is a path and a number as text. The Hudson entry is the message number 4 in
    // two bytes, low byte first, so that string is built with its length; a plain literal would
    // end at the NUL.
    std::string entry;
  };
  const std::string dir = home / "bases/";
  const Case cases[] = {
      {"ECHO.SQ", kBaseSquish, kKindEcho, "echo_sq", "echomail.squ", dir + "echo_sq 4\r\n"},
      {"NET.SQ", kBaseSquish, kKindNetmail, "net_sq", "echomail.squ", dir + "net_sq 4\r\n"},
      {"ECHO.HUD", kBaseHudson + 5, kKindEcho, "echo_hud/", "echomail.bbs", std::string("\4\0", 2)},
      {"NET.HUD", kBaseHudson + 6, kKindNetmail, "net_hud/", "echomail.bbs", std::string("\4\0", 2)},
  };
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    AreaItem& area = testing::AddArea(GlobalSetup().Areas, c.tag, c.type, dir + c.dir);
    area.Kind = c.kind;
    WriteParents(testing::AreaBaseSpecForTest(area), 3);
    OpenArea(&area);
    ASSERT_TRUE(FindAreaContext(c.tag, ctx));
    ExitCode = 0;
    // The two Squish cases share echomail.squ and the two Hudson cases echomail.bbs; removing the
    // list first leaves only this case's entry to compare.
    fs::remove(home / c.list);
    Compose(2);
    // Compose has just set the kind to echomail, so the kind of the case must be put in after it.
    ctx->Header.Kind = c.kind;
    // The second line starts with 8Dh, a letter in CP866 but a soft line break to some readers.
    // The comparison below checks that the save stores the byte as typed.
    const SaveReport r = SaveNewComposed(*ctx, Plan({"Hello", "\x8D\xA0 text", "--- Velmora"}));
    ASSERT_TRUE(r.Stored()) << r.Code;
    EXPECT_EQ(r.Outcome, SaveOutcome::kSaved);
    EXPECT_EQ(r.MsgNum, 4);
    EXPECT_EQ(area.Total, 4);
    EXPECT_EQ(ExitCode, c.kind == kKindEcho ? kExitEchomailWritten : kExitNetmailWritten);
    EXPECT_EQ(GetFile(home / c.list), c.entry);
    // Read back by a base of its own: header, text, kludges, the reply's links.
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(area), b));
    b->SeekMsg(4);
    ASSERT_EQ(b->GetMsgNum(), 4);
    b->ReadHeader(false);
    EXPECT_EQ(b->GetFrom(), "Test User");
    EXPECT_EQ(b->GetTo(), "Sender 2");
    EXPECT_EQ(b->GetSubj(), "Re: Msg 2");
    EXPECT_EQ(b->GetReplyTo(), 2);
    EXPECT_TRUE(b->IsLocal());
    EXPECT_FALSE(b->IsSent());
    FidoAddr orig{}, dest{};
    b->GetOrig(orig);
    b->GetDest(dest);
    EXPECT_EQ(AddrToStr(orig), "2:5020/9");
    // Squish keeps the point in its header, Hudson netmail in a TOPT line; echomail has
    // no destination point.
    EXPECT_EQ(AddrToStr(dest), c.kind == kKindNetmail ? "2:5020/1.7" : AddrToStr(dest));
    b->ReadText();
    const bool show = b->ShowKludges;
    b->ShowKludges = true;
    // A format may keep control lines apart from the text. They are collected here first and the
    // lines of the text are added after them, so the counts below do not depend on where a base
    // stores them.
    std::vector<std::string> lines = b->GetControlKludges().Lines;
    b->ShowKludges = show;
    // The stored bytes, split at CR (GetLine of a Hudson base takes 8Dh for a soft break).
    std::string raw;
    while (!b->EndOfText()) raw += b->GetChar();
    for (size_t at = 0; at < raw.size() && raw[at] != '\0';) {
      // A last line without a CR runs to the end of the text. For "ab\rcd" the first line ends at
      // 2 and the next starts at 3; there find gives npos, cr becomes 5, and at = 6 ends the loop.
      const size_t cr = std::min(raw.find('\r', at), raw.size());
      lines.push_back(raw.substr(at, cr - at));
      at = cr + 1;
    }
    while (!lines.empty() && (lines.back().empty() || lines.back() == std::string(1, '\0'))) lines.pop_back();
    std::vector<std::string> text, kludges;
    // The test for an empty line comes first, since such a line has no first byte to compare;
    // blank lines count as text.
    for (const std::string& l : lines) (l.empty() || l[0] != '\x01' ? text : kludges).push_back(l);
    EXPECT_EQ(text, (std::vector<std::string>{"Hello", "\x8D\xA0 text", "--- Velmora"}));
    auto named = [&](std::string_view name) {
      int n = 0;
      for (const std::string& k : kludges) n += IsKludgeNamed(k, name) ? 1 : 0;
      return n;
    };
    EXPECT_EQ(named("PID"), 1);
    EXPECT_EQ(named("MSGID"), 1);
    // The value keeps the blank after the colon, so the first ten characters are that blank, the
    // eight of the address and the blank before the serial.
    EXPECT_EQ(FindAnsweredMsgId(*b, area.BaseType, 4).substr(0, 10), " 2:5020/9 ");
    EXPECT_NE(std::find(kludges.begin(), kludges.end(), "\x01REPLY: 2:5020/1.7 00000002"), kludges.end());
    EXPECT_EQ(named("INTL"), 0);  // no format here needs one: the zones are in the header
    b->SeekMsg(2);
    b->ReadHeader(false);
    // The other end of the link, in the parent, which the save had to write into an older message.
    EXPECT_EQ(b->GetReplyFirst(), 4);
    CloseMsgBase(b);
    if (area.BaseType >= kBaseHudson) {
      EXPECT_EQ(testing::CheckHudsonBase(dir + c.dir), std::vector<std::string>{});
      // The format's own lists name the header record (3): echomail.bbs for echomail,
      // netmail.bbs for a netmail, which waits for the tosser as unmoved outgoing netmail.
      const bool net = c.kind == kKindNetmail;
      EXPECT_EQ(GetFile(dir + c.dir + "echomail.bbs"), net ? "" : std::string("\3\0", 2));
      EXPECT_EQ(GetFile(dir + c.dir + "netmail.bbs"), net ? std::string("\3\0", 2) : "");
      const std::string hdr = GetFile(dir + c.dir + "msghdr.bbs");
      // Three parents and the reply make four records of 187 bytes. The reply is record 3, counted
      // from 0, so its attribute byte lies at 3 * 187 + 24 = 585.
      ASSERT_EQ(hdr.size(), 4u * 187u);
      // MsgAttr at offset 24: 40h local, 20h unsent, and 04h netmail, 02h unmoved netmail.
      EXPECT_EQ(static_cast<uint8_t>(hdr[3 * 187 + 24]), net ? 0x66 : 0x60);
    }
    TWindow* reader = ctx->ReaderWin;  // the area closes again: the run opens only so many
    TProgram::deskTop->Remove(reader);
    delete reader;
  }
}

// The usual setup of that tosser: MsgBasePath is the Hudson base's directory, so the
// tosser's echomail.bbs and the base's own are one file, of header records. Each saved
// or edited message leaves exactly one entry there, its record (never its number), and
// a netmail only its entry in netmail.bbs.
TEST_F(ComposedSaveTest, AHudsonBaseInTheListDirectoryGetsOneRecordPerMessage) {
  const std::string hmb = home / "hmb/";
  fs::create_directories(hmb);
  GlobalSetup().Record.MsgBasePath = home / "hmb";
  AreaItem* echoArea = &testing::AddArea(GlobalSetup().Areas, "ECHO.HMB", kBaseHudson + 1, hmb);
  echoArea->Kind = kKindEcho;
  AreaItem* netArea = &testing::AddArea(GlobalSetup().Areas, "NET.HMB", kBaseHudson + 2, hmb);
  netArea->Kind = kKindNetmail;
  // Both areas lie in one base and share its numbering: the echo parents become 1 to 3 and the
  // netmail parents 4 to 6. The first save therefore gets number 7, which is record 6 counted from
  // 0.
  for (AreaItem* a : {echoArea, netArea}) WriteParents(testing::AreaBaseSpecForTest(*a), 3);
  auto file = [&](const char* name) { return GetFile(hmb + name); };
  // An editNum of 0 saves a new message and any other value rewrites that number. The reader is
  // closed at the end of each call, so the next call opens its area afresh.
  auto save = [&](AreaItem* area, int32_t editNum) {
    SCOPED_TRACE(area->Tag);
    OpenArea(area);
    ASSERT_TRUE(FindAreaContext(area->Tag, ctx));
    Compose(0);
    ctx->Header.Kind = area->Kind;
    SaveReport r;
    if (editNum == 0) {
      r = SaveNewComposed(*ctx, Plan({"Hello"}));
    } else {
      ctx->TemplateSection = "@EDIT";
      ctx->EditMsgNum = editNum;
      r = RewriteComposed(*ctx, {"Edited"}, false);
    }
    EXPECT_EQ(r.Outcome, SaveOutcome::kSaved) << r.Code;
    TWindow* reader = ctx->ReaderWin;
    TProgram::deskTop->Remove(reader);
    delete reader;
  };
  save(echoArea, 0);  // number 7, record 6
  EXPECT_EQ(file("echomail.bbs"), std::string("\6\0", 2));
  EXPECT_EQ(file("netmail.bbs"), "");
  save(netArea, 0);  // number 8, record 7
  EXPECT_EQ(file("echomail.bbs"), std::string("\6\0", 2));
  EXPECT_EQ(file("netmail.bbs"), std::string("\7\0", 2));
  save(echoArea, 7);  // the edit goes out again, by its record
  EXPECT_EQ(file("echomail.bbs"), std::string("\6\0\6\0", 4));
  save(netArea, 8);  // still waiting, still named by its first entry
  EXPECT_EQ(file("echomail.bbs"), std::string("\6\0\6\0", 4));
  EXPECT_EQ(file("netmail.bbs"), std::string("\7\0", 2));
  const std::string hdr = file("msghdr.bbs");
  // Six parents and two new messages make eight records; the two edits were written over their own
  // records and added none.
  ASSERT_EQ(hdr.size(), 8u * 187u);
  EXPECT_EQ(static_cast<uint8_t>(hdr[6 * 187 + 24]), 0x60);  // local, unsent
  EXPECT_EQ(static_cast<uint8_t>(hdr[7 * 187 + 24]), 0x66);  // and netmail, unmoved
  EXPECT_EQ(testing::CheckHudsonBase(hmb), std::vector<std::string>{});
  // The list belongs in MsgBasePath, which here is not the home directory, so no second one may
  // appear there.
  EXPECT_FALSE(fs::exists(home / "echomail.bbs"));
}

TEST_F(ComposedSaveTest, TwoHundredSavesWithTheClockFrozenGiveTwoHundredSerials) {
  StillClock clock;
  ScopedDateClock use(clock);
  std::set<std::string> serials;
  // Each save must give an ID of the same length, blank included, that was not seen before. The
  // set is shared by both rounds, so a serial repeated across the restart is found too.
  auto saveRound = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Compose(0);
      const SaveReport r = SaveNewComposed(*ctx, Plan({"n " + std::to_string(i)}));
      ASSERT_TRUE(r.Stored());
      const std::string id = FindAnsweredMsgId(*ctx->Base, echo->BaseType, r.MsgNum);
      ASSERT_EQ(id.size(), std::string(" 2:5020/9 12345678").size()) << id;
      EXPECT_TRUE(serials.insert(id).second) << "repeated " << id;
    }
  };
  saveRound(100);
  // Another run on the same home and clock: a new generator reads the state file.
  const std::string homeDir = HomeDir;
  // Asking for the serials while HomeDir points elsewhere makes the program let go of the
  // generator of the first home. Without this detour the second round could go on from memory, and
  // the state file would not be tested.
  HomeDir = home / "elsewhere/";
  (void)RunMsgIdSerials();
  HomeDir = homeDir;
  saveRound(100);
  EXPECT_EQ(serials.size(), 200u);
}

// ---- The news server reads the reply ---------------------------------------------------

TEST_F(ComposedSaveTest, JamNntpdServesTheReplyWithItsKludgesAndLinks) {
  ASSERT_TRUE(fs::exists(testing::kJamNntpd)) << "jamnntpd is missing: " << testing::kJamNntpd;
  Compose(2);
  const std::string cyrillic = "\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0";  // "Привет мир"
  const SaveReport r = SaveNewComposed(
      *ctx, Plan({"First typed line", cyrillic, "", "--- Velmora 1.52/D32", " * Origin: Test home (2:5020/9)"}));
  ASSERT_TRUE(r.Stored());
  testing::TempDir dir;
  fs::current_path(dir.path());  // an earlier test's directory may be gone
  ASSERT_TRUE(testing::RunJamNntpd(dir.path(), "test.area", echo->Path, dir / "out.txt", "-"))
      << GetFile(dir / "session.txt");
  const auto articles = testing::ParseNntpDump(GetFile(dir / "out.txt"));
  const testing::NntpArticle* parent = nullptr;
  const testing::NntpArticle* reply = nullptr;
  // The pointers refer to elements of articles, which is const and outlives them. The parent is
  // fetched as well, because the reply's REPLYID is compared with the MSGID the server shows for
  // it.
  for (const auto& a : articles) {
    if (a.number == 2) parent = &a;
    if (a.number == 4) reply = &a;
  }
  ASSERT_NE(reply, nullptr) << GetFile(dir / "out.txt");
  ASSERT_NE(parent, nullptr);
  const std::string msgid = reply->Header("X-JAM-MSGID");
  ASSERT_EQ(msgid.rfind("2:5020/9 ", 0), 0u) << msgid;
  ASSERT_EQ(msgid.size(), std::string("2:5020/9 ").size() + 8);
  // After the nine characters of address and blank, only lower-case hex digits may follow, eight
  // of them by the size check above.
  EXPECT_EQ(msgid.find_first_not_of("0123456789abcdef", 9), std::string::npos) << msgid;
  EXPECT_EQ(reply->Header("X-JAM-REPLYID"), parent->Header("X-JAM-MSGID"));
  EXPECT_EQ(reply->Header("X-JAM-REPLYID"), "2:5020/1.7 00000002");
  std::string body;
  for (const std::string& l : reply->body) body += l + "\n";
  // The text was typed and stored in CP866, but the server delivers UTF-8: the stored byte 8Fh has
  // to arrive as D0h 9Fh.
  EXPECT_NE(body.find("First typed line\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80"),
            std::string::npos) << body;
  EXPECT_NE(body.find("--- Velmora 1.52/D32\n * Origin: Test home (2:5020/9)"), std::string::npos) << body;
  std::string all;
  for (const std::string& h : reply->headers) all += h + "\n";
  // The PID line may come as a header or within the text, so both are searched together.
  EXPECT_NE((all + body).find("PID: Velmora 1.52/D32"), std::string::npos) << all << body;
  const auto links = ReadJhrLinks(echo->Path);
  EXPECT_EQ(links.at(4).replyTo, 2u);
  EXPECT_EQ(links.at(2).reply1st, 4u);
}

// ---- The tosser exports a netmail reply ----------------------------------------------

TEST_F(ComposedSaveTest, CrashmailExportsANetmailReplyToAPoint) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  testing::TempDir rigDir;
  CrashmailRig rig(rigDir.path());
  AreaItem& net = testing::AddArea(GlobalSetup().Areas, "NETMAIL", kBaseMsgDir, home / "netmail");
  net.Kind = kKindNetmail;
  // The tosser works on the same message directory as the NETMAIL area, so each side reads the
  // files the other wrote.
  rig.SetNetmail("MSG", net.Path);
  // A netmail from the point 2:450/10.7 to us, tossed by the tosser itself.
  pkt::PktMessage in;
  in.orig_net = 450, in.orig_node = 10, in.dest_net = 450, in.dest_node = 1;
  in.attribute = 0x0001;
  in.date_time = "22 Dec 26  08:05:00";
  in.from = "Point User", in.to = "Test User", in.subject = "Question";
  // The packed message has only net and node in its fields. The zones come from INTL, which names
  // the destination first, and the sender's point 7 comes from FMPT.
  in.text = pkt::Kludge("INTL 2:450/1 2:450/10") + pkt::Kludge("FMPT 7") +
            pkt::Kludge("MSGID: 2:450/10.7 5e6f7a8b") + pkt::Line("Are you there?");
  pkt::Packet packet = pkt::MakePacket({2, 450, 10, 7}, CrashmailRig::kOwnAka);
  packet.messages = {in};
  ASSERT_TRUE(rig.Drop(packet));
  ASSERT_EQ(rig.Toss(), 0) << rig.Output();
  OpenArea(&net);
  AreaContext* nctx = nullptr;
  ASSERT_TRUE(FindAreaContext("NETMAIL", nctx));
  const int32_t parent = nctx->Base->GetMsgNum();
  ASSERT_GE(parent, 2);
  MsgHeaderInfo& h = nctx->Header;
  // The header is filled here and not by Compose, because Compose writes into the context of the
  // fixture's echo area.
  h = MsgHeaderInfo{};
  h.FromName = "Test User";
  h.ToName = "Point User";
  h.Subject = "Re: Question";
  h.OrigAddr = FidoAddr{2, 450, 1, 0};
  h.DestAddr = FidoAddr{2, 450, 10, 7};
  h.Kind = kKindNetmail;
  h.Attrs = 0x0001;
  h.ReplyToNum = parent;
  h.PackedDate = GetPackedNow();
  nctx->TemplateSection = "@QUOTED";
  const SaveReport r = SaveNewComposed(*nctx, PlanNewMsgBody({"Yes, I am here.", "--- Velmora 1.52/D32"},
                                                             RunAreas(), "", true));
  ASSERT_TRUE(r.Stored()) << r.Code;
  EXPECT_EQ(ExitCode, kExitNetmailWritten);
  ASSERT_EQ(rig.Scan(), 0) << rig.Output();
  std::vector<std::string> errors;
  const std::vector<pkt::Packet> packets = rig.ExportedPackets(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  const pkt::PktMessage* out = nullptr;
  const pkt::Packet* from = nullptr;
  // The message and the packet that holds it are kept together, since the routing is checked on
  // the packet and the addresses on the message. Both pointers lead into packets, which must
  // outlive them.
  for (const pkt::Packet& p : packets)
    for (const pkt::PktMessage& m : p.messages)
      if (m.subject == "Re: Question") out = &m, from = &p;
  ASSERT_NE(out, nullptr) << rig.Output();
  // The packet goes to the uplink although the message itself is for node 450/10; the two
  // addresses differ whenever mail is routed.
  EXPECT_EQ(from->dest, CrashmailRig::kUplink) << "routed through the uplink";
  EXPECT_EQ(out->orig_net, 450);
  EXPECT_EQ(out->orig_node, 1);
  EXPECT_EQ(out->dest_net, 450);
  EXPECT_EQ(out->dest_node, 10);
  EXPECT_EQ(out->to, "Point User");
  // The destination stands first and without its point, which travels in the TOPT line checked
  // next.
  EXPECT_EQ(out->LineAfter("\x01INTL "), "2:450/10 2:450/1");
  EXPECT_EQ(out->LineAfter("\x01TOPT "), "7");
  const std::string msgid = out->LineAfter("\x01MSGID: ");
  EXPECT_EQ(msgid.rfind("2:450/1 ", 0), 0u) << msgid;
  EXPECT_EQ(msgid.size(), std::string("2:450/1 ").size() + 8) << msgid;
  // The reply must name the MSGID that the point's own software put into the question, point
  // address included, or the other side could not join the two.
  EXPECT_EQ(out->LineAfter("\x01REPLY: "), "2:450/10.7 5e6f7a8b");
  EXPECT_EQ(out->LineAfter("\x01PID: "), "Velmora 1.52/D32");
  EXPECT_TRUE(out->HasLine("Yes, I am here."));
}

}  // namespace
}  // namespace velmora
