// The reader against the real peers: the attribute word written with WriteMsgAttrs is
// read back by the JAM news server (its X-JAM-Attributes and the FLAGS line with KFS)
// and exported from *.MSG by the tosser (the packet's attribute word and FLAGS line),
// and an area the tosser wrote with more than 127 messages (its stored counters wrong)
// is read with the counters right and one recount, not one per focus.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interop/crashmail_testutil.h"
#include "interop/jam_peer_testutil.h"
#include "interop/pkt_testutil.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "platform/temp_dir_testutil.h"
#include "reader/msg_attrs.h"
#include "reader/reader_testutil.h"

namespace velmora {
namespace {

using testing::ReaderTest;
using testing::TempDir;

std::unique_ptr<AreaItem> AreaOfKind(uint8_t kind) {
  auto a = std::make_unique<AreaItem>();
  a->Tag = "PEER.AREA";
  a->Kind = kind;
  return a;
}

// Composes one message with the attribute word through WriteMsgAttrs, as saving does.
void ComposeWithAttrs(MsgBase& b, const AreaItem& area, uint32_t attrs, const std::string& subj,
                      const FidoAddr& orig, const FidoAddr& dest) {
  b.NewMsg();
  b.SetFrom("Ivan Petrov");
  b.SetTo("Olga");
  b.SetSubj(subj);
  b.SetDate("12-21-26");
  b.SetTime("13:45");
  b.SetAreaKind(area.Kind == kKindNetmail ? AreaKind::kNet : AreaKind::kEcho);
  b.SetLocal(true);
  b.SetOrig(orig);
  b.SetDest(dest);
  MsgHeaderInfo h;
  h.Attrs = attrs;
  WriteMsgAttrs(area, h, b);
  char id[16];
  std::snprintf(id, sizeof id, "%08x", attrs);
  b.PutKludge(std::string("\x01MSGID: 2:450/1 ") + id);
  b.PutLine("Attributes " + AttrSummary(attrs));
}

// JAM keeps Hub and Kfs in the FLAGS line, the others as attribute bits; the news server
// shows both, and Dir, Hub and Imm only where the area is netmail.
TEST(ReaderPeers, NewsServerReadsTheAttributesWeWrite) {
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd))
      << "the 32-bit jamnntpd is missing: run scripts/bootstrap";
  TempDir dir;
  const std::string path = dir / "area";
  struct Case {
    uint8_t kind;
    uint32_t attrs;
    std::string subject;
    std::vector<std::string> words;  // in X-JAM-Attributes
    std::string flags;               // the FLAGS line's tokens, empty for none
  };
  const std::vector<Case> cases = {
      {kKindNetmail, kAttrPrivate | kAttrCrash | kAttrFileAttach | kAttrKillFileSent | kAttrHold | kAttrDirect |
                         kAttrHub | kAttrImmediate,
       "net all", {"Private", "Crash", "FAttach", "KillFile", "Hold", "Direct", "Immediate"}, " KFS HUB"},
      {kKindNetmail, kAttrKillFileSent | kAttrKillSent | kAttrReturnReceiptReq, "kfs without attach",
       {"KillSent"}, ""},
      {kKindEcho, kAttrDirect | kAttrHub | kAttrImmediate | kAttrHold, "echo", {"Hold"}, ""},
  };
  {
    JamBase b;
    b.SetPath(path);
    ASSERT_EQ(b.Create(0, 0), 0);
    ASSERT_EQ(b.Open(), 0);
    for (const Case& c : cases) {
      ComposeWithAttrs(b, *AreaOfKind(c.kind), c.attrs, c.subject, {2, 450, 1, 0}, {2, 450, 10, 0});
      ASSERT_EQ(b.SaveNewMsg(), 0) << c.subject;
    }
    ASSERT_EQ(b.Close(), 0);
  }
  const std::string out = dir / "dump.txt";
  ASSERT_TRUE(testing::RunJamNntpd(dir.path(), "PEER.AREA", path, out, "-"))
      << testing::ReadText(dir / "session.txt");
  const std::vector<testing::NntpArticle> articles = testing::ParseNntpDump(testing::ReadText(out));
  ASSERT_EQ(articles.size(), cases.size()) << testing::ReadText(out);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const testing::NntpArticle& a = articles[i];
    const std::string attrs = a.Header("X-JAM-Attributes");
    for (const std::string& w : c.words)
      EXPECT_NE((" " + attrs + " ").find(" " + w + " "), std::string::npos) << c.subject << ": " << attrs;
    for (const char* absent : {"Direct", "Immediate"}) {
      if (c.kind != kKindNetmail) {
        EXPECT_EQ(attrs.find(absent), std::string::npos) << c.subject << ": " << attrs;
      }
    }
    std::string flagsLine;
    for (const std::string& h : a.headers)
      if (h.find("FLAGS") != std::string::npos) flagsLine = h;
    for (const std::string& line : a.body)
      if (line.find("FLAGS") != std::string::npos) flagsLine = line;
    if (c.flags.empty()) {
      EXPECT_EQ(flagsLine, "") << c.subject;
    } else {
      EXPECT_NE(flagsLine.find("FLAGS" + c.flags), std::string::npos) << c.subject << ": " << flagsLine;
    }
  }
}

// *.MSG keeps Dir, Hub, Imm and Kfs in the FLAGS line; the tosser exports a netmail with
// that line and the attribute bits a packet carries.
TEST(ReaderPeers, TosserExportsTheAttributesWeWriteIntoMsgDir) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  TempDir dir;
  CrashmailRig rig(dir.path());
  rig.SetNetmail("MSG", dir / "netmail");
  rig.AddEchoArea("PEER.ECHO", "MSG", dir / "echo");
  ASSERT_TRUE(rig.WritePrefs());
  {
    MsgDirBase b(2);
    b.SetPath(dir / "netmail");
    if (!b.Exists()) {
      ASSERT_EQ(b.Create(0, 0), 0);
    }
    ASSERT_EQ(b.Open(), 0);
    ComposeWithAttrs(b, *AreaOfKind(kKindNetmail),
                     kAttrPrivate | kAttrCrash | kAttrDirect | kAttrHub | kAttrImmediate | kAttrReturnReceiptReq,
                     "Flags to the uplink", {2, 450, 1, 0}, {2, 450, 10, 0});
    ASSERT_EQ(b.SaveNewMsg(), 0);
  }
  ASSERT_EQ(rig.Scan(), 0) << rig.Output();
  std::vector<std::string> errors;
  const std::vector<pkt::Packet> packets = rig.ExportedPackets(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  const pkt::PktMessage* found = nullptr;
  for (const pkt::Packet& p : packets)
    for (const pkt::PktMessage& m : p.messages)
      if (m.subject == "Flags to the uplink") found = &m;
  ASSERT_NE(found, nullptr) << rig.Output();
  EXPECT_EQ(found->LineAfter("\x01" "FLAGS "), "DIR HUB IMM");
  // The packed message's attribute word has the bits of FTS-0001: private 0001h, crash
  // 0002h, return receipt request 1000h.
  constexpr uint16_t kFtsPrivate = 0x0001, kFtsCrash = 0x0002, kFtsReturnReceiptReq = 0x1000;
  EXPECT_EQ(found->attribute & (kFtsPrivate | kFtsCrash | kFtsReturnReceiptReq),
            kFtsPrivate | kFtsCrash | kFtsReturnReceiptReq)
      << found->attribute;
  EXPECT_TRUE(found->HasLine("Attributes " +
                             AttrSummary(kAttrPrivate | kAttrCrash | kAttrDirect | kAttrHub | kAttrImmediate)));
}

pkt::PktMessage TossedEcho(int i) {
  pkt::PktMessage m;
  m.orig_net = 450, m.orig_node = 10, m.dest_net = 450, m.dest_node = 1;
  m.date_time = "27 Dec 26  12:" + std::to_string(10 + i % 50) + ":00";
  m.from = "Tossed Sender", m.to = "All", m.subject = "Tossed " + std::to_string(i);
  char id[16];
  std::snprintf(id, sizeof id, "%08x", 0x7b000000u + static_cast<unsigned>(i));
  m.text = pkt::Line("AREA:PEER.ECHO") + pkt::Kludge(std::string("MSGID: 2:450/10 ") + id) +
           pkt::Line("Message " + std::to_string(i)) + pkt::Line("--- rig") +
           pkt::Line(" * Origin: rig (2:450/10)") + pkt::Line("SEEN-BY: 450/1 10");
  return m;
}

// 140 messages tossed into a JAM area in two runs: the tosser's counters go wrong past
// 127. The reader counts what is there, moves right, and a focus recounts at most once.
TEST_F(ReaderTest, AnAreaTheTosserWroteWithMoreThan127Messages) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  TempDir dir;
  CrashmailRig rig(dir.path());
  rig.SetNetmail("MSG", dir / "netmail");
  const std::string path = dir / "jam/peer";
  std::filesystem::create_directories(dir / "jam");
  rig.AddEchoArea("PEER.ECHO", "JAM", path);
  for (int run = 0; run < 2; ++run) {
    pkt::Packet p = pkt::MakePacket(CrashmailRig::kUplink, CrashmailRig::kOwnAka);
    for (int i = 1; i <= 70; ++i) p.messages.push_back(TossedEcho(run * 70 + i));
    ASSERT_TRUE(rig.Drop(p));
    ASSERT_EQ(rig.Toss(), 0) << rig.Output();
  }
  AreaItem& a = testing::AddArea(GlobalSetup().Areas, "TEST.AREA", kBaseJam, path);
  ASSERT_EQ(Numbers(a).size(), 140u) << rig.Output();
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  ExpectConsistent(a, "open");
  Key(kbCtrlHome);
  ExpectConsistent(a, "first");
  for (int i = 0; i < 130; ++i) Key(kbRight);
  ExpectConsistent(a, "131st");
  EXPECT_EQ(reader()->Context.Header.Subject, "Tossed 131");
  Key(kbCtrlEnd);
  ExpectConsistent(a, "last");
  for (int i = 0; i < 5; ++i) {
    message(TProgram::deskTop, evBroadcast, cmReceivedFocus, reader());
    ASSERT_NE(reader(), nullptr);
    // After the first focus the shown total is the counted one: no further recount.
    EXPECT_EQ(reader()->Context.Header.AreaTotal, a.Total) << i;
    ExpectConsistent(a, "focus");
  }
  TEvent e;
  int events = 0;
  for (home.app->GetEvent(e); e.what != evNothing && events < 10; home.app->GetEvent(e)) ++events;
  EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace velmora
