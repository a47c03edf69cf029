// Copies into other areas on real bases: a hand-built *.MSG source (CP866 with 8Dh, a
// 300-character paragraph, MSGID, REPLY, PID, CHRS, point INTL/FMPT/TOPT, SEEN-BY, PATH,
// Via, a forwarded origin, an origin without "(", a NUL end with junk after it) copied
// into JAM and *.MSG areas of each kind; the text the target holds, its attributes and
// addresses, the counters and the tosser's signals; failures that leave nothing behind;
// copies into the area itself; marked messages, one of them gone meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/factory.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "msgbase/text_settings.h"
#include "msgbase/msgdir_testutil.h"
#include "reader/copy_testutil.h"
#include "platform/fault_io.h"
#include "reader/copy_msgs.h"
#include "reader/copy_one_msg.h"
#include "reader/reader_window.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"
#include "tv/keys.h"
#include "writer/outbound/tosser_signals.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::GetFile;
using testing::PutFile;

using testing::Kludges;
using testing::kBodyLines;
using testing::kParagraph;
using testing::SourceText;

class CopyTest : public testing::CopyScene {};

TEST_F(CopyTest, EachTargetFormatAndKindGetsANewMessageOfThisSystem) {
  struct Case {
    const char* tag;
    uint8_t type, kind;
    const char* origin;     // the copy's origin address
    std::uint8_t exitBit;
    bool routeKept;         // SEEN-BY, PATH and Via kept (local areas)
    bool tossLog;           // an echomail.jam line (FastEcho, not *.MSG)
  };
  const Case cases[] = {
      {"ECHO.JAM", kBaseJam, kKindEcho, "2:450/5.3", 4, false, true},
      {"ECHO.MSG", kBaseMsgDir, kKindEcho, "2:450/5.3", 4, false, false},
      {"NET.MSG", kBaseMsgDir, kKindNetmail, "2:450/5.3", 2, false, false},
      {"NET.JAM", kBaseJam, kKindNetmail, "2:450/5.3", 2, false, true},
      // A local area keeps the source's origin (its point from the source's FMPT).
      {"LOCAL.JAM", kBaseJam, kKindLocal, "2:450/1.7", 1, true, true},
      {"LOCAL.MSG", kBaseMsgDir, kKindLocal, "2:450/1.7", 1, true, false},
      {"ECHO.SQ", kBaseSquish, kKindEcho, "2:450/5.3", 4, false, true},
      {"NET.SQ", kBaseSquish, kKindNetmail, "2:450/5.3", 2, false, true},
      {"LOCAL.SQ", kBaseSquish, kKindLocal, "2:450/1.7", 1, true, true},
      // Three boards of one Hudson directory.
      {"ECHO.HUD", kBaseHudson + 1, kKindEcho, "2:450/5.3", 4, false, true},
      {"NET.HUD", kBaseHudson + 2, kKindNetmail, "2:450/5.3", 2, false, true},
      {"LOCAL.HUD", kBaseHudson + 3, kKindLocal, "2:450/1.7", 1, true, true},
  };
  for (const Case& c : cases) Target(c.tag, c.type, c.kind);
  AreaContext& ctx = OpenSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    ExitCode = 0;
    fs::remove(home / "out.flg");
    const CopyResult r = CopyMoveMsgs(c.tag, "", ctx, true, "");
    ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
    EXPECT_EQ(r.Stored, 1);
    AreaItem& a = *FindTargetArea(GlobalSetup().Areas, c.tag);
    EXPECT_EQ(a.Total, 1);
    EXPECT_EQ(a.UnreadCount, 1);
    EXPECT_EQ(ExitCode, c.exitBit);
    EXPECT_TRUE(fs::exists(home / "out.flg"));
    // A new *.MSG base starts at 2; the boards of a Hudson directory share one count.
    const bool hudson = c.type >= kBaseHudson;
    const int32_t n = c.type == kBaseMsgDir ? 2 : hudson ? kLast : 1;
    const SourceMsg m = Read(a, n);
    ASSERT_FALSE(m.Lines.empty());
    EXPECT_EQ(m.From, "Ivan");
    EXPECT_EQ(m.To, "All");
    EXPECT_EQ(m.Subject, "Subject of Ivan");
    EXPECT_EQ(m.Date, "12-21-26");
    EXPECT_EQ(m.Time.substr(0, 5), "13:45");
    EXPECT_EQ(m.ReplyTo, 0);
    const bool exported = c.kind != kKindLocal;
    EXPECT_EQ(m.Local, exported);
    EXPECT_EQ(m.Sent, !exported);
    EXPECT_EQ(m.Received, !exported);
    EXPECT_TRUE(m.Private);
    // A *.MSG or Hudson header has no room for a point; only netmail carries it in a
    // FMPT line.
    if ((c.type != kBaseMsgDir && !hudson) || c.kind == kKindNetmail) {
      EXPECT_EQ(AddrToStr(m.Orig), c.origin);
    }
    // MSGID: ours, with the copy's origin and eight hex digits; REPLY, PID, CHRS kept.
    const std::vector<std::string> msgid = Kludges(m, "MSGID");
    ASSERT_EQ(msgid.size(), 1u);
    EXPECT_EQ(msgid[0].substr(0, 8 + std::string(c.origin).size()), std::string("\x01MSGID: ") + c.origin);
    EXPECT_EQ(msgid[0].size(), 8 + std::string(c.origin).size() + 9);
    EXPECT_NE(msgid[0], "\x01MSGID: 2:5020/1.7 12345678");
    EXPECT_EQ(Kludges(m, "REPLY"), (std::vector<std::string>{"\x01REPLY: 2:5020/2 87654321"}));
    EXPECT_EQ(Kludges(m, "PID"), (std::vector<std::string>{"\x01PID: Other 1.0"}));
    EXPECT_EQ(Kludges(m, "CHRS").size(), 1u);
    EXPECT_TRUE(Kludges(m, "AREA").empty());
    // The source's INTL, FMPT and TOPT are gone; a *.MSG netmail copy has the ones of its
    // own addresses once each: from our point 2:450/5.3 to the source's 2:450/10.3 (a
    // Hudson header holds the zones, so only the points).
    using Lines = std::vector<std::string>;
    const bool netMsg = c.kind == kKindNetmail && c.type == kBaseMsgDir;
    const bool points = netMsg || (c.kind == kKindNetmail && hudson);
    EXPECT_EQ(Kludges(m, "INTL"), netMsg ? Lines{"\x01INTL 2:450/10 2:450/5"} : Lines{});
    EXPECT_EQ(Kludges(m, "FMPT"), points ? Lines{"\x01" "FMPT 3"} : Lines{});
    EXPECT_EQ(Kludges(m, "TOPT"), points ? Lines{"\x01TOPT 3"} : Lines{});
    // The body: byte for byte, the last origin line with our address, nothing after NUL.
    std::vector<std::string> body;
    for (const std::string& l : m.Lines)
      if (l.empty() || l[0] != '\x01') body.push_back(l);
    ASSERT_GE(body.size(), kBodyLines.size() + 1);
    EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + 4), kBodyLines);
    EXPECT_EQ(body[4], std::string(" * Origin: No paren here (") + c.origin + ")");
    const bool seenBy =
        std::find(body.begin(), body.end(), "SEEN-BY: 5020/1 5020/2") != body.end() ||
        !Kludges(m, "SEEN-BY").empty();  // a JAM base keeps it as a subfield
    EXPECT_EQ(seenBy, c.routeKept);
    EXPECT_EQ(Kludges(m, "PATH").size(), c.routeKept ? 1u : 0u);
    EXPECT_EQ(Kludges(m, "Via").size(), c.routeKept ? 1u : 0u);
    for (const std::string& l : m.Lines) EXPECT_EQ(l.find("JUNK"), std::string::npos);
  }
  // FastEcho's list names each JAM copy (the *.MSG ones are found by the tosser's scan).
  EXPECT_EQ(GetFile(home / "mb/echomail.jam"), home / "ECHO.JAM" + " 1\r\n" + home / "NET.JAM" +
                                                   " 1\r\n" + home / "LOCAL.JAM" + " 1\r\n");
  EXPECT_EQ(GetFile(home / "mb/echomail.squ"), home / "ECHO.SQ" + " 1\r\n" + home / "NET.SQ" +
                                                   " 1\r\n" + home / "LOCAL.SQ" + " 1\r\n");
  // Hudson: the message numbers 1, 2, 3 as 16-bit words; and the format's own lists in
  // the Hudson directory name the header records of the echomail copy (0) and of the
  // netmail copy (1), which waits for the tosser.
  EXPECT_EQ(GetFile(home / "mb/echomail.bbs"), std::string("\1\0\2\0\3\0", 6));
  EXPECT_EQ(GetFile(HudsonDir() + "echomail.bbs"), std::string("\0\0", 2));
  EXPECT_EQ(GetFile(HudsonDir() + "netmail.bbs"), std::string("\1\0", 2));
  // The source is unchanged and still the one being read.
  EXPECT_EQ(GetFile(home / "src/1.msg").substr(msgdir::kHeaderSize), SourceText());
  EXPECT_EQ(ctx.Base->GetMsgNum(), 1);
}

TEST_F(CopyTest, OriginLinesKeepTheirTextWithinSeventyNineColumns) {
  struct Case {
    std::string line, expected;
  };
  const std::string longText(90, 'x');
  const Case cases[] = {
      {" * Origin: Home (2:5020/1)", " * Origin: Home (2:9999/99.1)"},
      {" * Origin: No paren", " * Origin: No paren (2:9999/99.1)"},
      {" * Origin: (a) and (2:5020/1)", " * Origin: (a) and (2:9999/99.1)"},
      {" * Origin: " + longText, " * Origin: " + longText.substr(0, 79 - 11 - 14) + " (2:9999/99.1)"},
      {" * Origin: " + longText + " (2:5020/1)", " * Origin: " + longText.substr(0, 54) + " (2:9999/99.1)"},
  };
  for (const Case& c : cases) {
    const std::string got = CopyOriginLine(c.line, "2:9999/99.1");
    EXPECT_EQ(got, c.expected) << c.line;
    EXPECT_LE(got.size(), 79u);
  }
}

TEST_F(CopyTest, TagsAreMatchedExactlyFirstAndAMissingOneIsReported) {
  AreaItem& lower = Target("ru.linux", kBaseJam, kKindEcho);
  AreaItem& upper = Target("RU.LINUX", kBaseJam, kKindEcho);
  EXPECT_EQ(FindTargetArea(GlobalSetup().Areas, "RU.LINUX"), &upper);
  EXPECT_EQ(FindTargetArea(GlobalSetup().Areas, "Ru.Linux"), &lower);
  EXPECT_EQ(FindTargetArea(GlobalSetup().Areas, "NO.SUCH"), nullptr);
  AreaContext& ctx = OpenSource();
  const CopyResult r = CopyMoveMsgs("Ru.Linux", "", ctx, true, "");
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(lower.Total, 1);
  EXPECT_EQ(upper.Total, 0);
  const CopyResult missing = CopyMoveMsgs("NO.SUCH", "", ctx, true, "");
  EXPECT_EQ(missing.Failure, CopyFailure::kNoSuchArea);
  EXPECT_EQ(missing.Tag, "NO.SUCH");
  EXPECT_EQ(missing.Stored, 0);
}

TEST_F(CopyTest, AFailedSaveLeavesNoCounterListLineFlagOrBit) {
  AreaItem& first = Target("ECHO.JAM", kBaseJam, kKindEcho);
  AreaItem& second = Target("NET.JAM", kBaseJam, kKindNetmail);
  AreaItem& uncounted = Target("LOCAL.JAM", kBaseJam, kKindLocal);
  uncounted.Total = kNotCounted;
  testing::FillBase(testing::AreaBaseSpecForTest(second), 0);  // the base exists already
  AreaContext& ctx = OpenSource();
  ASSERT_TRUE(CopyMoveMsgs("ECHO.JAM", "", ctx, true, "").Ok());
  EXPECT_EQ(ExitCode, kExitEchomailWritten);
  const std::string log = GetFile(home / "mb/echomail.jam");
  fs::remove(home / "out.flg");
  FaultInjectingIo faulty;
  CopyResult r;
  {
    ScopedFileIo io(faulty);
    faulty.FailCalls(IoOp::kWrite, 1, -1, 28);  // ENOSPC from here on
    r = CopyMoveMsgs("NET.JAM", "", ctx, true, "");
  }
  EXPECT_EQ(r.Failure, CopyFailure::kSaveFailed);
  EXPECT_EQ(r.Tag, "NET.JAM");
  EXPECT_NE(r.Code, 0);
  EXPECT_EQ(r.Stored, 0);
  EXPECT_EQ(first.Total, 1);
  EXPECT_EQ(second.Total, 0);
  EXPECT_EQ(second.UnreadCount, 0);
  EXPECT_EQ(ExitCode, kExitEchomailWritten);  // no netmail bit
  EXPECT_EQ(GetFile(home / "mb/echomail.jam"), log);
  EXPECT_FALSE(fs::exists(home / "out.flg"));
  EXPECT_EQ(Read(first, 1).From, "Ivan");
  // An uncounted area stays uncounted.
  ASSERT_TRUE(CopyMoveMsgs("LOCAL.JAM", "", ctx, true, "").Ok());
  EXPECT_EQ(uncounted.Total, kNotCounted);
}

TEST_F(CopyTest, AnUnopenableTargetStopsTheRunAndIsReported) {
  PutFile(home / "afile", "not a directory");
  AreaItem& bad = testing::AddArea(GlobalSetup().Areas, "BAD", kBaseJam, home / "afile/base");
  bad.Total = 0;
  AreaContext& ctx = OpenSource();
  const CopyResult r = CopyMoveMsgs("BAD", "", ctx, true, "");
  EXPECT_EQ(r.Failure, CopyFailure::kOpenFailed);
  EXPECT_EQ(r.Tag, "BAD");
  EXPECT_EQ(bad.Total, 0);
  EXPECT_EQ(ExitCode, 0);
  EXPECT_EQ(CopyFailureText(r), "Cannot open area BAD");
}

TEST_F(CopyTest, ACopyIntoTheAreaItselfIsSeenByTheReaderAtOnce) {
  for (uint8_t type : {kBaseJam, kBaseMsgDir}) {
    SCOPED_TRACE(int(type));
    AreaItem& own = Target(type == kBaseJam ? "OWN.JAM" : "OWN.MSG", type, kKindEcho);
    testing::FillBase(testing::AreaBaseSpecForTest(own), 3);
    own.Total = kNotCounted;
    OpenArea(&own);
    AreaContext* ctx = nullptr;
    ASSERT_TRUE(FindAreaContext(own.Tag, ctx));
    const int32_t shown = ctx->Base->GetMsgNum();
    const int32_t lastRead = ctx->Base->ReadLastRead(LastReadKey(own.BaseType));
    const int32_t high = ctx->Base->GetHighMsgNum();
    const CopyResult r = CopyMoveMsgs(own.Tag, "", *ctx, true, "");
    ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
    EXPECT_EQ(ctx->Base->GetMsgNum(), shown);
    EXPECT_EQ(ctx->Base->GetHighMsgNum(), high + 1);
    EXPECT_EQ(ctx->Base->ReadLastRead(LastReadKey(own.BaseType)), lastRead);
    EXPECT_EQ(Read(own, high + 1).Subject, Read(own, shown).Subject);
    TWindow* w = ctx->ReaderWin;
    TProgram::deskTop->Remove(w);
    delete w;
  }
}

TEST_F(CopyTest, MarkedMessagesWithNulEndedTextsOneGoneMeanwhile) {
  AreaItem& target = Target("ECHO.JAM", kBaseJam, kKindEcho);
  for (int n : {2, 3}) {
    PutFile(home / ("src/" + std::to_string(n) + ".msg"),
            testing::ForeignMsg("Sender" + std::to_string(n), "All",
                                "Line one of " + std::to_string(n) + "\rLine two\r" +
                                    std::string("\0\0garbage", 9)));
  }
  AreaContext& ctx = OpenSource();
  for (int n : {1, 2, 3}) src->MarkedMsgs.InsertLong(n);
  const int32_t shown = ctx.Base->GetMsgNum();
  fs::remove(home / "src/2.msg");  // another program removes one
  home.driver->PushKey(kbEnter);   // the menu: the marked messages
  for (char c : std::string("echo.j")) home.driver->PushKey(static_cast<uint8_t>(c));
  home.driver->PushKey(kbEnter);   // the picker: the focused area
  const CopyResult r = CopyMoveMsgs("", "", ctx, false, "");
  ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
  EXPECT_EQ(r.Stored, 2);
  EXPECT_EQ(target.Total, 2);
  EXPECT_EQ(Read(target, 1).From, "Ivan");
  const SourceMsg third = Read(target, 2);
  EXPECT_EQ(third.From, "Sender3");
  std::vector<std::string> body;
  for (const std::string& l : third.Lines)
    if (l.empty() || l[0] != '\x01') body.push_back(l);
  EXPECT_EQ(body, (std::vector<std::string>{"Line one of 3", "Line two"}));
  EXPECT_EQ(ctx.Base->GetMsgNum(), shown);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(CopyTest, AReplyNumberStaysOnlyWithinTheAreaItNames) {
  AreaItem& own = Target("OWN.JAM", kBaseJam, kKindEcho);
  AreaItem& other = Target("OTHER.JAM", kBaseJam, kKindEcho);
  testing::FillBase(testing::AreaBaseSpecForTest(own), 1);
  {
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(own), b));
    b->NewMsg();
    b->SetFrom("Answerer");
    b->SetTo("Sender 1");
    b->SetSubj("Re: Msg 1");
    b->SetAreaKind(AreaKind::kEcho);
    b->SetReplyTo(1);
    b->PutLine("An answer");
    ASSERT_TRUE(MsgStored(b->SaveNewMsg()));
    CloseMsgBase(b);
  }
  own.Total = kNotCounted;
  OpenArea(&own);
  AreaContext* ctx = nullptr;
  ASSERT_TRUE(FindAreaContext("OWN.JAM", ctx));
  ctx->Base->SeekMsg(2);
  ASSERT_EQ(ctx->Base->GetMsgNum(), 2);
  ASSERT_TRUE(CopyMoveMsgs("OWN.JAM", "", *ctx, true, "").Ok());
  ASSERT_TRUE(CopyMoveMsgs("OTHER.JAM", "", *ctx, true, "").Ok());
  EXPECT_EQ(Read(own, 3).Subject, "Re: Msg 1");
  EXPECT_EQ(Read(own, 3).ReplyTo, 1);   // message 1 of this very area
  EXPECT_EQ(Read(other, 1).ReplyTo, 0); // another base's 1 is another message
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(own), b));
  b->SeekMsg(3);
  b->ReadHeader(false);
  EXPECT_EQ(b->GetReplyFirst(), 0);
  CloseMsgBase(b);
  TWindow* w = ctx->ReaderWin;
  TProgram::deskTop->Remove(w);
  delete w;
}

TEST_F(CopyTest, TheCharsetLineNamesTheSetTheCopyIsWrittenIn) {
  MsgTextSettings& set = CurrentMsgTextSettings();
  const MsgTextSettings saved = set;
  struct Case {
    const char *exportSet, *localSet, *line, *expected;
  };
  const Case cases[] = {
      {"CP866", "CP866", "\x01" "CHRS: KOI8-R 2", "\x01" "CHRS: CP866 2"},
      {"", "CP866", "\x01" "CHRS: KOI8-R 2", "\x01" "CHRS: CP866 2"},
      {"KOI8-R", "CP866", "\x01" "CHRS: CP866", "\x01" "CHRS: KOI8-R"},
      {"", "", "\x01" "CHRS: KOI8-R 2", "\x01" "CHRS: KOI8-R 2"},  // nothing recoded
  };
  for (const Case& c : cases) {
    set.XlatExport = c.exportSet;
    set.XlatLocalSet = c.localSet;
    EXPECT_EQ(CopyCharsetLine(c.line), c.expected) << c.exportSet << "/" << c.localSet;
  }
  set = saved;
}

}  // namespace
}  // namespace velmora
