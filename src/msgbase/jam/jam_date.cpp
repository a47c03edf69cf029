// Conversions between JAM stamps (local wall clock seconds since 1970) and texts.
#include "msgbase/jam/jam_date.h"

#include <cstdio>
#include <ctime>

#include "core/strutil.h"

namespace velmora {

namespace {

// Stamps already hold local wall clock time, so gmtime_r splits them as they are; localtime_r
// would apply the zone offset a second time.
std::tm BrokenDown(uint32_t stamp) {
  std::tm tm = {};
  const time_t t = static_cast<time_t>(stamp);
  gmtime_r(&t, &tm);
  return tm;
}

std::tm LocalNow() {
  std::tm tm = {};
  const time_t now = std::time(nullptr);
  localtime_r(&now, &tm);
  return tm;
}

std::string Format(const char* fmt, int a, int b, int c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

// Falls back when the text ends before both digits or they give no positive number; a literal "00"
// counts as a real zero.
int Field(const std::string& s, size_t pos, int fallback) {
  if (s.size() < pos + 2) return fallback;
  const int32_t v = StrToNum(s.substr(pos, 2));
  return v > 0 || s.substr(pos, 2) == "00" ? v : fallback;
}

}  // namespace

std::string JamDateText(uint32_t stamp) {
  const std::tm tm = BrokenDown(stamp);
  return Format("%02d-%02d-%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
}

std::string JamTimeText(uint32_t stamp) {
  const std::tm tm = BrokenDown(stamp);
  // The hour is padded with a blank, so five past nine gives " 9:05", while JamNowTimeText gives
  // "09:05".
  return Format("%2d:%02d", tm.tm_hour, tm.tm_min, 0);
}

uint32_t JamStampOf(const std::string& date_text, const std::string& time_text) {
  std::tm tm = {};
  tm.tm_mon = Field(date_text, 0, 1) - 1;
  tm.tm_mday = Field(date_text, 3, 1);
  const int yy = Field(date_text, 6, 0);
  // Two-digit years span 1980 to 2079: 79 becomes 2079 (tm_year 179), 80 becomes 1980 (tm_year
  // 80).
  tm.tm_year = (yy < 80 ? 2000 + yy : 1900 + yy) - 1900;
  tm.tm_hour = Field(time_text, 0, 0);
  tm.tm_min = Field(time_text, 3, 0);
  // timegm normalizes out-of-range fields, so month 13 rolls into January of the next year.
  const time_t t = timegm(&tm);
  return t < 0 ? 0 : static_cast<uint32_t>(t);
}

uint32_t JamStampNow() {
  std::tm tm = LocalNow();
  // Treating local fields as UTC yields the wall clock stamp that BrokenDown reverses.
  const time_t t = timegm(&tm);
  return t < 0 ? 0 : static_cast<uint32_t>(t);
}

std::string JamNowDateText() { return JamDateText(JamStampNow()); }

std::string JamNowTimeText() {
  const std::tm tm = LocalNow();
  return Format("%02d:%02d", tm.tm_hour, tm.tm_min, 0);
}

}  // namespace velmora
