// DateTime text of the *.MSG header: the four forms read, the one form written.
#include "msgbase/msgdir/msgdir_date.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "core/strutil.h"
#include "msgbase/msgdir/msgdir_format.h"

namespace velmora::msgdir {
namespace {

// An entry's index plus one is its month number. MonthDigits searches the table when a field is
// read, and DateFieldText indexes it when one is written.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Month number of a three-letter name, compared without regard to case, as two digits;
// "00" when it is none of Jan to Dec.
std::string MonthDigits(std::string_view name) {
  for (size_t m = 0; m < kMonths.size(); ++m) {
    bool same = name.size() == 3;
    for (size_t i = 0; same && i < 3; ++i) {
      // toupper is undefined for negative values, and header bytes above 127 may be negative as
      // plain char, hence the casts.
      same = std::toupper(static_cast<unsigned char>(name[i])) ==
             std::toupper(static_cast<unsigned char>(kMonths[m][i]));
    }
    if (same) {
      return std::string{static_cast<char>('0' + (m + 1) / 10),
                         static_cast<char>('0' + (m + 1) % 10)};
    }
  }
  return "00";
}

// Returns exactly n characters, cut or filled with blanks, so callers can take substrings at fixed
// positions without substr throwing on short input.
std::string Padded(std::string_view s, size_t n) {
  std::string out(s.substr(0, std::min(s.size(), n)));
  out.resize(n, ' ');
  return out;
}

}  // namespace

bool ParseMsgDate(std::string_view date_time, std::string* date, std::string* time) {
  const void* nul = std::memchr(date_time.data(), 0, date_time.size());
  if (nul) date_time = date_time.substr(0, static_cast<const char*>(nul) - date_time.data());
  const std::string s = Padded(date_time, kDateTimeSize);
  // The forms are described with positions counted from 1.
  auto at = [&](size_t pos) { return s[pos - 1]; };
  auto sub = [&](size_t pos, size_t len) { return s.substr(pos - 1, len); };
  std::string d, t;
  // Only the separator picks the form; digits are not checked. A weekday has a letter in position
  // 3, so it falls through to the test of position 4.
  if (at(3) == ' ') {
    t = sub(at(11) == ' ' ? 12 : 11, 5);
    d = MonthDigits(sub(4, 3)) + "-" + sub(1, 2) + "-" + sub(8, 2);
  } else if (at(4) == ' ') {
    t = sub(15, 5);
    d = MonthDigits(sub(8, 3)) + "-" + sub(5, 2) + "-" + sub(12, 2);
  } else if (at(3) == '-') {
    t = sub(12, 5);
    // Day and month swap places, each taking its dash along: "21-12-2026" gives "12-" + "21-" +
    // "26".
    d = sub(4, 3) + sub(1, 3) + sub(9, 2);
  } else {
    return false;
  }
  // A day padded with a blank, as in "Mon  1 Jan 90 09:05", turns from "01- 1-90" into "01-01-90".
  std::replace(d.begin(), d.end(), ' ', '0');
  std::replace(t.begin(), t.end(), ' ', '0');
  if (d.size() != 8 || t.size() != 5) return false;
  *date = d;
  *time = t;
  return true;
}

std::string DateFieldText(std::string_view mm_dd_yy) {
  const std::string s = Padded(mm_dd_yy, 8);
  int month = StrToNum(s.substr(0, 2));
  // The range test must come before the lookup, since month 0 or 13 would index outside the table.
  std::string name = month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
  return s.substr(3, 2) + " " + name + " " + s.substr(6, 2) + "  ";
}

std::string TimeFieldText(std::string_view hh_mm) {
  // The cut keeps seconds already present: "13:45:10" grows to "13:45:10:00" and is cut back to
  // "13:45:10".
  return (std::string(hh_mm) + ":00").substr(0, 8);
}

ComposedDateTime DecodeComposeDate(std::string_view mm_dd_yy, std::string_view hh_mm) {
  const std::string d = Padded(mm_dd_yy, 8);
  const std::string t = Padded(hh_mm, 5);
  ComposedDateTime r;
  int yy = StrToNum(d.substr(6, 2));
  // The window turns at 80: 79 becomes 2079, 80 becomes 1980.
  r.year = yy < 80 ? 2000 + yy : 1900 + yy;
  r.month = StrToNum(d.substr(0, 2));
  r.day = StrToNum(d.substr(3, 2));
  r.hour = StrToNum(t.substr(0, 2));
  r.minute = StrToNum(t.substr(3, 2));
  return r;
}

}  // namespace velmora::msgdir
