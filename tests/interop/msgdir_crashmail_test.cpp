// *.MSG bases against the real crashmail tosser, in both directions: it tosses packets
// written by our own packet writer into *.MSG areas that we read, and it exports the
// messages we store into packets that we decode.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "interop/crashmail_testutil.h"
#include "interop/pkt_testutil.h"
#include "interop/scratch_dir_testutil.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "msgbase/msgdir/msgdir_header.h"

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

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

msgdir::MsgDirHeader HeaderOf(const std::string& file) {
  msgdir::MsgDirHeader h;
  h.Assign({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
  return h;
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

// Our packet writer against the real tosser: both messages land in their *.MSG area
// with the names, subject, date and text the packet held.
TEST_F(MsgDirCrashmail, TossesOurPacketIntoMsgAreas) {
  pkt::Packet p = pkt::MakePacket(CrashmailRig::kUplink, CrashmailRig::kOwnAka);
  p.messages = {EchoFromPoint(), NetmailFromPoint()};
  ASSERT_TRUE(rig_.Drop(p));
  ASSERT_EQ(rig_.Toss(), 0) << rig_.Output();
  EXPECT_TRUE(CrashmailRig::FilesIn(rig_.inbound()).empty()) << rig_.Output();
  ASSERT_EQ(CrashmailRig::FilesIn(dir_ / "echo"), std::vector<std::string>{"2.msg"});
  ASSERT_EQ(CrashmailRig::FilesIn(dir_ / "netmail"), std::vector<std::string>{"2.msg"});

  const std::string echo = ReadFile(dir_ / "echo/2.msg");
  msgdir::MsgDirHeader h = HeaderOf(echo);
  EXPECT_EQ(h.From(), kIvan);
  EXPECT_EQ(h.To(), "All");
  EXPECT_EQ(h.Subject(), kHello);
  EXPECT_EQ(h.DateTime(), "21 Dec 26  13:45:10");
  EXPECT_NE(echo.find(kRussianLine + "\r"), std::string::npos);
  EXPECT_NE(echo.find("\x01MSGID: 2:450/10.7 1a2b3c4d\r"), std::string::npos);

  const std::string net = ReadFile(dir_ / "netmail/2.msg");
  h = HeaderOf(net);
  EXPECT_EQ(h.To(), kSysop);
  EXPECT_EQ(h.U16(msgdir::kOrigNetOffset), 450);
  EXPECT_EQ(h.U16(msgdir::kOrigNodeOffset), 10);
  EXPECT_EQ(h.U16(msgdir::kDestNodeOffset), 1);
  EXPECT_TRUE(h.HasAttr(msgdir::kAttrPrivate));
  EXPECT_NE(net.find("\x01" "FMPT 7\r"), std::string::npos);
}

}  // namespace
}  // namespace velmora
