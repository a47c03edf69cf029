// The twit lists, velmora.twt and the match of a header.
#include "reader/twit_filter.h"

#include <fstream>

#include "core/mask.h"
#include "core/run_dirs.h"
#include "core/strutil.h"
#include "tv/base/cp866.h"

namespace velmora {

namespace {

// Keeps three sets of upper-cased masks in one process-wide object and tests message headers
// against them. LoadTwitFile empties the sets and refills them through AddTwitLine, and IsTwit
// upper-cases the header fields before matching, so case does not count. AppendTwitEntry adds to
// the file first and to the shared sets only once that has worked.
constexpr size_t kTwitLineMax = 255;

std::string Trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return std::string();
  size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

std::set<std::string>& ListOf(TwitLists& lists, TwitKind kind) {
  switch (kind) {
    case TwitKind::kName: return lists.names;
    case TwitKind::kTo: return lists.tos;
    default: return lists.subjs;
  }
}

// The trailing blank is part of the keyword: AddTwitLine splits the line there.
const char* KeywordOf(TwitKind kind) {
  switch (kind) {
    case TwitKind::kName: return "TwitName ";
    case TwitKind::kTo: return "TwitTo ";
    default: return "TwitSubj ";
  }
}

}  // namespace

TwitLists& Twits() {
  static TwitLists lists;
  return lists;
}

std::string TwitFileName() { return HomeDir + "velmora.twt"; }

// Splits at the first blank, so "TwitName John Doe" puts "JOHN DOE" in names. A line that starts
// with a blank has an empty keyword and is ignored.
void AddTwitLine(std::string_view line, TwitLists& lists) {
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return;
  const std::string key = UpStr(line.substr(0, blank));
  const std::string value = UpStr(Trimmed(line.substr(blank + 1)));
  if (value.empty()) return;
  if (key == "TWITNAME") {
    lists.names.insert(value);
  } else if (key == "TWITTO") {
    lists.tos.insert(value);
  } else if (key == "TWITSUBJ") {
    lists.subjs.insert(value);
  }
}

void LoadTwitFile(const std::string& path) {
  TwitLists& lists = Twits();
  // Also resets the on flag, so a missing file leaves the filter off.
  lists = TwitLists{};
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (in && std::getline(in, line)) {
    // The file is opened in binary mode, so the CR of a CR LF ending is removed here, before the
    // length limit is applied.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    AddTwitLine(std::string_view(line).substr(0, kTwitLineMax), lists);
  }
  lists.on = !lists.names.empty() || !lists.tos.empty() || !lists.subjs.empty();
}

// Each value is a mask, so the whole set is tried instead of a lookup by key.
bool MatchTwitEntry(std::string_view text, const std::set<std::string>& list) {
  for (const std::string& value : list)
    if (MatchMaskList(value, text)) return true;
  return false;
}

// Does not look at the on flag; callers test TwitFilterOn themselves. The names set is matched
// against both the sender's name and the origin address.
bool IsTwit(const MsgHeaderInfo& h) {
  const TwitLists& t = Twits();
  return MatchTwitEntry(UpStr(h.FromName), t.names) ||
         MatchTwitEntry(UpStr(AddrToStr(h.OrigAddr)), t.names) ||
         MatchTwitEntry(UpStr(h.ToName), t.tos) || MatchTwitEntry(UpStr(h.Subject), t.subjs);
}

std::string SafeTwitValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (static_cast<unsigned char>(c) < 0x20) continue;
    // "Sale; now, cheap" becomes "Sale* now* cheap", which still matches the original subject.
    out += (c == ',' || c == ';') ? '*' : c;
  }
  if (out.find_first_not_of("* ") == std::string::npos) return std::string();
  return out;
}

bool AppendTwitEntry(const std::string& path, TwitKind kind, std::string_view value) {
  const std::string safe = SafeTwitValue(value);
  if (safe.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << KeywordOf(kind) << safe << "\n";
  // Closing flushes the buffer, so a late write error shows in the test that follows.
  out.close();
  if (!out) return false;
  ListOf(Twits(), kind).insert(UpStr(Trimmed(safe)));
  Twits().on = true;
  return true;
}

}  // namespace velmora
