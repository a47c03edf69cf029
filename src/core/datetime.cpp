// Date conversions, date texts and tick timers.
#include "core/datetime.h"

#include <algorithm>
#include <cstdio>

#include "core/strutil.h"
#include "tv/base/cp866.h"

namespace velmora {
namespace {

// Converts moments between Unix seconds, the DOS packed form and text, with DateTimeRec as the
// form in the middle. Unix seconds go through a Julian day number in both directions, so the
// calendar arithmetic sits in one pair of functions. Whatever needs the present time asks
// CurrentDateClock, which answers with the clock in g_clock or, when that is null, the system one.
// Timers count ticks of the monotonic clock and not wall time, so setting the computer's clock
// does not move them.
constexpr std::int32_t kUnixEpochDay = 2440588;
constexpr std::int64_t kSecondsPerDay = 86400;

class SystemClock final : public DateClock {
 public:
  LocalDateTime Now() override { return LocalNow(); }
  // From the first use, so the tick count stays small for years of running.
  std::int64_t MonotonicMs() override {
    static const std::int64_t start = MonotonicMilliseconds();
    return MonotonicMilliseconds() - start;
  }
};

DateClock* g_clock = nullptr;

std::string TwoDigits(int v, char pad = '0') {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  std::string s(buf);
  // Only a leading zero of a two-character text gives way to the pad: 5 with a blank becomes " 5",
  // while 12 stays as it is.
  if (pad != '0' && s.size() == 2 && s[0] == '0') s[0] = pad;
  return s;
}

DateTimeRec FromLocal(const LocalDateTime& t) {
  return DateTimeRec{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

}  // namespace

DateClock& SystemDateClock() {
  // Built on the first call, so the clock is ready even when another static object asks for it
  // during start-up.
  static SystemClock clock;
  return clock;
}

DateClock& CurrentDateClock() { return g_clock != nullptr ? *g_clock : SystemDateClock(); }

// Only the address is kept, so the clock must outlive this object. Saving the former pointer lets
// scopes nest, provided they end in reverse order.
ScopedDateClock::ScopedDateClock(DateClock& clock) : previous_(g_clock) { g_clock = &clock; }

ScopedDateClock::~ScopedDateClock() { g_clock = previous_; }

std::int32_t EncodeJulianDay(const DateTimeRec& r) {
  std::int32_t y = r.year;
  std::int32_t m = r.month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. 1 January 1970 becomes month 13 of 1969: 693960 + 25202 + 306 + 1
  // + 1721119 = 2440588.
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  return (146097 * (y / 100)) / 4 + (1461 * (y % 100)) / 4 + (153 * (m - 3) + 2) / 5 + r.day +
         1721119;
}

DateTimeRec DecodeJulianDay(std::int32_t day_number) {
  // Undoes EncodeJulianDay by peeling off centuries, then years, then months counted from March.
  // Day 2440588 gives century 19, year 69 and month index 10.
  const std::int32_t j = 4 * (day_number - 1721119) - 1;
  const std::int32_t century = j / 146097;
  const std::int32_t t = 4 * ((j % 146097) / 4) + 3;
  std::int32_t yy = t / 1461;
  const std::int32_t u = 5 * (((t % 1461) + 4) / 4) - 3;
  std::int32_t m = u / 153;
  DateTimeRec r;
  r.day = ((u % 153) + 5) / 5;
  // Indexes 10 and 11 are January and February, which belong to the next calendar year: index 10
  // of 1969 becomes month 1 of 1970.
  if (m > 9) {
    yy += 1;
    m -= 12;
  }
  r.year = 100 * century + yy;
  r.month = m + 3;
  return r;
}

DateTimeRec UnixToDateTime(std::int64_t seconds) {
  DateTimeRec r = DecodeJulianDay(static_cast<std::int32_t>(seconds / kSecondsPerDay + kUnixEpochDay));
  if (seconds > 0) {
    // The seconds left after whole days: 3661 gives 01:01:01.
    const std::int64_t rest = seconds % kSecondsPerDay;
    r.hour = static_cast<std::int32_t>(rest / 3600);
    r.min = static_cast<std::int32_t>((rest % 3600) / 60);
    r.sec = static_cast<std::int32_t>(rest % 60);
  } else {
    r.hour = 1;   // the stated behaviour for a time of 0 (or before 1970)
  }
  return r;
}

std::int64_t DateTimeToUnix(const DateTimeRec& r) {
  // The day count is widened before it is multiplied, since 24856 days of seconds already exceed a
  // signed 32-bit value.
  return static_cast<std::int64_t>(EncodeJulianDay(r) - kUnixEpochDay) * kSecondsPerDay +
         static_cast<std::int64_t>(r.hour) * 3600 + r.min * 60 + r.sec;
}

// The packed form holds seconds / 2, so an odd second does not survive packing and unpacking.
PackedDateTime PackDateTime(const DateTimeRec& r) {
  LocalDateTime t;
  t.year = r.year;
  t.month = r.month;
  t.day = r.day;
  t.hour = r.hour;
  t.minute = r.min;
  t.second = r.sec;
  return PackDosDateTime(t);
}

DateTimeRec UnpackDateTime(PackedDateTime packed) { return FromLocal(UnpackDosDateTime(packed)); }

std::int64_t PackedToUnix(PackedDateTime packed) { return DateTimeToUnix(UnpackDateTime(packed)); }

PackedDateTime GetPackedNow() { return PackDosDateTime(CurrentDateClock().Now()); }

std::string PackedDateStr(PackedDateTime packed) {
  const DateTimeRec r = UnpackDateTime(packed);
  return TwoDigits(r.month) + "-" + TwoDigits(r.day) + "-" + TwoDigits(r.year % 100);
}

std::string PackedTimeStr(PackedDateTime packed) {
  const DateTimeRec r = UnpackDateTime(packed);
  return TwoDigits(r.hour) + ":" + TwoDigits(r.min) + ":" + TwoDigits(r.sec);
}

std::string_view MonthAbbrev(int month) {
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string_view("???");
}

std::string FormatDateTime(std::string_view picture, const DateTimeRec& r) {
  // Tokens are looked up in this copy and written into another at the same offsets, so text
  // already filled in is never taken for a token.
  const std::string upper = UpStr(picture);
  char year_buf[16];
  std::snprintf(year_buf, sizeof year_buf, "%04d", static_cast<int>(r.year));
  std::string year(year_buf);
  // A picture without YYYY gets the last two digits. With YYYY, the YY entry matches at its start
  // and its four-digit text covers the whole token.
  if (upper.find("YYYY") == std::string::npos) year = year.substr(year.size() - 2);
  const struct {
    std::string_view token;
    std::string text;
  } fields[] = {
      {"DD", TwoDigits(r.day)},      {"YY", year},
      {"MM", TwoDigits(r.month)},    {"HH", TwoDigits(r.hour, ' ')},
      {"SS", TwoDigits(r.sec)},      {"II", TwoDigits(r.min)},
      {"NNN", std::string(MonthAbbrev(r.month))},
  };
  std::string out(picture);
  for (const auto& f : fields) {
    const std::size_t at = upper.find(f.token);
    if (at == std::string::npos) continue;
    // Overwrites from the token on, never past the end of the picture.
    const std::size_t n = std::min(f.text.size(), out.size() - at);
    out.replace(at, n, f.text, 0, n);
  }
  return out;
}

void FormatMsgDate(std::string& date, std::string& time) {
  if (!date.empty()) {
    // Positions as 1-based Pascal Pos results (0 = not found), so a date without '-'
    // still gives a text of the same form.
    const std::size_t f = date.find('-');
    const std::size_t l = date.rfind('-');
    const std::size_t first = f == std::string::npos ? 0 : f + 1;
    const std::size_t last = l == std::string::npos ? 0 : l + 1;
    // For "07-04-03" the positions are 3 and 6. The month is the text before the first dash, and a
    // 1-based dash position is also the 0-based index of the character after it, so the result is
    // "04 Jul 03".
    const int month = StrToInt(std::string_view(date).substr(0, first > 0 ? first - 1 : 0));
    auto two_after = [&](std::size_t pos) {
      return pos < date.size() ? date.substr(pos, 2) : std::string();
    };
    date = two_after(first) + " " + std::string(MonthAbbrev(month)) + " " + two_after(last);
  }
  const std::size_t c1 = time.find(':');
  const std::size_t c2 = time.rfind(':');
  // Two different colons mean that seconds are present: "12:34:56" is cut to "12:34", and "12:34"
  // stays whole.
  if (c1 != std::string::npos && c1 != c2) time.resize(c2);
}

std::string NowStr(bool date) {
  // One reading serves all the fields, so they cannot straddle midnight or a change of minute.
  const LocalDateTime t = CurrentDateClock().Now();
  if (date) return TwoDigits(t.day) + "-" + TwoDigits(t.month) + "-" + std::to_string(t.year);
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

std::int32_t MsecSinceMidnight() {
  const LocalDateTime t = CurrentDateClock().Now();
  // The largest value, at 23:59:59.99, is 86399990, which fits in 32 bits.
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10;
}

std::int32_t TicksNow() {
  const std::int64_t seconds = CurrentDateClock().MonotonicMs() / 1000;
  return static_cast<std::int32_t>(seconds * 1675 / 92);
}

std::int32_t SecsToTicks(std::int32_t seconds) {
  // The product is formed in 64 bits and the fraction dropped: 60 seconds give 1092 ticks.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(seconds) * 1675 / 92);
}

void SetTimer(TimerRec& timer, std::int32_t ticks) {
  ticks = std::min(ticks, kTicksPerDay);
  timer.start = TicksNow();
  timer.expire = timer.start + ticks;
}

void SetTimerSecs(TimerRec& timer, std::int32_t seconds) { SetTimer(timer, SecsToTicks(seconds)); }

bool TimerExpired(const TimerRec& timer) {
  const std::int32_t now = TicksNow();
  // The comparison is strict, so a timer of 0 ticks expires only once the count has moved on.
  if (now > timer.expire) return true;
  // Kept from the time-of-day clock: a count below the start means it wrapped.
  if (now < timer.start) return now + kTicksPerDay > timer.expire;
  return false;
}

}  // namespace velmora
