// CP866 case rules; see cp866.h.
#include "tv/base/cp866.h"

#include <algorithm>

namespace velmora {
namespace {

// Recases CP866 text byte by byte through code ranges and finds the word at a column. The copying
// string forms run the in-place ones on a copy, and WordAt cuts out the range WordRangeAt finds.
// Codes are tested as unsigned bytes, since a signed char would make 80h-FFh negative and miss the
// ranges.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace

char UpCaseChar(char c) {
  unsigned char b = Byte(c);
  if ((b >= 0x61 && b <= 0x7A) || (b >= 0xA0 && b <= 0xAF)) return static_cast<char>(b - 0x20);
  // This block lies 50h above its capitals, not 20h: E0h becomes 90h.
  if (b >= 0xE0 && b <= 0xEF) return static_cast<char>(b - 0x50);
  return c;
}

char LoCaseChar(char c) {
  unsigned char b = Byte(c);
  if ((b >= 0x41 && b <= 0x5A) || (b >= 0x80 && b <= 0x8F)) return static_cast<char>(b + 0x20);
  if (b >= 0x90 && b <= 0x9F) return static_cast<char>(b + 0x50);
  return c;
}

char LoCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

void UpStrInPlace(std::string& s) {
  for (char& c : s) c = UpCaseChar(c);
}

void LoStrInPlace(std::string& s) {
  for (char& c : s) c = LoCaseChar(c);
}

std::string UpStr(std::string_view s) {
  std::string r(s);
  UpStrInPlace(r);
  return r;
}

std::string LoStr(std::string_view s) {
  std::string r(s);
  LoStrInPlace(r);
  return r;
}

bool IsCyrillic(char c) {
  unsigned char b = Byte(c);
  return (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF);
}

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         IsCyrillic(c);
}

std::pair<size_t, size_t> WordRangeAt(std::string_view s, size_t i) {
  if (i >= s.size()) return {i, i};
  size_t begin = i;
  if (IsWordChar(s[i])) {
    while (begin > 0 && IsWordChar(s[begin - 1])) --begin;
  } else {
    // For "ab cd" and index 2, begin is 3 and the scan below ends at 5: "cd".
    begin = i + 1;
  }
  size_t end = i + 1;
  while (end < s.size() && IsWordChar(s[end])) ++end;
  return {begin, std::max(begin, end)};
}

std::string WordAt(std::string_view s, size_t i) {
  const auto [begin, end] = WordRangeAt(s, i);
  // An index past the end returns as {i, i}; substr throws when its start exceeds the size, hence
  // the clamp.
  return std::string(s.substr(std::min(begin, s.size()), end - begin));
}

}  // namespace velmora
