// Reading the From line of a header block written as text (the clipboard copy and the
// text export): " From : " + name, the origin address, the date and the time.
//
//   FromLineFields f = ReadFromLine(" From : Ann Lee           2:5020/1042.12345  12 Jan 98  10:20");
//   // f.name "Ann Lee", f.address "2:5020/1042.12345", f.date "12 Jan 98", f.time "10:20"
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The fields of a From line; the date stays in display form ("12 Jan 98"), the time is
// "HH:MM" (seconds dropped, a one-digit hour given its 0). The address is the word as
// written: read it with ParseAddrInto, which keeps a five-digit point that StrToAddr drops.
struct FromLineFields {
  std::string name;
  std::string address;
  std::string date;
  std::string time;
};

// The line is read from its right end, so that a long name or a long point address
// shifts nothing: the time is the last word, the date the three words before it, the
// address the word before those, and the name all that stands between " From : " and
// the address. Only a line with too few words, or whose last word is no time (digits
// and ':'), is read by the fixed columns: name 9-44, address 45-60, date and time from
// column 61.
FromLineFields ReadFromLine(std::string_view line);

}  // namespace velmora
