// FidoNet 4D addresses: the record, its two text forms, the parser for what the user
// types or the configuration holds (a default fills the parts left out), its variant that
// keeps a five-digit point, the partial parser for control lines, and the reading of
// MSGID, INTL, FMPT and TOPT lines.
//
//   FidoAddr a;
//   if (StrToAddr("1.5", FidoAddr{2, 100, 10, 0}, a)) AddrToStr(a);  // "2:100/1.5"
//   if (ParseFullAddress("2:5020/1042.12345", FidoAddr{}, a)) a.point;  // 12345
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/base/byteorder.h"

namespace velmora {

// Zone, Net, Node, Point; Point 0 is the node itself. Stored as four little-endian
// 16-bit words in this order (8 bytes) wherever a record holds an address.
struct FidoAddr {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;

  friend bool operator==(const FidoAddr&, const FidoAddr&) = default;
};

inline constexpr size_t kFidoAddrSize = 8;

inline FidoAddr ReadFidoAddr(ByteReader& r) {
  FidoAddr a;
  a.zone = r.U16();
  a.net = r.U16();
  a.node = r.U16();
  a.point = r.U16();
  return a;
}

inline void WriteFidoAddr(ByteWriter& w, const FidoAddr& a) {
  w.U16(a.zone);
  w.U16(a.net);
  w.U16(a.node);
  w.U16(a.point);
}

// zone:net/node, then "." and the point when the point is not 0.
std::string AddrToStr(const FidoAddr& a);
// zone:net/node; the point is never shown.
std::string AddrToStr3D(const FidoAddr& a);

// Parses a full or partial address against Default (its zone, net and node fill what
// the text leaves out). False when a given zone, net or node is malformed; a part above
// 65535 is malformed.
[[nodiscard]] bool StrToAddr(std::string_view s, const FidoAddr& def, FidoAddr& a);

// StrToAddr that keeps a point of five digits (up to 65535) whole, where StrToAddr reads
// it as 0: for an address that must stay the address it names, such as one stored in a
// message, an own address or a destination ("2:5020/1042.12345" is a point, not its boss
// node). On false `out` is left as it was.
[[nodiscard]] bool ParseFullAddress(std::string_view text, const FidoAddr& def, FidoAddr& out);

// Changes only the parts that the text gives (the form found in control lines).
void ParseAddrInto(std::string_view s, FidoAddr& a);

// Takes the addresses of one control line (01h MSGID:, INTL, FMPT, TOPT). Run on every
// control line of a message in turn: INTL gives zone, net and node, FMPT and TOPT the
// points, whatever their order.
void ParseAddrKludge(std::string_view line, FidoAddr& orig, FidoAddr& dest);

}  // namespace velmora
