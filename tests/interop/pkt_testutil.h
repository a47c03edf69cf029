// A small FTS-0001 type 2+ packet writer and decoder for the interoperability tests:
// packets we hand to a real tosser, and packets it exports that we check.
//
// Format-neutral: it knows packets only, nothing of any message base.
//
//   Packet p = MakePacket(PktAddr{2, 450, 10, 0}, PktAddr{2, 450, 1, 0});
//   p.messages.push_back(msg);
//   ASSERT_TRUE(WritePacketFile(dir + "/00000001.pkt", p));
//   Packet back;
//   std::string why;
//   ASSERT_TRUE(ReadPacketFile(path, &back, &why)) << why;
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::pkt {

struct PktAddr {
  uint16_t zone = 0, net = 0, node = 0, point = 0;
  std::string ToString() const;  // "2:450/10" or "2:450/10.5"
  bool operator==(const PktAddr&) const = default;
};

// The 58-byte packet header (FTS-0001 type 2 with the FSC-0039 2+ extension).
//
//   offset size  field
//      0     2   origNode
//      2     2   destNode
//      4     2   year
//      6     2   month (0-11)
//      8     2   day (1-31)
//     10     2   hour
//     12     2   minute
//     14     2   second
//     16     2   baud
//     18     2   packet type, 2
//     20     2   origNet (FFFFh when a point packet gives its net in auxNet)
//     22     2   destNet
//     24     1   product code, low byte
//     25     1   product revision, major
//     26     8   password, NUL-padded
//     34     2   origZone (QMail copy)
//     36     2   destZone (QMail copy)
//     38     2   auxNet
//     40     2   capability word validation copy, bytes swapped (0100h)
//     42     1   product code, high byte
//     43     1   product revision, minor
//     44     2   capability word (0001h: type 2+)
//     46     2   origZone
//     48     2   destZone
//     50     2   origPoint
//     52     2   destPoint
//     54     4   product data
//
// Each packed message: type 2 (2 bytes), origNode, destNode, origNet, destNet,
// attribute, cost (2 bytes each), DateTime (20 bytes, NUL-terminated), then toUserName
// (up to 36 bytes with its NUL), fromUserName (36), subject (72) and the text, each
// NUL-terminated. Two zero bytes end the packet.
inline constexpr size_t kPacketHeaderSize = 58;
inline constexpr size_t kMsgFixedSize = 34;  // type .. DateTime

struct PktMessage {
  uint16_t orig_net = 0, orig_node = 0, dest_net = 0, dest_node = 0;
  uint16_t attribute = 0, cost = 0;
  std::string date_time;  // e.g. "21 Dec 26  13:45:10" (at most 19 characters)
  std::string to, from, subject;
  std::string text;  // lines ended by CR; echomail starts with "AREA:TAG\r"

  // The text split at CR (LF skipped); a last line without CR is kept.
  std::vector<std::string> Lines() const;
  // The first line starting with `prefix` (kludges: "\x01MSGID: "), with the prefix
  // removed; empty when there is none.
  std::string LineAfter(std::string_view prefix) const;
  bool HasLine(std::string_view line) const;
};

struct Packet {
  PktAddr orig, dest;
  uint16_t year = 2026, month = 11, day = 21, hour = 13, minute = 45, second = 10;
  std::string password;
  std::vector<PktMessage> messages;
};

Packet MakePacket(PktAddr orig, PktAddr dest);

std::vector<uint8_t> EncodePacket(const Packet& p);
// Decodes a whole packet; false with a reason when any count or offset runs past the
// end or a message type is not 2.
[[nodiscard]] bool DecodePacket(std::span<const uint8_t> data, Packet* out,
                                std::string* error);

[[nodiscard]] bool WritePacketFile(const std::string& path, const Packet& p);
[[nodiscard]] bool ReadPacketFile(const std::string& path, Packet* out, std::string* error);

// Text helpers for building message bodies.
std::string Kludge(std::string_view body);  // "\x01" + body + "\r"
std::string Line(std::string_view text);    // text + "\r"

}  // namespace velmora::pkt
