// Local time, DOS packing and the monotonic clock.
#include "platform/clock.h"

#include <algorithm>

namespace velmora {

// Clock readings become calendar fields here, and those fields are packed into or read from a
// 32-bit DOS value. LocalNow and DosFileTime both convert through LocalTimeOf, which returns the
// default 1980-01-01 00:00:00 when the conversion fails. No state is kept between calls.
LocalDateTime LocalTimeOf(std::time_t t) {
  struct tm tm {};
  LocalDateTime out;
  if (::localtime_r(&t, &tm) == nullptr) return out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = std::min(tm.tm_sec, 59);   // a leap second reads as :59
  return out;
}

LocalDateTime LocalNow() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  LocalDateTime out = LocalTimeOf(ts.tv_sec);
  // 987654321 ns gives 98.
  out.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return out;
}

std::int64_t MonotonicMilliseconds() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Fields other than the year are masked to their width, not checked. 13:45:31 packs as 13 * 2048 +
// 45 * 32 + 15 = 28079; the odd second is lost.
std::uint32_t PackDosDateTime(const LocalDateTime& t) {
  const auto year = static_cast<std::uint32_t>(std::clamp(t.year, 1980, 2107) - 1980);
  const std::uint32_t date = (year << 9) | ((static_cast<std::uint32_t>(t.month) & 0x0F) << 5) |
                             (static_cast<std::uint32_t>(t.day) & 0x1F);
  const std::uint32_t time = ((static_cast<std::uint32_t>(t.hour) & 0x1F) << 11) |
                             ((static_cast<std::uint32_t>(t.minute) & 0x3F) << 5) |
                             ((static_cast<std::uint32_t>(t.second) / 2) & 0x1F);
  return (date << 16) | time;
}

// The top field of each half needs no mask, as the shift leaves only its own bits. Seconds come
// back even, so 31 packed returns as 30.
LocalDateTime UnpackDosDateTime(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  const std::uint32_t time = packed & 0xFFFF;
  LocalDateTime t;
  t.year = static_cast<int>(date >> 9) + 1980;
  t.month = static_cast<int>((date >> 5) & 0x0F);
  t.day = static_cast<int>(date & 0x1F);
  t.hour = static_cast<int>(time >> 11);
  t.minute = static_cast<int>((time >> 5) & 0x3F);
  t.second = static_cast<int>(time & 0x1F) * 2;
  return t;
}

std::uint32_t DosFileTime(std::time_t modified) { return PackDosDateTime(LocalTimeOf(modified)); }

}  // namespace velmora
