// A base written by a real tosser: crashmail tosses a packet that the test writes
// (130 messages, past the count where its header counters go wrong) into a JAM area;
// we read every message back in both directions and add one of our own. Its known
// faults (wrong CRCs and counters, reply links 0) must not disturb reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/jam/jam_base.h"
#include "interop/jam_peer_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::TempDir;

constexpr int kMessages = 130;
// "Тест" in CP866, then the byte 8Dh (a Cyrillic letter here, not a soft CR).
const std::string kCyrillic = "\x92\xA5\xE1\xE2 \x8D\xA0";

std::string Hex8(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", 0x1000 + i);
  return buf;
}

std::vector<testing::PktMessage> Messages() {
  std::vector<testing::PktMessage> msgs;
  for (int i = 0; i < kMessages; ++i) {
    testing::PktMessage m;
    m.from = "Sender " + std::to_string(i);
    m.to = i % 2 ? "Ivan Petrov" : "All";
    m.subject = "Subject " + std::to_string(i);
    m.text = "AREA:TEST.ECHO\r\x01MSGID: 2:5020/2 " + Hex8(i) + "\r" +
             "Line of message " + std::to_string(i) + "\r" + kCyrillic + "\r" +
             "--- test\r * Origin: Test (2:5020/2)\rSEEN-BY: 5020/1 2\r\x01PATH: 5020/2\r";
    msgs.push_back(m);
  }
  return msgs;
}

std::vector<std::string> Lines(JamBase& b) {
  std::vector<std::string> lines;
  b.ReadText();
  for (int guard = 0; !b.EndOfText() && guard < 500; ++guard) lines.push_back(b.GetLine(79));
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& want) {
  return std::find(lines.begin(), lines.end(), want) != lines.end();
}

TEST(JamTosser, CrashmailTossedAreaReadsWholeAndTakesOurMessage) {
  ASSERT_EQ(std::system("command -v crashmail >/dev/null"), 0)
      << "crashmail is missing: run scripts/bootstrap";
  TempDir dir;
  std::filesystem::create_directories(dir / "in");
  testing::WriteText(dir / "in/0000abcd.pkt", testing::MakePacket(Messages()));
  const std::string base = dir / "jam/testecho";
  std::filesystem::create_directories(dir / "jam");
  ASSERT_TRUE(testing::RunCrashmailToss(dir.path(), base))
      << testing::ReadText(dir / "crashmail.out");
  EXPECT_FALSE(std::filesystem::exists(dir / "in/0000abcd.pkt"));

  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0) << testing::ReadText(dir / "crashmail.log");
  ASSERT_EQ(b.GetHighMsgNum(), kMessages) << testing::ReadText(dir / "crashmail.log");
  int n = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext(), ++n) {
    ASSERT_EQ(b.GetMsgNum(), n + 1);
    b.ReadHeader(false);
    EXPECT_EQ(b.GetFrom(), "Sender " + std::to_string(n));
    EXPECT_EQ(b.GetTo(), n % 2 ? "Ivan Petrov" : "All");
    EXPECT_EQ(b.GetSubj(), "Subject " + std::to_string(n));
    EXPECT_EQ(b.GetDate(), "03-07-24");
    EXPECT_EQ(b.GetTime(), "18:05");
    EXPECT_TRUE(b.IsSent());
    FidoAddr orig;
    b.GetOrig(orig);
    EXPECT_EQ(orig, (FidoAddr{2, 5020, 2, 0}));
    const auto lines = Lines(b);
    EXPECT_TRUE(Has(lines, "\x01MSGID: 2:5020/2 " + Hex8(n))) << n;
    EXPECT_TRUE(Has(lines, "Line of message " + std::to_string(n))) << n;
    EXPECT_TRUE(Has(lines, kCyrillic)) << n;
    EXPECT_TRUE(Has(lines, " * Origin: Test (2:5020/2)")) << n;
  }
  EXPECT_EQ(n, kMessages);
  int back = 0;
  for (b.SeekMsg(-2); b.MsgFound(); b.SeekPrev()) ++back;
  EXPECT_EQ(back, kMessages);
  // Whatever its counters say, the count never exceeds the messages the index holds.
  EXPECT_LE(b.GetMsgCount(false), kMessages);

  // Our own message goes after the tosser's and reads back.
  b.NewMsg();
  b.SetFrom("Ivan Petrov");
  b.SetTo("Sender 1");
  b.SetSubj("Re: Subject 1");
  b.SetAreaKind(AreaKind::kEcho);
  b.SetReplyTo(2);
  for (char c : std::string("Our answer\r")) b.PutChar(c);
  ASSERT_EQ(b.SaveNewMsg(), 0);
  EXPECT_EQ(b.GetHighMsgNum(), kMessages + 1);
  EXPECT_EQ(b.Close(), 0);
  JamBase again;
  again.SetPath(base);
  ASSERT_EQ(again.Open(), 0);
  again.SeekMsg(kMessages + 1);
  ASSERT_TRUE(again.MsgFound());
  again.ReadHeader(false);
  EXPECT_EQ(again.GetSubj(), "Re: Subject 1");
  EXPECT_EQ(again.GetReplyTo(), 2);
  EXPECT_EQ(Lines(again), std::vector<std::string>{"Our answer"});
  again.SeekMsg(kMessages);
  again.ReadHeader(false);
  EXPECT_EQ(again.GetSubj(), "Subject " + std::to_string(kMessages - 1));
}

}  // namespace
}  // namespace velmora
