// The clocks of the program: local wall time (localtime_r), the DOS packed date and time
// made from it, and a monotonic millisecond count for timers that must not jump.
#pragma once

#include <cstdint>
#include <ctime>

namespace velmora {

struct LocalDateTime {
  int year = 1980;    // four digits
  int month = 1;      // 1-12
  int day = 1;        // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0; // 0-99
};

// The local date and time now, to the hundredth of a second.
LocalDateTime LocalNow();

// The local date and time of a Unix time.
LocalDateTime LocalTimeOf(std::time_t t);

// Milliseconds on CLOCK_MONOTONIC (from an arbitrary start; never goes back).
std::int64_t MonotonicMilliseconds();

// The DOS packed form: date in the high word (bits 15-9 year - 1980, 8-5 month, 4-0
// day), time in the low word (bits 15-11 hour, 10-5 minute, 4-0 seconds / 2). The year
// is held to 1980-2107, the range the form can carry.
std::uint32_t PackDosDateTime(const LocalDateTime& t);

// The fields of a packed value (hundredths 0); the fields are taken as they stand, so
// an out-of-range packed value gives out-of-range fields, as DOS does.
LocalDateTime UnpackDosDateTime(std::uint32_t packed);

// The packed local time of a file's modification time.
std::uint32_t DosFileTime(std::time_t modified);

}  // namespace velmora
