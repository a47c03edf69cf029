// The MSGID serials: distinct with the clock standing still, above the last one of an
// earlier run on the same home, never below the clock, and kept in a state file of
// eight hexadecimal digits.
#include "writer/outbound/msgid_serial.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/datetime.h"
#include "core/run_dirs.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

class FrozenClock final : public DateClock {
 public:
  LocalDateTime Now() override { return now; }
  std::int64_t MonotonicMs() override { return 1000; }
  LocalDateTime now{2026, 12, 27, 21, 4, 10, 0};
};

// The packed form of 27 Dec 2026 21:04:10, worked out by hand: date (46 << 9 | 12 << 5
// | 27) = 5D9Bh, time (21 << 11 | 4 << 5 | 5) = A885h.
constexpr std::uint32_t kFrozenPacked = 0x5D9BA885;

// Restores the home directory of the run.
class HomeDirScope {
 public:
  explicit HomeDirScope(const std::string& dir) : saved_(HomeDir) { HomeDir = dir + "/"; }
  ~HomeDirScope() { HomeDir = saved_; }

 private:
  std::string saved_;
};

TEST(MsgIdSerialTest, TwoHundredSerialsWithTheClockFrozenAreDistinctAndRising) {
  FrozenClock clock;
  ScopedDateClock use(clock);
  TempDir home;
  MsgIdSerialGenerator gen(home / "msgid.dat");
  std::uint32_t prev = 0;
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 200; ++i) {
    const std::uint32_t s = gen.Next();
    EXPECT_GT(s, prev) << i;
    EXPECT_GE(s, kFrozenPacked) << i;
    seen.insert(s);
    prev = s;
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(*seen.begin(), kFrozenPacked);  // the first one is the clock itself
  EXPECT_EQ(GetFile(home / "msgid.dat"), "5d9ba94c\n");  // A885h + 199 = A94Ch
}

TEST(MsgIdSerialTest, ASecondRunOnTheSameHomeAndClockRepeatsNone) {
  FrozenClock clock;
  ScopedDateClock use(clock);
  TempDir home;
  std::set<std::uint32_t> first;
  {
    MsgIdSerialGenerator run1(home / "msgid.dat");
    for (int i = 0; i < 200; ++i) first.insert(run1.Next());
  }
  MsgIdSerialGenerator run2(home / "msgid.dat");
  for (int i = 0; i < 200; ++i) {
    const std::uint32_t s = run2.Next();
    EXPECT_EQ(first.count(s), 0u) << std::hex << s;
    EXPECT_GT(s, *first.rbegin());
  }
}

TEST(MsgIdSerialTest, TheClockWinsOverAnOlderStateAndAClockSetBackDoesNot) {
  FrozenClock clock;
  ScopedDateClock use(clock);
  TempDir home;
  PutFile(home / "msgid.dat", "00001234\n");
  MsgIdSerialGenerator gen(home / "msgid.dat");
  EXPECT_EQ(gen.Next(), kFrozenPacked);
  clock.now.year = 2020;  // the clock set back by years
  EXPECT_EQ(gen.Next(), kFrozenPacked + 1);
  MsgIdSerialGenerator after(home / "msgid.dat");
  EXPECT_EQ(after.Next(), kFrozenPacked + 2);
}

TEST(MsgIdSerialTest, DamagedOrExhaustedStateStartsAtTheClock) {
  FrozenClock clock;
  ScopedDateClock use(clock);
  TempDir home;
  for (const char* text : {"", "zz", "1234567", "ffffffff\n", "\x01\x02\x03\x04\x05\x06\x07\x08"}) {
    PutFile(home / "msgid.dat", text);
    MsgIdSerialGenerator gen(home / "msgid.dat");
    EXPECT_EQ(gen.Next(), kFrozenPacked) << text;
  }
}

TEST(MsgIdSerialTest, AFailedStateWriteIsReportedAndTheRunStillGoesOnAboveIt) {
  FrozenClock clock;
  ScopedDateClock use(clock);
  TempDir home;
  MsgIdSerialGenerator gen(home / "msgid.dat");
  EXPECT_EQ(gen.Next(), kFrozenPacked);
  FaultInjectingIo faulty;
  {
    ScopedFileIo io(faulty);
    faulty.FailCalls(IoOp::kWrite, 1, -1, 28);  // ENOSPC
    EXPECT_EQ(gen.Next(), kFrozenPacked + 1);
    EXPECT_NE(gen.LastWriteError(), 0);
  }
  EXPECT_EQ(GetFile(home / "msgid.dat"), "5d9ba885\n");  // the old state stays whole
  EXPECT_EQ(gen.Next(), kFrozenPacked + 2);
  EXPECT_EQ(gen.LastWriteError(), 0);
}

TEST(MsgIdSerialTest, TheKludgeOfTheRunUsesTheHomeDirectorysState) {
  FrozenClock clock;
  ScopedDateClock use(clock);
  TempDir home;
  HomeDirScope scope(home.path());
  EXPECT_EQ(MsgIdKludge("2:9999/99.1"), "\x01MSGID: 2:9999/99.1 5d9ba885");
  EXPECT_EQ(MsgIdKludge("2:9999/99.1"), "\x01MSGID: 2:9999/99.1 5d9ba886");
  EXPECT_EQ(GetFile(home / std::string(kMsgIdStateName)), "5d9ba886\n");
}

}  // namespace
}  // namespace velmora
