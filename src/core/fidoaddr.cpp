// FidoNet address parsing and formatting; see fidoaddr.h.
#include "core/fidoaddr.h"

#include "core/strutil.h"
#include "tv/base/cp866.h"

namespace velmora {
namespace {

// An address part: a whole number from 0 to 65535 (leading blanks allowed).
bool ReadPart(std::string_view s, uint16_t& out) {
  int64_t v;
  bool ok = ReadNumber(s, 0, 65535, v);
  out = static_cast<uint16_t>(v);
  return ok;
}

bool Has(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Reads the point after the first '.' of S and cuts S before it. A point text longer
// than four characters, or malformed, gives point 0 without failing the address.
uint16_t TakePoint(std::string_view& s) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) return 0;
  std::string text = Trim(s.substr(dot + 1));
  s = s.substr(0, dot);
  uint16_t point = 0;
  if (text.size() <= 4 && !ReadPart(text, point)) point = 0;
  return point;
}

}  // namespace

std::string AddrToStr3D(const FidoAddr& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

std::string AddrToStr(const FidoAddr& a) {
  std::string s = AddrToStr3D(a);
  if (a.point != 0) {
    s += '.';
    s += std::to_string(a.point);
  }
  return s;
}

bool StrToAddr(std::string_view text, const FidoAddr& def, FidoAddr& a) {
  std::string upper = UpStr(text.substr(0, text.find(' ')));
  std::string_view s(upper);
  s = s.substr(0, s.find('@'));
  bool ok = true;

  size_t colon = s.find(':');
  bool zone_given = colon != std::string_view::npos;
  a.zone = def.zone;
  if (zone_given) {
    ok &= ReadPart(s.substr(0, colon), a.zone);
    s = s.substr(colon + 1);
  }

  size_t slash = s.find('/');
  if (slash != std::string_view::npos && slash >= 1) {
    ok &= ReadPart(s.substr(0, slash), a.net);
    s = s.substr(slash + 1);
  } else {
    a.net = def.net;
    // "2:100" names node 100 of net 100: the same text is read again as the node below.
    if (!Has(s, '.') && zone_given && !ReadPart(s, a.net)) a.net = 0;
    if (!s.empty() && s[0] == '/') s = s.substr(1);
  }

  a.point = TakePoint(s);
  std::string node = Trim(s);
  if (node.empty()) a.node = def.node;
  else ok &= ReadPart(node, a.node);
  return ok;
}

bool ParseFullAddress(std::string_view text, const FidoAddr& def, FidoAddr& out) {
  FidoAddr a;
  if (!StrToAddr(text, def, a)) return false;
  // The point text as StrToAddr takes it: before the first blank and the '@', after the
  // first '.'; only the five-digit case it reads as 0 is read again.
  std::string_view s = text.substr(0, text.find(' '));
  s = s.substr(0, s.find('@'));
  const size_t dot = s.find('.');
  if (dot != std::string_view::npos) {
    const std::string point = Trim(s.substr(dot + 1));
    uint16_t whole = 0;
    if (point.size() == 5 && point.find_first_not_of("0123456789") == std::string::npos &&
        ReadPart(point, whole)) {
      a.point = whole;
    }
  }
  out = a;
  return true;
}

void ParseAddrInto(std::string_view s, FidoAddr& a) {
  if (s.empty()) return;
  if (s[0] == '/') s = s.substr(1);
  s = s.substr(0, s.find('@'));
  bool colon = Has(s, ':');
  bool slash = Has(s, '/');
  if (!colon && !slash) {
    if (!s.empty() && s[0] == '.') {
      StrToWord(s.substr(1), a.point);
      return;
    }
    StrToWord(ExtractWord(".", s, 1), a.node);
    StrToWord(ExtractWord(".", s, 2), a.point);
  } else if (!colon) {
    StrToWord(ExtractWord("/", s, 1), a.net);
    StrToWord(ExtractWord("./", s, 2), a.node);
    StrToWord(ExtractWord("./", s, 3), a.point);
  } else if (slash) {
    StrToWord(ExtractWord(":/.", s, 1), a.zone);
    StrToWord(ExtractWord(":/.", s, 2), a.net);
    StrToWord(ExtractWord(":/.", s, 3), a.node);
    StrToWord(ExtractWord(":/.", s, 4), a.point);
  }
}

void ParseAddrKludge(std::string_view line, FidoAddr& orig, FidoAddr& dest) {
  auto starts = [&](std::string_view tag) { return line.substr(0, tag.size()) == tag; };
  if (starts("\x01MSGID:")) {
    // A MSGID that does not start with an address (a digit in the 9th place) marks the
    // origin as coming from outside FidoNet: zone 10.
    if (line.size() > 8 && line[8] >= '0' && line[8] <= '9')
      ParseAddrInto(ExtractWord(" ", line, 2), orig);
    else
      orig.zone = 10;
  }
  if (starts("\x01INTL")) {
    uint16_t orig_point = orig.point;
    uint16_t dest_point = dest.point;
    ParseAddrInto(ExtractWord(" ", line, 3), orig);
    ParseAddrInto(ExtractWord(" ", line, 2), dest);
    orig.point = orig_point;
    dest.point = dest_point;
  }
  if (starts("\x01" "FMPT")) StrToWord(ExtractWord(" ", line, 2), orig.point);
  if (starts("\x01TOPT")) StrToWord(ExtractWord(" ", line, 2), dest.point);
}

}  // namespace velmora
