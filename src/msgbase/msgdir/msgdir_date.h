// The DateTime text of a *.MSG header: reading it in the four forms that tossers and
// editors write, and writing it from the "MM-DD-YY" and "HH:MM" texts of the interface.
//
//   std::string date, time;
//   if (!ParseMsgDate("21 Dec 26  13:45:10", &date, &time)) { date = kBadDate; ... }
//   // date == "12-21-26", time == "13:45"
#pragma once

#include <string>
#include <string_view>

namespace velmora::msgdir {

// What a header shows when its DateTime fits none of the forms.
inline constexpr char kUnparsedDate[] = "09-06-89";
inline constexpr char kUnparsedTime[] = "19:76";

// Reads a DateTime field (up to its first NUL, at most 20 characters) into "MM-DD-YY"
// and "HH:MM". Forms:
//   "21 Dec 26  13:45:10"   day Mon yy, two blanks, time
//   "21 Dec 26 13:45:10"    day Mon yy, one blank, time
//   "Mon  1 Jan 90 09:05"   weekday day Mon yy time
//   "21-12-2026 13:45"      dd-mm-yyyy time
// Blanks in the result become '0'; an unknown month name gives month 00. False when no
// form matches (date and time are then left as they were).
[[nodiscard]] bool ParseMsgDate(std::string_view date_time, std::string* date,
                                std::string* time);

// The first 11 characters written into DateTime for a date "MM-DD-YY": "DD Mon YY  ";
// a month number outside 1..12 is written as "???".
std::string DateFieldText(std::string_view mm_dd_yy);
// The 8 characters written from offset 11 of DateTime for a time "HH:MM": "HH:MM:00".
std::string TimeFieldText(std::string_view hh_mm);

// The calendar values of a composed date and time (year 80..99 is 19xx, below is 20xx).
struct ComposedDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
ComposedDateTime DecodeComposeDate(std::string_view mm_dd_yy, std::string_view hh_mm);

}  // namespace velmora::msgdir
