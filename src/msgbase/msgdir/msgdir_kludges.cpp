// The address kludges of a *.MSG message (see msgdir_kludges.h).
#include "msgbase/msgdir/msgdir_kludges.h"

#include <cstdint>
#include <string>

namespace velmora::msgdir {

namespace {

// A decimal number of 1 to 5 digits that fits 16 bits, and nothing else.
bool ParseWord(std::string_view s, uint16_t* out) {
  // Five digits keep v at 99999 or less, so the sum cannot overflow before the 16-bit check below.
  if (s.empty() || s.size() > 5) return false;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  if (v > 0xFFFF) return false;
  *out = static_cast<uint16_t>(v);
  return true;
}

// zone:net/node, each part a number.
bool ParseZoneNetNode(std::string_view s, FidoAddr* a) {
  const size_t colon = s.find(':');
  const size_t slash = s.find('/');
  // The slash must come after the colon, or the length of the net part below would wrap around.
  // "2:5020/1042" splits into 2, 5020 and 1042; a node part such as "1042.3" fails on its dot.
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) return false;
  return ParseWord(s.substr(0, colon), &a->zone) &&
         ParseWord(s.substr(colon + 1, slash - colon - 1), &a->net) &&
         ParseWord(s.substr(slash + 1), &a->node);
}

// The blank-separated words after the tag; trailing blanks are no word.
std::string_view Word(std::string_view rest, size_t index) {
  size_t i = 0;
  for (size_t n = 0;; ++n) {
    while (i < rest.size() && rest[i] == ' ') ++i;
    const size_t start = i;
    while (i < rest.size() && rest[i] != ' ') ++i;
    // Past the last word, start reaches the end of the text and the result is empty. That ends the
    // loop for an index that is too high, and WordCount relies on it to stop.
    if (n == index || start == rest.size()) return rest.substr(start, i - start);
  }
}

size_t WordCount(std::string_view rest) {
  size_t n = 0;
  while (!Word(rest, n).empty()) ++n;
  return n;
}

void ApplyLine(std::string_view line, FidoAddr* orig, FidoAddr* dest) {
  auto tagged = [&](std::string_view tag, std::string_view* rest) {
    // The blank after the tag is required, so a longer word that merely begins with the tag does
    // not match, nor does a bare tag.
    if (line.substr(0, tag.size()) != tag || line.size() <= tag.size() || line[tag.size()] != ' ') {
      return false;
    }
    *rest = line.substr(tag.size() + 1);
    return true;
  };
  std::string_view rest;
  if (tagged("INTL", &rest) && WordCount(rest) == 2) {
    // Parsed into locals because a failed parse may already have filled some parts; the caller's
    // zones change only when both addresses are good and neither zone is 0.
    FidoAddr to, from;
    if (ParseZoneNetNode(Word(rest, 0), &to) && ParseZoneNetNode(Word(rest, 1), &from) &&
        to.zone != 0 && from.zone != 0) {
      dest->zone = to.zone;
      orig->zone = from.zone;
    }
  } else if (tagged("FMPT", &rest) && WordCount(rest) == 1) {
    (void)ParseWord(Word(rest, 0), &orig->point);
  } else if (tagged("TOPT", &rest) && WordCount(rest) == 1) {
    (void)ParseWord(Word(rest, 0), &dest->point);
  }
}

}  // namespace

// Lines are applied in text order, so a later valid line overrides an earlier one of the same tag.
void ApplyAddressKludges(std::string_view text, bool whole, FidoAddr* orig, FidoAddr* dest) {
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    text = text.substr(0, nul);  // a stored message ends at its NUL
    whole = true;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\r', pos);
    if (end == std::string_view::npos) {
      if (!whole) return;
      end = text.size();
    }
    // In text with CR LF endings the LF lands at the front of the next line, where it would hide
    // the 01h mark.
    std::string_view line = text.substr(pos, end - pos);
    while (!line.empty() && line.front() == '\n') line.remove_prefix(1);
    if (!line.empty() && line.front() == '\x01') ApplyLine(line.substr(1), orig, dest);
    pos = end + 1;
  }
}

}  // namespace velmora::msgdir
