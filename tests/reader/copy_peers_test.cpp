// Copies read by a real peer: the news server over JAM serves a JAM echomail copy of a
// tossed-looking *.MSG message as a new message of ours: the text as its body, our
// MSGID, the source's PID and FLAGS as headers, no reply references and no ^A line in
// the body. The tosser exports a *.MSG echomail copy of a message it tossed itself, and
// a netmail copy to a recipient leaves for that recipient's address. A missing peer is
// a failure, never a skip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "interop/crashmail_testutil.h"
#include "interop/jam_peer_testutil.h"
#include "interop/pkt_testutil.h"
#include "reader/copy_msgs.h"
#include "reader/copy_testutil.h"

namespace velmora {
namespace {

class CopyPeerTest : public testing::CopyScene {};

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(CopyPeerTest, TheNewsServerServesAJamCopyAsANewMessageOfOurs) {
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd))
      << "the 32-bit jamnntpd is missing: run scripts/bootstrap";
  Target("ECHO.JAM", kBaseJam, kKindEcho);
  AreaContext& ctx = OpenSource();
  ASSERT_TRUE(CopyMoveMsgs("ECHO.JAM", "", ctx, true, "").Ok());
  const std::string out = home / "out.txt";
  ASSERT_TRUE(testing::RunJamNntpd(home.path(), "echo.jam", home / "ECHO.JAM", out, "-"))
      << testing::ReadText(home / "session.txt") << testing::ReadText(home / "log");
  const auto articles = testing::ParseNntpDump(testing::ReadText(out));
  ASSERT_EQ(articles.size(), 1u) << testing::ReadText(home / "session.txt");
  const testing::NntpArticle& a = articles[0];
  const std::string msgid = a.Header("X-JAM-MSGID");
  EXPECT_EQ(msgid.substr(0, 10), "2:450/5.3 ");
  EXPECT_EQ(msgid.size(), 18u) << msgid;
  EXPECT_EQ(msgid.find_first_not_of("0123456789abcdef", 10), std::string::npos) << msgid;
  EXPECT_EQ(a.Header("X-JAM-REPLYID"), "2:5020/2 87654321");
  EXPECT_EQ(a.Header("X-JAM-PID"), "Other 1.0");
  EXPECT_TRUE(HasLine(a.headers, "X-JAM-FTSKLUDGE: FLAGS IMM"));
  EXPECT_EQ(a.Header("X-JAM-From"), "Ivan <2:450/5.3>");
  EXPECT_EQ(a.Header("References"), "");
  const std::string attrs = a.Header("X-JAM-Attributes");
  EXPECT_NE(attrs.find("Local"), std::string::npos) << attrs;
  EXPECT_EQ(attrs.find("Sent"), std::string::npos) << attrs;
  EXPECT_EQ(attrs.find("Read"), std::string::npos) << attrs;
  for (const std::string& line : a.body) EXPECT_EQ(line.find('\x01'), std::string::npos) << line;
  // The body: the source's lines (CP866 shown as UTF-8), our origin, no route lines.
  EXPECT_TRUE(HasLine(a.body, "\xD0\x9D\xD0\xB0\xD1\x88 \xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9 text"));
  // The server breaks the 300-character line for its readers at the blanks; joined
  // again, it is the source's paragraph.
  std::string joined;
  for (size_t i = 1; i < a.body.size() && a.body[i].rfind(" * Origin", 0) != 0; ++i)
    joined += (joined.empty() ? "" : " ") + a.body[i];
  EXPECT_EQ(joined, testing::kParagraph) << ::testing::PrintToString(a.body);
  EXPECT_TRUE(HasLine(a.body, " * Origin: Forwarded station (2:5020/77)"));
  EXPECT_TRUE(HasLine(a.body, " * Origin: No paren here (2:450/5.3)"));
  for (const std::string& line : a.body) EXPECT_EQ(line.find("SEEN-BY"), std::string::npos) << line;
}

// Runs the tosser's SCAN and finds the one exported message `match` takes, and the
// packet that carries it; `packets` holds them all.
template <typename Match>
const pkt::PktMessage* ScanForExported(CrashmailRig& rig, std::vector<pkt::Packet>& packets,
                                       Match match, const pkt::Packet** carrier) {
  EXPECT_EQ(rig.Scan(), 0) << rig.Output();
  std::vector<std::string> errors;
  packets = rig.ExportedPackets(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  for (const pkt::Packet& p : packets)
    for (const pkt::PktMessage& m : p.messages)
      if (match(m)) {
        *carrier = &p;
        return &m;
      }
  return nullptr;
}

size_t CountLinesStarting(const pkt::PktMessage& m, std::string_view prefix) {
  size_t n = 0;
  for (const std::string& l : m.Lines()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

bool IsOurMsgId(const std::string& msgid, const std::string& address) {
  const std::string head = address + " ";
  return msgid.size() == head.size() + 8 && msgid.rfind(head, 0) == 0 &&
         msgid.find_first_not_of("0123456789abcdef", head.size()) == std::string::npos;
}

// The tosser tosses an echomail message from its uplink into the source area; its
// SEEN-BY and PATH name a node of the source echo (777) that the copy must not carry:
// a tosser skips the nodes a SEEN-BY names.
TEST_F(CopyPeerTest, TheTosserExportsAnEchoCopyOfAMessageItTossed) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  std::filesystem::create_directories(home / "rig");
  CrashmailRig rig(home / "rig");
  rig.SetNetmail("MSG", home / "rig/netmail");
  std::filesystem::remove(home / "src/1.msg");
  rig.AddEchoArea("SOURCE.ECHO", "MSG", src->Path);
  AreaItem& target = Target("PEER.ECHO", kBaseMsgDir, kKindEcho);
  rig.AddEchoArea("PEER.ECHO", "MSG", target.Path);
  pkt::PktMessage in;
  in.orig_net = 450, in.orig_node = 10, in.dest_net = 450, in.dest_node = 1;
  in.date_time = "27 Dec 26  21:30:00";
  in.from = "Uplink Writer", in.to = "All", in.subject = "Tossed for a copy";
  in.text = pkt::Line("AREA:SOURCE.ECHO") + pkt::Kludge("MSGID: 2:450/10 1a2b3c4d") +
            pkt::Line("A line worth copying") + pkt::Line("--- rig") +
            pkt::Line(" * Origin: Uplink station (2:450/10)") +
            pkt::Line("SEEN-BY: 450/1 10 777") + pkt::Kludge("PATH: 450/10 777");
  pkt::Packet packet = pkt::MakePacket(CrashmailRig::kUplink, CrashmailRig::kOwnAka);
  packet.messages = {in};
  ASSERT_TRUE(rig.Drop(packet));
  ASSERT_EQ(rig.Toss(), 0) << rig.Output();
  int32_t tossed = 0;
  for (int32_t n = 1; n <= 4 && tossed == 0; ++n)
    if (Read(*src, n).Subject == in.subject) tossed = n;
  ASSERT_NE(tossed, 0) << rig.Output();
  AreaContext& ctx = OpenSource();
  ctx.Base->SeekMsg(tossed);
  const CopyResult r = CopyMoveMsgs("PEER.ECHO", "", ctx, true, "");
  ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
  ASSERT_EQ(r.Stored, 1);

  std::vector<pkt::Packet> packets;
  const pkt::Packet* carrier = nullptr;
  const pkt::PktMessage* out = ScanForExported(
      rig, packets,
      [](const pkt::PktMessage& m) { return !m.Lines().empty() && m.Lines().front() == "AREA:PEER.ECHO"; },
      &carrier);
  ASSERT_NE(out, nullptr) << rig.Output();
  EXPECT_EQ(carrier->dest, CrashmailRig::kUplink);
  EXPECT_EQ(out->subject, in.subject);
  EXPECT_EQ(out->from, in.from);
  const std::string msgid = out->LineAfter("\x01MSGID: ");
  EXPECT_TRUE(IsOurMsgId(msgid, "2:450/5.3")) << msgid;
  EXPECT_TRUE(out->HasLine("A line worth copying"));
  EXPECT_TRUE(out->HasLine(" * Origin: Uplink station (2:450/5.3)")) << out->text;
  EXPECT_EQ(CountLinesStarting(*out, " * Origin:"), 1u) << out->text;
  // The tosser's own SEEN-BY and PATH only: none of the source echo's nodes.
  for (const std::string& l : out->Lines())
    if (l.rfind("SEEN-BY:", 0) == 0 || l.rfind("\x01PATH:", 0) == 0) {
      EXPECT_EQ(l.find("777"), std::string::npos) << l;
    }
}

// A netmail copy of the scene's message (which came with its own INTL, FMPT and TOPT) to
// a recipient given by name and address: the packed message and its one INTL name that
// destination and the own address nearest to it.
TEST_F(CopyPeerTest, ANetmailCopyLeavesForTheRecipientsAddress) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  std::filesystem::create_directories(home / "rig");
  CrashmailRig rig(home / "rig");
  AreaItem& net = Target("NETMAIL", kBaseMsgDir, kKindNetmail);
  rig.SetNetmail("MSG", net.Path);
  ASSERT_TRUE(rig.WritePrefs());
  AreaContext& ctx = OpenSource();
  const CopyResult r = CopyMoveMsgs("", "", ctx, true, "Sysop 2:5020/9");
  ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
  ASSERT_EQ(r.Stored, 1);

  std::vector<pkt::Packet> packets;
  const pkt::Packet* carrier = nullptr;
  const pkt::PktMessage* out =
      ScanForExported(rig, packets, [](const pkt::PktMessage& m) { return m.to == "Sysop"; }, &carrier);
  ASSERT_NE(out, nullptr) << rig.Output();
  EXPECT_EQ(carrier->dest, CrashmailRig::kUplink) << "routed through the uplink";
  EXPECT_EQ(out->dest_net, 5020);
  EXPECT_EQ(out->dest_node, 9);
  EXPECT_EQ(out->orig_net, 5020);
  EXPECT_EQ(out->orig_node, 1);
  EXPECT_EQ(out->from, "Ivan");
  EXPECT_EQ(out->LineAfter("\x01INTL "), "2:5020/9 2:5020/1") << out->text;
  EXPECT_EQ(CountLinesStarting(*out, "\x01INTL "), 1u) << out->text;
  EXPECT_EQ(CountLinesStarting(*out, "\x01" "FMPT"), 0u) << out->text;
  EXPECT_EQ(CountLinesStarting(*out, "\x01TOPT"), 0u) << out->text;
  EXPECT_TRUE(IsOurMsgId(out->LineAfter("\x01MSGID: "), "2:5020/1")) << out->text;
  EXPECT_FALSE(out->HasLine("\x01Via 2:5020/1 @20261227")) << out->text;
  EXPECT_FALSE(out->HasLine("SEEN-BY: 5020/1 5020/2")) << out->text;
  for (const std::string& line : testing::kBodyLines) EXPECT_TRUE(out->HasLine(line)) << line;
}

}  // namespace
}  // namespace velmora
