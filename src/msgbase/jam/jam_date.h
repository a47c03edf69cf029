// JAM dates: seconds since 1 January 1970 00:00 counted from the local date and time
// (the stamp holds the wall clock, not UTC), and the texts the interface shows.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// "MM-DD-YY" and "HH:MM" (the hour padded with a blank) of a stamp.
std::string JamDateText(uint32_t stamp);
std::string JamTimeText(uint32_t stamp);
// The stamp of the texts "MM-DD-YY" and "HH:MM" (a YY below 80 is 20YY, else 19YY;
// seconds 0); fields that do not read as numbers count as 0 (month and day as 1).
uint32_t JamStampOf(const std::string& date_text, const std::string& time_text);
// The local wall clock now, as a stamp.
uint32_t JamStampNow();
// The current local date and time as "MM-DD-YY" and "HH:MM".
std::string JamNowDateText();
std::string JamNowTimeText();

}  // namespace velmora
