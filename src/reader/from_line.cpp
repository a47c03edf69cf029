// The From line of a header block written as text, read from its right end.
#include "reader/from_line.h"

#include <vector>

#include "core/strutil.h"

namespace velmora {

namespace {

// Columns of the fixed layout, counted from 0.
constexpr size_t kNameFrom = 8, kNameLen = 36;
constexpr size_t kAddrFrom = 44, kAddrLen = 16;
constexpr size_t kDateFrom = 60, kDateLen = 30;
// Address, three date words and the time.
constexpr size_t kRightWords = 5;

struct Word {
  size_t from;
  size_t end;
};

std::vector<Word> Words(std::string_view text) {
  std::vector<Word> words;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    words.push_back({i, end});
    i = end;
  }
  return words;
}

std::string Cut(std::string_view line, size_t from, size_t len) {
  if (from >= line.size()) return {};
  return TrimRightBlanks(line.substr(from, len));
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// "10:20:30" loses its seconds; "8:30" becomes "08:30".
std::string NormalTime(std::string time) {
  if (size_t first = time.find(':'), last = time.rfind(':'); first != last) time.erase(last);
  if (time.find(':') == 1) time.insert(0, 1, '0');
  return time;
}

// The date and time text of the fixed layout: the time runs from after the last blank
// before the first ':', the date is what stands before it.
void SplitDateTime(const std::string& text, FromLineFields& f) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) {
    f.date = Trim(text);
    return;
  }
  size_t blank = text.rfind(' ', colon);
  f.time = NormalTime(Trim(blank == std::string::npos ? text : text.substr(blank + 1)));
  f.date = blank == std::string::npos ? std::string() : Trim(text.substr(0, blank));
}

FromLineFields ReadFixedColumns(std::string_view line) {
  FromLineFields f;
  f.name = Cut(line, kNameFrom, kNameLen);
  f.address = WithoutBlanks(Cut(line, kAddrFrom, kAddrLen));
  SplitDateTime(Cut(line, kDateFrom, kDateLen), f);
  return f;
}

// Digits and at least one ':' ("10:20", "8:30", "10:20:30").
bool IsTimeWord(std::string_view word) {
  if (word.find(':') == std::string_view::npos) return false;
  for (char c : word)
    if (c != ':' && (c < '0' || c > '9')) return false;
  return true;
}

}  // namespace

FromLineFields ReadFromLine(std::string_view line) {
  if (line.size() <= kNameFrom) return ReadFixedColumns(line);
  const std::string_view rest = line.substr(kNameFrom);
  const std::vector<Word> words = Words(rest);
  auto text = [&](const Word& w) { return rest.substr(w.from, w.end - w.from); };
  if (words.size() < kRightWords || !IsTimeWord(text(words.back()))) return ReadFixedColumns(line);
  const size_t n = words.size();
  FromLineFields f;
  f.time = NormalTime(std::string(text(words[n - 1])));
  f.date = std::string(text(words[n - 4])) + ' ' + std::string(text(words[n - 3])) + ' ' +
           std::string(text(words[n - 2]));
  f.address = std::string(text(words[n - 5]));
  f.name = TrimRightBlanks(rest.substr(0, words[n - 5].from));
  return f;
}

}  // namespace velmora
