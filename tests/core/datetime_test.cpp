// Dates, times and timers: Julian days against std::chrono's civil calendar, Unix and
// packed conversions with hand-computed values, the date texts, and timers on a clock
// the test moves by hand.
#include "core/datetime.h"

#include <chrono>

#include <gtest/gtest.h>

namespace velmora {
namespace {

DateTimeRec Rec(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTimeRec{y, mo, d, h, mi, s};
}

TEST(JulianDayTest, MatchesTheCivilCalendarFrom1900To2107) {
  using namespace std::chrono;
  const sys_days first = year{1900} / January / 1;
  const sys_days last = year{2107} / December / 31;
  for (sys_days d = first; d <= last; d += days{1}) {
    const year_month_day ymd{d};
    const DateTimeRec r = Rec(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
    const std::int32_t expected = static_cast<std::int32_t>(d.time_since_epoch().count()) + 2440588;
    ASSERT_EQ(EncodeJulianDay(r), expected) << int(ymd.year()) << "-" << r.month << "-" << r.day;
    ASSERT_EQ(DecodeJulianDay(expected), r) << expected;
  }
  EXPECT_EQ(EncodeJulianDay(Rec(1970, 1, 1)), 2440588);
  EXPECT_EQ(EncodeJulianDay(Rec(2000, 2, 29)), 2451604);
}

TEST(UnixTimeTest, ConversionsBothWays) {
  struct Case {
    std::int64_t seconds;
    DateTimeRec rec;
  } cases[] = {
      {86399, Rec(1970, 1, 1, 23, 59, 59)},
      {86400, Rec(1970, 1, 2)},
      {1057309506, Rec(2003, 7, 4, 9, 5, 6)},
      {951782400, Rec(2000, 2, 29)},
      {2147483647, Rec(2038, 1, 19, 3, 14, 7)},
      {2147483648, Rec(2038, 1, 19, 3, 14, 8)},     // a JAM time past the signed range
      {4294967295, Rec(2106, 2, 7, 6, 28, 15)},     // the last JAM time
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnixToDateTime(c.seconds), c.rec) << c.seconds;
    EXPECT_EQ(DateTimeToUnix(c.rec), c.seconds) << c.seconds;
  }
  // The stated quirk: a time at or below 0 shows hour 1 on its day.
  EXPECT_EQ(UnixToDateTime(0), Rec(1970, 1, 1, 1, 0, 0));
  EXPECT_EQ(UnixToDateTime(-5), Rec(1970, 1, 1, 1, 0, 0));
}

TEST(PackedDateTest, LayoutAndTexts) {
  // 5 March 2001 14:30:58: date (21 << 9) | (3 << 5) | 5 = 2A65h,
  // time (14 << 11) | (30 << 5) | 29 = 73DDh.
  EXPECT_EQ(PackDateTime(Rec(2001, 3, 5, 14, 30, 58)), 0x2A6573DDu);
  EXPECT_EQ(UnpackDateTime(0x2A6573DD), Rec(2001, 3, 5, 14, 30, 58));
  EXPECT_EQ(PackedDateStr(0x2A6573DD), "03-05-01");
  EXPECT_EQ(PackedTimeStr(0x2A6573DD), "14:30:58");
  EXPECT_EQ(PackedToUnix(0x2A6573DD), 983802658);
  // 1 January 1980 00:00:00, the first packed date, is 0021h in the date word.
  EXPECT_EQ(PackDateTime(Rec(1980, 1, 1)), 0x00210000u);
  EXPECT_EQ(PackedDateStr(0x00210000), "01-01-80");
}

TEST(DateTextTest, FormatDateTime) {
  const DateTimeRec r = Rec(2003, 7, 4, 9, 5, 6);
  struct Case {
    const char* picture;
    const char* out;
  } cases[] = {
      {"DD NNN YY  ", "04 Jul 03  "},
      {"HH:II", " 9:05"},
      {"YYYY-MM-DD", "2003-07-04"},
      {"MM-DD-YY", "07-04-03"},
      {"dd.mm.yyyy hh:ii:ss", "04.07.2003  9:05:06"},
      {"DD DD", "04 DD"},          // only the first occurrence
      {"at Y", "at Y"},
      {"NN", "NN"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.picture, r), c.out) << c.picture;
  EXPECT_EQ(FormatDateTime("NNN", Rec(2003, 13, 1)), "???");
  EXPECT_EQ(FormatDateTime("HH", Rec(2003, 1, 1, 23)), "23");
}

TEST(DateTextTest, FormatMsgDate) {
  struct Case {
    const char* date_in;
    const char* time_in;
    const char* date_out;
    const char* time_out;
  } cases[] = {
      {"07-04-03", "09:05:06", "04 Jul 03", "09:05"},
      {"12-31-99", "09:05", "31 Dec 99", "09:05"},
      {"13-01-02", "", "01 ??? 02", ""},
      {"", "23:59:59", "", "23:59"},
  };
  for (const Case& c : cases) {
    std::string d = c.date_in, t = c.time_in;
    FormatMsgDate(d, t);
    EXPECT_EQ(d, c.date_out) << c.date_in;
    EXPECT_EQ(t, c.time_out) << c.time_in;
  }
}

// A clock the test sets by hand.
class ManualClock final : public DateClock {
 public:
  LocalDateTime Now() override { return now; }
  std::int64_t MonotonicMs() override { return mono_ms; }
  LocalDateTime now;
  std::int64_t mono_ms = 0;
};

TEST(ClockTextTest, NowTextsAndMilliseconds) {
  ManualClock clock;
  ScopedDateClock use(clock);
  clock.now = LocalDateTime{2026, 3, 7, 8, 9, 5, 42};
  EXPECT_EQ(NowStr(true), "07-03-2026");
  EXPECT_EQ(NowStr(false), "08:09:05");
  EXPECT_EQ(MsecSinceMidnight(), ((8 * 60 + 9) * 60 + 5) * 1000 + 420);
  EXPECT_EQ(GetPackedNow(), PackDateTime(Rec(2026, 3, 7, 8, 9, 4)));
}

TEST(TimerTest, TicksAndExpiry) {
  ManualClock clock;
  ScopedDateClock use(clock);
  EXPECT_EQ(SecsToTicks(10), 182);
  EXPECT_EQ(SecsToTicks(86400), 1573043);   // 144720000 / 92, truncated
  clock.mono_ms = 86395 * 1000;   // a start near where a day's count would wrap
  TimerRec t;
  SetTimerSecs(t, 10);
  EXPECT_EQ(t.expire - t.start, 182);
  struct Step {
    std::int64_t ms;
    bool expired;
  } steps[] = {{86395999, false}, {86404999, false}, {86405000, false},
               {86406000, true},  {90000000, true}};
  for (const Step& s : steps) {
    clock.mono_ms = s.ms;
    EXPECT_EQ(TimerExpired(t), s.expired) << s.ms;
  }
  // More than a day is held to one day.
  SetTimer(t, kTicksPerDay * 3);
  EXPECT_EQ(t.expire - t.start, kTicksPerDay);
  // The stated rule for a count below the start (a time-of-day clock that wrapped).
  TimerRec wrapped{kTicksPerDay - 91, kTicksPerDay + 91};
  clock.mono_ms = 0;   // TicksNow 0 < start
  EXPECT_FALSE(TimerExpired(wrapped));
  clock.mono_ms = 6000;   // 109 ticks: 109 + a day > expire
  EXPECT_TRUE(TimerExpired(wrapped));
}

}  // namespace
}  // namespace velmora
