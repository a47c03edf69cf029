// Dates, times and tick timers: the DOS packed form, Unix seconds (JAM), Julian day
// numbers, the date texts of message headers and templates, and simple timers. All
// times are local times; there is no time zone anywhere.
//
//   DateTimeRec r = UnixToDateTime(jam_seconds);        // an unsigned 32-bit JAM field
//   std::string d = FormatDateTime("DD NNN YY  ", r);   // "04 Jul 03  "
//   TimerRec t; SetTimerSecs(t, 10); ... if (TimerExpired(t)) ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace velmora {

// DOS packed date and time: date in the high word (bits 15-9 year - 1980, 8-5 month,
// 4-0 day), time in the low word (15-11 hour, 10-5 minute, 4-0 seconds / 2).
using PackedDateTime = std::uint32_t;

struct DateTimeRec {
  std::int32_t year = 0;   // four digits
  std::int32_t month = 0;  // 1-12
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::int32_t min = 0;
  std::int32_t sec = 0;
  bool operator==(const DateTimeRec&) const = default;
};

// 1675/92 ticks per second, the PC's 18.2 Hz clock; one day of ticks.
inline constexpr std::int32_t kTicksPerDay = 0x1800B0;

struct TimerRec {
  std::int32_t start = 0;
  std::int32_t expire = 0;
};

// Where "now" comes from: local wall time and a monotonic millisecond count. Tests put
// a clock of their own in place with ScopedDateClock.
class DateClock {
 public:
  virtual ~DateClock() = default;
  virtual LocalDateTime Now() = 0;
  virtual std::int64_t MonotonicMs() = 0;
};
DateClock& SystemDateClock();
DateClock& CurrentDateClock();
class ScopedDateClock {
 public:
  explicit ScopedDateClock(DateClock& clock);
  ~ScopedDateClock();
  ScopedDateClock(const ScopedDateClock&) = delete;
  ScopedDateClock& operator=(const ScopedDateClock&) = delete;

 private:
  DateClock* previous_;
};

// Julian day numbers (2440588 is 1 January 1970); only year, month and day are used.
std::int32_t EncodeJulianDay(const DateTimeRec& r);
DateTimeRec DecodeJulianDay(std::int32_t day_number);   // time fields 0

// Unix seconds. Computed in 64 bits, so a JAM time (unsigned 32-bit) after 2038 works;
// pass such a field as its unsigned value. A time at or below 0 shows 01:00:00 on its
// day, as stored headers have always shown it.
DateTimeRec UnixToDateTime(std::int64_t seconds);
std::int64_t DateTimeToUnix(const DateTimeRec& r);

PackedDateTime PackDateTime(const DateTimeRec& r);
DateTimeRec UnpackDateTime(PackedDateTime packed);
std::int64_t PackedToUnix(PackedDateTime packed);
PackedDateTime GetPackedNow();

// "MM-DD-YY" and "HH:MM:SS" of a packed value.
std::string PackedDateStr(PackedDateTime packed);
std::string PackedTimeStr(PackedDateTime packed);

// "Jan" to "Dec" for 1 to 12, "???" otherwise.
std::string_view MonthAbbrev(int month);

// The picture with its first DD, YY (or YYYY), MM, HH, SS, II (minutes) and NNN (month
// name) replaced; tokens are found without regard to case, HH is padded with a blank.
std::string FormatDateTime(std::string_view picture, const DateTimeRec& r);
// "MM-DD-YY" becomes "DD Mon YY"; "HH:MM:SS" becomes "HH:MM". Nothing changes when the
// date is empty.
void FormatMsgDate(std::string& date, std::string& time);
// Today as D-M-YYYY with day and month of two digits (true), or now as HH:MM:SS.
std::string NowStr(bool date);

std::int32_t MsecSinceMidnight();
// Whole seconds of the monotonic clock, in ticks; it never wraps at midnight.
std::int32_t TicksNow();
std::int32_t SecsToTicks(std::int32_t seconds);
// Starts a timer of at most one day.
void SetTimer(TimerRec& timer, std::int32_t ticks);
void SetTimerSecs(TimerRec& timer, std::int32_t seconds);
bool TimerExpired(const TimerRec& timer);

}  // namespace velmora
