// The real Squish area of the shared fixtures (1,834 messages written by a real tosser),
// opened through the factory with an S base spec: walked both ways, every header, text and
// control block read, new messages saved and read back by a second open, and the base
// held to the published format by the chain checker throughout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "msgbase/factory.h"
#include "msgbase/squish_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::NumText;
using testing::TempDir;

// Runs a message base through the factory interface on a per-test copy of a real area, so the
// saves never touch the shared fixture. Reads are judged against a second decoding of the same
// files: raw index, frame and header helpers supply the expected values, and the walk counts the
// messages that agree. The write test saves, closes, has the chain checker inspect the files, then
// opens them afresh, so nothing held in the first object can hide a bad write.
constexpr int32_t kFixtureMessages = 1834;

// A failed open is only a non-fatal expectation here and the pointer is still returned, so callers
// must assert that it is not null before using it.
std::unique_ptr<MsgBase> OpenSpec(const std::string& base) {
  std::unique_ptr<MsgBase> b;
  EXPECT_TRUE(OpenMsgBase("S" + base, b)) << base;
  return b;
}

TEST(SquishFixture, ThePublishedChainCheckerPassesTheRealArea) {
  TempDir dir;
  const std::string base = testing::CopyRealSquishArea(dir.path());
  // The checker returns a list of problems; comparing it with an empty list makes a failure print
  // them.
  EXPECT_EQ(testing::CheckSquishBase(base), std::vector<std::string>{});
}

TEST(SquishFixture, WalksAllMessagesBothWaysAndCountsThem) {
  TempDir dir;
  auto b = OpenSpec(testing::CopyRealSquishArea(dir.path()));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetMsgCount(false), kFixtureMessages);
  // Count and highest number agree, and the walk below finds strictly rising numbers above 0, so
  // the area is numbered 1 to 1834 without gaps. The unread sum and the later seek by number rely
  // on that.
  EXPECT_EQ(b->GetHighMsgNum(), kFixtureMessages);
  EXPECT_EQ(b->ReadLastRead(0), 965);
  int forward = 0, backward = 0;
  int32_t last = 0;
  for (b->SeekMsg(-1); b->MsgFound(); b->SeekNext(), ++forward) {
    EXPECT_GT(b->GetMsgNum(), last);
    last = b->GetMsgNum();
  }
  for (b->SeekMsg(-2); b->MsgFound(); b->SeekPrev(), ++backward) {
  }
  EXPECT_EQ(forward, kFixtureMessages);
  EXPECT_EQ(backward, kFixtureMessages);
  // With no gaps, the messages after number 965 are 1834 - 965 = 869.
  EXPECT_EQ(b->CountUnread(965, nullptr), kFixtureMessages - 965);
}

// Dates, MSGIDs, character sets and the last byte of every text, as the raw bytes give
// them (read here from the published layout).
TEST(SquishFixture, HeadersTextsAndControlInformationMatchTheRawBytes) {
  TempDir dir;
  const std::string base = testing::CopyRealSquishArea(dir.path());
  const auto sqd = testing::GetBytes(base + ".sqd");
  const auto index = testing::ReadRawSquishIndex(base);
  auto b = OpenSpec(base);
  ASSERT_NE(b, nullptr);
  int with_chrs = 0, with_msgid = 0, last_byte_kept = 0, dates = 0;
  size_t i = 0;
  for (b->SeekMsg(-1); b->MsgFound(); b->SeekNext(), ++i) {
    // Fatal, because index[i] is read next and a walk longer than the raw index would run past its
    // end.
    ASSERT_LT(i, index.size());
    const auto frame = testing::ReadRawSquishFrame(sqd, index[i].ofs);
    const auto x = testing::ReadRawSquishXmsg(sqd, index[i].ofs + 28);
    b->ReadHeader(false);
    // "DD Mon YY  HH:MM:SS" against "MM-DD-YY" and "HH:MM:SS" (2-second steps).
    const std::string& f = x.ftsc_date;
    const std::string month = MonthAbbrev(std::stoi(b->GetDate().substr(0, 2))).data();
    const std::string t = b->GetTime();
    const int secs = std::stoi(f.substr(17, 2));
    // DOS times hold seconds in steps of two, so an odd second is rounded down: 37 becomes 36,
    // compared as "36".
    const int even = secs / 2 * 2;
    const std::string want_sec = {static_cast<char>('0' + even / 10), static_cast<char>('0' + even % 10)};
    if (b->GetDate().substr(3, 2) == f.substr(0, 2) && month == f.substr(3, 3) &&
        b->GetDate().substr(6, 2) == f.substr(7, 2) && t.substr(0, 5) == f.substr(11, 5) &&
        t.substr(6, 2) == want_sec) {
      ++dates;
    }
    b->ReadText();
    // A frame is a 28-byte frame header, a 238-byte message header, clen bytes of control
    // information, then the text.
    const std::string control(sqd.begin() + index[i].ofs + 28 + 238,
                              sqd.begin() + index[i].ofs + 28 + 238 + frame.clen);
    const std::string msgid = b->GetControlMsgId();
    // The empty check matters: find() locates an empty string at 0, which would count a message
    // without an MSGID.
    if (!msgid.empty() && control.find(msgid) != std::string::npos) ++with_msgid;
    (void)b->GetControlKludges();
    // The literal is split because C is a hex digit and would otherwise be taken into the \x01
    // escape.
    if (control.find("\x01" "CHRS") != std::string::npos && !b->MsgCharset.empty()) ++with_chrs;
    std::string text;
    while (!b->EndOfText()) text += b->GetChar();
    const char last_raw = static_cast<char>(sqd[index[i].ofs + 28 + frame.msg_length - 1]);
    // msg_length covers message header, control block and text, but not the frame header: 400 with
    // a clen of 100 leaves 62 bytes of text.
    if (!text.empty() && text.back() == last_raw &&
        text.size() == frame.msg_length - 238 - frame.clen) {
      ++last_byte_kept;
    }
  }
  EXPECT_EQ(i, static_cast<size_t>(kFixtureMessages));
  EXPECT_EQ(dates, kFixtureMessages);
  EXPECT_EQ(with_msgid, kFixtureMessages);
  EXPECT_EQ(with_chrs, 1545);
  EXPECT_EQ(last_byte_kept, kFixtureMessages);
}

TEST(SquishFixture, TakesNewMessagesThatASecondOpenReadsBack) {
  TempDir dir;
  const std::string base = testing::CopyRealSquishArea(dir.path());
  {
    auto b = OpenSpec(base);
    ASSERT_NE(b, nullptr);
    for (int k = 0; k < 3; ++k) {
      b->NewMsg();
      b->SetFrom("Ivan Petrov");
      b->SetTo("All");
      b->SetSubj(NumText("New ", k));
      b->SetDate("03-07-24");
      b->SetTime("18:05");
      // Seven zeros and the one-digit k make the eight-digit serial; a k of 10 or more would make
      // it nine.
      b->PutLine(NumText("\x01MSGID: 2:5020/1 0000000", k));
      b->PutLine(NumText("Hello ", k));
      ASSERT_EQ(b->SaveNewMsg(), 0);
      EXPECT_EQ(b->GetHighMsgNum(), kFixtureMessages + 1 + k);  // Uid was 1835
    }
    ASSERT_TRUE(CloseMsgBase(b));
  }
  EXPECT_EQ(testing::CheckSquishBase(base), std::vector<std::string>{});
  auto again = OpenSpec(base);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetMsgCount(false), kFixtureMessages + 3);
  // 1834 + 2 = 1836 is the second message saved, the one with k = 1.
  again->SeekMsg(kFixtureMessages + 2);
  ASSERT_TRUE(again->MsgFound());
  again->ReadHeader(false);
  EXPECT_EQ(again->GetSubj(), "New 1");
  EXPECT_EQ(again->GetDate(), "03-07-24");
  EXPECT_EQ(again->GetTime(), "18:05:00");
  again->ReadText();
  EXPECT_EQ(again->GetLine(79), "\x01MSGID: 2:5020/1 00000001");
  EXPECT_EQ(again->GetLine(79), "Hello 1");
  EXPECT_TRUE(again->EndOfText());
}

}  // namespace
}  // namespace velmora
