// *.MSG bases against the real crashmail tosser, in both directions: it tosses packets
// written by our own packet writer into *.MSG areas that we read, and it exports the
// messages we store into packets that we decode.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <iterator>
#include <string>

#include "interop/crashmail_testutil.h"
#include "interop/pkt_testutil.h"
#include "interop/scratch_dir_testutil.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "msgbase/msgdir/msgdir_base.h"

namespace velmora {
namespace {

using pkt::Kludge;
using pkt::Line;

// CP866 texts: "Иван Петров", "Привет всем", "Нет, это текст на русском." (starts with
// 8Dh, which a tosser must not take for a soft CR), "Сисоп".
const std::string kIvan = "\x88\xa2\xa0\xad \x8f\xa5\xe2\xe0\xae\xa2";
const std::string kHello = "\x8f\xe0\xa8\xa2\xa5\xe2 \xa2\xe1\xa5\xac";
const std::string kRussianLine =
    "\x8d\xa5\xe2, \xed\xe2\xae \xe2\xa5\xaa\xe1\xe2 \xad\xa0 \xe0\xe3\xe1\xe1\xaa\xae\xac.";
const std::string kSysop = "\x91\xa8\xe1\xae\xaf";
const char kEchoTag[] = "VELMORA.TEST";
const char kPointAddr[] = "2:450/10.7";
constexpr AreaKind kEchomailKind = AreaKind::kEcho;
constexpr AreaKind kNetmailKind = AreaKind::kNet;

// An echomail from a point behind the uplink, and a netmail from that point to us.
pkt::PktMessage EchoFromPoint() {
  pkt::PktMessage m;
  m.orig_net = 450, m.orig_node = 10, m.dest_net = 450, m.dest_node = 1;
  m.date_time = "21 Dec 26  13:45:10";
  m.from = kIvan, m.to = "All", m.subject = kHello;
  m.text = Line(std::string("AREA:") + kEchoTag) + Kludge("MSGID: 2:450/10.7 1a2b3c4d") +
           Kludge("REPLY: 2:450/1 00c0ffee") + Kludge("CHRS: CP866 2") + Line(kRussianLine) +
           Line("Second line") + Line("--- Test 1.0") +
           Line(std::string(" * Origin: Rig point (") + kPointAddr + ")") +
           Line("SEEN-BY: 450/10") + Kludge("PATH: 450/10");
  return m;
}

pkt::PktMessage NetmailFromPoint() {
  pkt::PktMessage m;
  m.orig_net = 450, m.orig_node = 10, m.dest_net = 450, m.dest_node = 1;
  m.attribute = 0x0001;  // private
  m.date_time = "22 Dec 26  08:05:00";
  m.from = kIvan, m.to = kSysop, m.subject = "Netmail test";
  m.text = Kludge("INTL 2:450/1 2:450/10") + Kludge("FMPT 7") +
           Kludge("MSGID: 2:450/10.7 5e6f7a8b") + Kludge("CHRS: CP866 2") +
           Line(kRussianLine) + Line("Bye");
  return m;
}

// A netmail from a point in another zone: only its INTL and FMPT lines say so.
pkt::PktMessage NetmailFromOtherZone() {
  pkt::PktMessage m;
  m.orig_net = 234, m.orig_node = 5, m.dest_net = 450, m.dest_node = 1;
  m.date_time = "23 Dec 26  09:10:00";
  m.from = "Far Away", m.to = kSysop, m.subject = "From zone 1";
  m.text = Kludge("INTL 2:450/1 1:234/5") + Kludge("FMPT 3") +
           Kludge("MSGID: 1:234/5.3 0badcafe") + Line("Hello across zones");
  return m;
}

// The packet tool itself: what it writes it reads back, and a packet cut anywhere is
// reported, never read past its end.
TEST(PacketTool, RoundTripsAndRejectsEveryCutPacket) {
  pkt::Packet p = pkt::MakePacket({2, 450, 1, 5}, CrashmailRig::kUplink);
  p.password = "SECRET";
  p.messages = {EchoFromPoint(), NetmailFromPoint()};
  const std::vector<uint8_t> bytes = pkt::EncodePacket(p);
  ASSERT_EQ(bytes[18], 2);                      // packet type
  ASSERT_EQ(bytes[44], 1);                      // capability word: type 2+
  ASSERT_EQ(bytes[50] | (bytes[51] << 8), 5);   // origPoint
  pkt::Packet back;
  std::string why;
  ASSERT_TRUE(pkt::DecodePacket(bytes, &back, &why)) << why;
  EXPECT_EQ(back.orig, p.orig);
  EXPECT_EQ(back.dest, p.dest);
  EXPECT_EQ(back.password, "SECRET");
  ASSERT_EQ(back.messages.size(), 2u);
  EXPECT_EQ(back.messages[0].text, p.messages[0].text);
  EXPECT_EQ(back.messages[1].from, kIvan);
  EXPECT_EQ(back.messages[1].LineAfter("\x01" "FMPT "), "7");
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(pkt::DecodePacket({bytes.data(), cut}, &back, &why)) << cut;
  }
}

class MsgDirCrashmail : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
    ASSERT_FALSE(dir_.path().empty());
    rig_.SetNetmail("MSG", dir_ / "netmail");
    rig_.AddEchoArea(kEchoTag, "MSG", dir_ / "echo");
  }
  ScratchDir dir_;
  CrashmailRig rig_{dir_.path()};
};

// Opens a *.MSG area the tosser made (it makes no lastread file: the first open of the
// area creates it).
std::unique_ptr<MsgDirBase> OpenArea(const std::string& dir) {
  auto base = std::make_unique<MsgDirBase>(CrashmailRig::kOwnAka.zone);
  base->SetPath(dir);
  if (!base->Exists()) {
    EXPECT_EQ(base->Create(0, 0), 0);
  }
  EXPECT_EQ(base->Open(), 0) << dir;
  base->ShowKludges = true;
  return base;
}

std::vector<std::string> TextLines(MsgBase& b) {
  std::vector<std::string> lines;
  b.ReadText();
  for (int i = 0; i < 1000 && !b.EndOfText(); ++i) lines.push_back(b.GetLine(254));
  return lines;
}

// Read direction: crashmail tosses a packet of our writer (echomail and netmail from a
// point, CP866 names and text, MSGID/REPLY/CHRS) and every message reads back whole,
// the netmail with the point and zone its kludges give, so that a reply goes there.
TEST_F(MsgDirCrashmail, MessagesItTossesReadBackWhole) {
  pkt::Packet p = pkt::MakePacket(CrashmailRig::kUplink, CrashmailRig::kOwnAka);
  p.messages = {EchoFromPoint(), NetmailFromPoint(), NetmailFromOtherZone()};
  ASSERT_TRUE(rig_.Drop(p));
  ASSERT_EQ(rig_.Toss(), 0) << rig_.Output();
  ASSERT_TRUE(CrashmailRig::FilesIn(rig_.inbound()).empty()) << rig_.Output();

  auto echo = OpenArea(dir_ / "echo");
  ASSERT_EQ(echo->GetMsgCount(false), 1) << rig_.Output();
  echo->SeekMsg(-1);
  echo->ReadHeader(false);
  EXPECT_EQ(echo->GetFrom(), kIvan);  // the tosser leaves garbage after the NUL
  EXPECT_EQ(echo->GetTo(), "All");
  EXPECT_EQ(echo->GetSubj(), kHello);
  EXPECT_EQ(echo->GetDate(), "12-21-26");
  EXPECT_EQ(echo->GetTime(), "13:45");
  EXPECT_TRUE(echo->IsSent());
  EXPECT_EQ(TextLines(*echo),
            (std::vector<std::string>{"\x01MSGID: 2:450/10.7 1a2b3c4d", "\x01REPLY: 2:450/1 00c0ffee",
                                      "\x01" "CHRS: CP866 2", kRussianLine, "Second line",
                                      "--- Test 1.0", " * Origin: Rig point (2:450/10.7)",
                                      "\x01PATH: 450/10 1"}));

  auto net = OpenArea(dir_ / "netmail");
  ASSERT_EQ(net->GetMsgCount(false), 2);
  net->SeekMsg(-1);
  net->ReadHeader(false);
  EXPECT_EQ(net->GetFrom(), kIvan);
  EXPECT_EQ(net->GetTo(), kSysop);
  EXPECT_EQ(net->GetSubj(), "Netmail test");
  EXPECT_EQ(net->GetDate(), "12-22-26");
  EXPECT_EQ(net->GetTime(), "08:05");
  EXPECT_TRUE(net->IsPrivate());
  FidoAddr orig, dest;
  net->GetOrig(orig);
  net->GetDest(dest);
  EXPECT_EQ(orig, (FidoAddr{2, 450, 10, 7}));  // the point of FMPT, not its boss node
  EXPECT_EQ(dest, (FidoAddr{2, 450, 1, 0}));
  const std::vector<std::string> lines = TextLines(*net);
  const std::vector<std::string> expect = {"\x01INTL 2:450/1 2:450/10", "\x01" "FMPT 7",
                                           "\x01MSGID: 2:450/10.7 5e6f7a8b",
                                           "\x01" "CHRS: CP866 2", kRussianLine, "Bye"};
  ASSERT_GE(lines.size(), expect.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expect.size()), expect);

  net->SeekNext();
  ASSERT_TRUE(net->MsgFound());
  net->ReadHeader(true);
  EXPECT_EQ(net->GetSubj(), "From zone 1");
  net->GetOrig(orig);
  net->GetDest(dest);
  EXPECT_EQ(orig, (FidoAddr{1, 234, 5, 3}));  // the zone of INTL, not the default zone
  EXPECT_EQ(dest, (FidoAddr{2, 450, 1, 0}));
}

// Composes a message the way the writer does.
void Compose(MsgBase& b, AreaKind kind, const FidoAddr& orig, const FidoAddr& dest,
             const std::string& from, const std::string& to, const std::string& subj,
             const std::vector<std::string>& kludges, const std::vector<std::string>& lines) {
  b.NewMsg();
  b.SetFrom(from);
  b.SetTo(to);
  b.SetSubj(subj);
  b.SetDate("12-21-26");
  b.SetTime("13:45");
  b.SetLocal(true);
  if (kind == kNetmailKind) b.SetPrivate(true);
  b.SetAreaKind(kind);
  b.SetOrig(orig);
  b.SetDest(dest);
  for (const std::string& k : kludges) b.PutKludge(k);
  for (const std::string& l : lines) b.PutLine(l);
  ASSERT_EQ(b.SaveNewMsg(), 0);
}

const pkt::PktMessage* FindMessage(const std::vector<pkt::Packet>& packets,
                                   const std::string& subject, const pkt::Packet** in) {
  for (const pkt::Packet& p : packets) {
    for (const pkt::PktMessage& m : p.messages) {
      if (m.subject == subject) {
        *in = &p;
        return &m;
      }
    }
  }
  return nullptr;
}

// Write direction: messages we store (echomail with tearline and origin, netmail from a
// point) are exported by crashmail, and its packets hold them unchanged.
TEST_F(MsgDirCrashmail, MessagesWeStoreAreExported) {
  const std::string echo_subj = kHello + " echo";
  {
    auto echo = OpenArea(dir_ / "echo");
    Compose(*echo, kEchomailKind, {2, 450, 1, 0}, {2, 450, 0, 0}, kIvan, "All", echo_subj,
            {"\x01MSGID: 2:450/1 0badf00d", "\x01" "CHRS: CP866 2"},
            {kRussianLine, "Plain line", "--- Velmora 1.52/D32", " * Origin: Our node (2:450/1)"});
    EXPECT_EQ(echo->GetMsgNum(), 2);
    auto net = OpenArea(dir_ / "netmail");
    Compose(*net, kNetmailKind, {2, 450, 1, 5}, {2, 450, 10, 0}, kSysop, "Uplink Sysop",
            "From our point", {"\x01MSGID: 2:450/1.5 0d15ea5e"}, {kRussianLine, "Bye"});
  }
  ASSERT_EQ(rig_.Scan(), 0) << rig_.Output();
  std::vector<std::string> errors;
  const std::vector<pkt::Packet> packets = rig_.ExportedPackets(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();

  const pkt::Packet* in = nullptr;
  const pkt::PktMessage* m = FindMessage(packets, echo_subj, &in);
  ASSERT_NE(m, nullptr) << rig_.Output();
  EXPECT_EQ(in->dest, CrashmailRig::kUplink);
  EXPECT_EQ(m->from, kIvan);
  EXPECT_EQ(m->to, "All");
  EXPECT_EQ(m->date_time, "21 Dec 26  13:45:00");
  std::vector<std::string> lines = m->Lines();
  const std::vector<std::string> echo_expect = {
      std::string("AREA:") + kEchoTag, "\x01MSGID: 2:450/1 0badf00d", "\x01" "CHRS: CP866 2",
      kRussianLine, "Plain line", "--- Velmora 1.52/D32", " * Origin: Our node (2:450/1)"};
  ASSERT_GE(lines.size(), echo_expect.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + echo_expect.size()),
            echo_expect);
  EXPECT_FALSE(m->LineAfter("SEEN-BY: ").empty());  // the tosser's own additions

  m = FindMessage(packets, "From our point", &in);
  ASSERT_NE(m, nullptr) << rig_.Output();
  EXPECT_EQ(in->dest, CrashmailRig::kUplink);
  EXPECT_EQ(m->dest_net, 450);
  EXPECT_EQ(m->dest_node, 10);
  EXPECT_EQ(m->from, kSysop);
  EXPECT_EQ(m->to, "Uplink Sysop");
  EXPECT_EQ(m->LineAfter("\x01" "FMPT "), "5");
  EXPECT_EQ(m->LineAfter("\x01INTL "), "2:450/10 2:450/1");
  EXPECT_EQ(m->LineAfter("\x01MSGID: "), "2:450/1.5 0d15ea5e");
  EXPECT_TRUE(m->HasLine(kRussianLine));
  EXPECT_TRUE(m->HasLine("Bye"));

  // The tosser marks what it sent in the header, in place; we read that mark.
  auto net = OpenArea(dir_ / "netmail");
  net->SeekMsg(-1);
  net->ReadHeader(true);
  EXPECT_TRUE(net->IsSent());
}

// The reader has a netmail open while the tosser exports it and marks it Sent in place;
// the read mark we write afterwards must keep that mark, or the next scan sends the
// message a second time.
TEST_F(MsgDirCrashmail, AReadMarkWrittenAfterTheExportKeepsTheSentMark) {
  auto net = OpenArea(dir_ / "netmail");
  Compose(*net, kNetmailKind, {2, 450, 1, 0}, {2, 450, 10, 0}, kSysop, "Uplink Sysop",
          "Send me once", {"\x01MSGID: 2:450/1 5e7d0001"}, {"Only once"});
  const int32_t num = net->GetMsgNum();
  net->SeekMsg(num);
  net->ReadHeader(false);  // the message stays open in the reader
  ASSERT_FALSE(net->IsSent());

  ASSERT_EQ(rig_.Scan(), 0) << rig_.Output();
  std::vector<std::string> errors;
  const pkt::Packet* in = nullptr;
  ASSERT_NE(FindMessage(rig_.ExportedPackets(&errors), "Send me once", &in), nullptr)
      << rig_.Output();
  EXPECT_EQ(net->MarkRead(true), 0);
  net->SeekMsg(num);
  net->ReadHeader(true);
  EXPECT_TRUE(net->IsRead());
  EXPECT_TRUE(net->IsSent());

  for (const char* sub : {"/outbound", "/packets", "/createpkt"}) {
    for (const std::string& name : CrashmailRig::FilesIn(rig_.root() + sub)) {
      std::error_code ec;
      std::filesystem::remove_all(rig_.root() + sub + "/" + name, ec);
    }
  }
  ASSERT_EQ(rig_.Scan(), 0) << rig_.Output();
  EXPECT_EQ(FindMessage(rig_.ExportedPackets(&errors), "Send me once", &in), nullptr)
      << rig_.Output();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace velmora
