// FTS-0001 type 2+ packets for the interoperability tests.
#include "interop/pkt_testutil.h"

#include <fstream>
#include <iterator>

#include "tv/base/byteorder.h"

namespace velmora::pkt {
namespace {

constexpr uint16_t kPacketType = 2;
constexpr uint16_t kMessageType = 2;
constexpr uint16_t kCapability2Plus = 0x0001;
constexpr size_t kPasswordSize = 8;
// These three sizes count the NUL: "21 Dec 26  13:45:10" is 19 characters and fills the 20-byte
// date field.
constexpr size_t kDateTimeSize = 20;
constexpr size_t kNameLimit = 36;
constexpr size_t kSubjectLimit = 72;

// A NUL-terminated text of at most `limit` bytes including the NUL.
bool ReadVarString(ByteReader& r, size_t limit, std::string* out) {
  out->clear();
  for (size_t i = 0; i < limit; ++i) {
    uint8_t c = r.U8();
    // Test the reader before the byte, or a read past the end could pass for the closing NUL.
    if (!r.ok()) return false;
    if (c == 0) return true;
    out->push_back(static_cast<char>(c));
  }
  // The limit was used up without a NUL; out keeps the bytes read so far.
  return false;
}

void WriteVarString(ByteWriter& w, std::string_view s, size_t limit) {
  // One byte is kept for the NUL: a 40-character name under limit 36 is cut to 35, the longest
  // ReadVarString accepts. A limit of 0 would wrap and cut nothing.
  w.Bytes(s.substr(0, std::min(s.size(), limit - 1)));
  w.U8(0);
}

// Starts after the message type word, which DecodePacket has already consumed. On failure the
// message stays partly filled.
bool DecodeMessage(ByteReader& r, PktMessage* m, std::string* error) {
  m->orig_node = r.U16();
  m->dest_node = r.U16();
  m->orig_net = r.U16();
  m->dest_net = r.U16();
  m->attribute = r.U16();
  m->cost = r.U16();
  m->date_time = r.CString(kDateTimeSize);
  if (!r.ok()) return (*error = "message header cut short", false);
  // The recipient is stored before the sender, and EncodePacket writes them in the same order.
  if (!ReadVarString(r, kNameLimit, &m->to) || !ReadVarString(r, kNameLimit, &m->from) ||
      !ReadVarString(r, kSubjectLimit, &m->subject)) {
    return (*error = "name or subject without NUL within its limit", false);
  }
  m->text.clear();
  for (;;) {
    uint8_t c = r.U8();
    if (!r.ok()) return (*error = "message text without its NUL", false);
    if (c == 0) return true;
    m->text.push_back(static_cast<char>(c));
  }
}

}  // namespace

std::string PktAddr::ToString() const {
  std::string s = std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
  if (point != 0) s += "." + std::to_string(point);
  return s;
}

// Splits at CR and drops LF. "a\r\rb" gives "a", "" and "b": empty lines count, and so does a last
// line without CR. Byte 8Dh stays as text.
std::vector<std::string> PktMessage::Lines() const {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\r') {
      lines.push_back(cur);
      cur.clear();
    } else if (c != '\n') {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// The first matching line wins. An empty result means either no such line or nothing after the
// prefix.
std::string PktMessage::LineAfter(std::string_view prefix) const {
  for (const std::string& l : Lines()) {
    if (l.starts_with(prefix)) return l.substr(prefix.size());
  }
  return {};
}

bool PktMessage::HasLine(std::string_view line) const {
  for (const std::string& l : Lines()) {
    if (l == line) return true;
  }
  return false;
}

Packet MakePacket(PktAddr orig, PktAddr dest) {
  Packet p;
  p.orig = orig;
  p.dest = dest;
  return p;
}

// Fields go out in the exact order DecodePacket reads them, so change both together. The header
// takes 58 bytes, with the type at offset 18, the capability word at 44 and the origin point at
// 50.
std::vector<uint8_t> EncodePacket(const Packet& p) {
  ByteWriter w;
  w.U16(p.orig.node);
  w.U16(p.dest.node);
  w.U16(p.year);
  w.U16(p.month);
  w.U16(p.day);
  w.U16(p.hour);
  w.U16(p.minute);
  w.U16(p.second);
  w.U16(0);  // baud
  w.U16(kPacketType);
  w.U16(p.orig.net);
  w.U16(p.dest.net);
  w.U8(0xFE);  // product code: none registered
  w.U8(0);
  w.Fixed(p.password, kPasswordSize);
  w.U16(p.orig.zone);
  w.U16(p.dest.zone);
  w.U16(0);  // auxNet: the net is in origNet
  // A byte-swapped copy, 0100h for 0001h. DecodePacket skips it and reads the plain word below.
  w.U16(static_cast<uint16_t>(kCapability2Plus << 8));
  w.U8(0);
  w.U8(0);
  w.U16(kCapability2Plus);
  // The zones are written a second time, and this is the pair DecodePacket uses.
  w.U16(p.orig.zone);
  w.U16(p.dest.zone);
  w.U16(p.orig.point);
  w.U16(p.dest.point);
  w.U32(0);
  for (const PktMessage& m : p.messages) {
    w.U16(kMessageType);
    w.U16(m.orig_node);
    w.U16(m.dest_node);
    w.U16(m.orig_net);
    w.U16(m.dest_net);
    w.U16(m.attribute);
    w.U16(m.cost);
    w.Fixed(m.date_time.substr(0, std::min<size_t>(m.date_time.size(), kDateTimeSize - 1)),
            kDateTimeSize);
    WriteVarString(w, m.to, kNameLimit);
    WriteVarString(w, m.from, kNameLimit);
    WriteVarString(w, m.subject, kSubjectLimit);
    // The text must hold no NUL, since the decoder ends the message at the first one and takes the
    // next bytes for a message type.
    w.Bytes(m.text);
    w.U8(0);
  }
  // A zero where a message type would stand closes the packet, even one without messages.
  w.U16(0);
  return w.Take();
}

bool DecodePacket(std::span<const uint8_t> data, Packet* out, std::string* error) {
  *out = Packet{};
  ByteReader r(data);
  out->orig.node = r.U16();
  out->dest.node = r.U16();
  out->year = r.U16();
  out->month = r.U16();
  out->day = r.U16();
  out->hour = r.U16();
  out->minute = r.U16();
  out->second = r.U16();
  r.Skip(2);
  uint16_t type = r.U16();
  out->orig.net = r.U16();
  out->dest.net = r.U16();
  r.Skip(2);
  out->password = r.CString(kPasswordSize);
  r.Skip(4);  // QMail zones
  uint16_t aux_net = r.U16();
  r.Skip(4);
  uint16_t capability = r.U16();
  out->orig.zone = r.U16();
  out->dest.zone = r.U16();
  out->orig.point = r.U16();
  out->dest.point = r.U16();
  r.Skip(4);
  // One check covers all the header reads above, and it precedes the type test so that a short
  // header is reported as such.
  if (!r.ok()) return (*error = "packet header cut short", false);
  if (type != kPacketType) return (*error = "packet type is not 2", false);
  // An origin net of FFFFh means the real net is in auxNet: FFFFh with auxNet 450 decodes as net
  // 450.
  if ((capability & kCapability2Plus) && out->orig.net == 0xFFFF) out->orig.net = aux_net;
  for (;;) {
    uint16_t msg_type = r.U16();
    if (!r.ok()) return (*error = "packet without its closing zero", false);
    if (msg_type == 0) return true;
    if (msg_type != kMessageType) return (*error = "message type is not 2", false);
    PktMessage m;
    // Messages decoded before the failure stay in out, so callers must look at the result first.
    if (!DecodeMessage(r, &m, error)) return false;
    out->messages.push_back(std::move(m));
  }
}

bool WritePacketFile(const std::string& path, const Packet& p) {
  std::vector<uint8_t> bytes = EncodePacket(p);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

bool ReadPacketFile(const std::string& path, Packet* out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return (*error = "cannot open " + path, false);
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // yields no bytes and fails as a short header.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return DecodePacket(bytes, out, error);
}

std::string Kludge(std::string_view body) { return "\x01" + std::string(body) + "\r"; }
std::string Line(std::string_view text) { return std::string(text) + "\r"; }

}  // namespace velmora::pkt
