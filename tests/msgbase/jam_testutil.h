// Test helpers for JAM bases: writing a base byte by byte from the published JAM layout
// (independent of the code under test), reading back what a base holds the same way,
// and copying the real area of the shared fixtures into a scratch directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tv/base/byteorder.h"

namespace velmora::testing {

struct HandJamMsg {
  uint32_t attribute = 0;
  uint32_t times_read = 0;
  uint32_t reply_to = 0, reply_1st = 0, reply_next = 0;
  uint32_t date_written = 1600000000;  // 09-13-20 12:26:40
  std::vector<std::pair<uint16_t, std::string>> subfields;
  std::string text;
  bool index_deleted = false;  // index record FFFFFFFFh FFFFFFFFh
  uint32_t user_crc = 0;
};

inline std::string HandJamFile(const std::string& base, const char* ext) { return base + ext; }

inline void PutBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::vector<uint8_t> GetBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes .jhr, .jdt, .jdx and an empty .jlr. Message i gets number base_num + i.
inline void WriteHandJamBase(const std::string& base, uint32_t base_num,
                             const std::vector<HandJamMsg>& msgs, uint32_t active) {
  ByteWriter jhr, jdt, jdx;
  jhr.Bytes(std::string_view("JAM\0", 4));
  jhr.U32(1500000000);  // DateCreated
  jhr.U32(7);           // ModCounter
  jhr.U32(active);      // ActiveMsgs
  jhr.U32(0xFFFFFFFF);  // PasswordCRC
  jhr.U32(base_num);    // BaseMsgNum
  jhr.Zeros(1000);
  for (size_t i = 0; i < msgs.size(); ++i) {
    const HandJamMsg& m = msgs[i];
    ByteWriter sf;
    for (const auto& [id, data] : m.subfields) {
      sf.U16(id);
      sf.U16(0);
      sf.U32(static_cast<uint32_t>(data.size()));
      sf.Bytes(data);
    }
    const uint32_t hdr_offset = static_cast<uint32_t>(jhr.size());
    jhr.Bytes(std::string_view("JAM\0", 4));
    jhr.U16(1);                                      // Revision
    jhr.U16(0);                                      // reserved
    jhr.U32(static_cast<uint32_t>(sf.size()));       // SubfieldLen
    jhr.U32(m.times_read);                           // TimesRead
    jhr.U32(0xFFFFFFFF);                             // MSGIDcrc
    jhr.U32(0xFFFFFFFF);                             // REPLYcrc
    jhr.U32(m.reply_to);
    jhr.U32(m.reply_1st);
    jhr.U32(m.reply_next);
    jhr.U32(m.date_written);
    jhr.U32(0);                                      // DateReceived
    jhr.U32(m.date_written);                         // DateProcessed
    jhr.U32(base_num + static_cast<uint32_t>(i));    // MessageNumber
    jhr.U32(m.attribute);
    jhr.U32(0);                                      // Attribute2
    jhr.U32(static_cast<uint32_t>(jdt.size()));      // TxtOffset
    jhr.U32(static_cast<uint32_t>(m.text.size()));   // TxtLen
    jhr.U32(0xFFFFFFFF);                             // PasswordCRC
    jhr.U32(0);                                      // Cost
    jhr.Bytes(sf.bytes());
    jdt.Bytes(m.text);
    jdx.U32(m.index_deleted ? 0xFFFFFFFF : m.user_crc);
    jdx.U32(m.index_deleted ? 0xFFFFFFFF : hdr_offset);
  }
  PutBytes(base + ".jhr", jhr.bytes());
  PutBytes(base + ".jdt", jdt.bytes());
  PutBytes(base + ".jdx", jdx.bytes());
  PutBytes(base + ".jlr", {});
}

// What a stored header holds, read from the published layout.
struct RawJamHeader {
  uint32_t offset = 0;
  uint32_t subfield_len = 0, times_read = 0, msgid_crc = 0, reply_crc = 0;
  uint32_t reply_to = 0, reply_1st = 0, reply_next = 0, date_written = 0;
  uint32_t message_number = 0, attribute = 0, txt_offset = 0, txt_len = 0;
  std::vector<std::pair<uint16_t, std::string>> subfields;
};

inline RawJamHeader ReadRawJamHeader(const std::vector<uint8_t>& jhr, uint32_t offset) {
  RawJamHeader h;
  h.offset = offset;
  ByteReader r(jhr);
  r.Seek(offset + 8);
  h.subfield_len = r.U32();
  h.times_read = r.U32();
  h.msgid_crc = r.U32();
  h.reply_crc = r.U32();
  h.reply_to = r.U32();
  h.reply_1st = r.U32();
  h.reply_next = r.U32();
  h.date_written = r.U32();
  r.Skip(8);  // DateReceived, DateProcessed
  h.message_number = r.U32();
  h.attribute = r.U32();
  r.Skip(4);
  h.txt_offset = r.U32();
  h.txt_len = r.U32();
  r.Skip(8);
  const size_t end = r.pos() + h.subfield_len;
  while (r.ok() && r.pos() < end) {
    const uint16_t id = r.U16();
    r.Skip(2);
    const uint32_t len = r.U32();
    h.subfields.emplace_back(id, r.Bytes(len));
  }
  return h;
}

// (UserCRC, HdrOffset) of every index record.
inline std::vector<std::pair<uint32_t, uint32_t>> ReadRawJamIndex(const std::string& base) {
  const auto b = GetBytes(base + ".jdx");
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (size_t i = 0; i + 8 <= b.size(); i += 8) {
    out.emplace_back(LoadLE32(&b[i]), LoadLE32(&b[i + 4]));
  }
  return out;
}

// The base header's ModCounter, ActiveMsgs and BaseMsgNum.
struct RawJamCounters {
  uint32_t mod_counter = 0, active = 0, base_num = 0;
};
inline RawJamCounters ReadRawJamCounters(const std::string& base) {
  const auto b = GetBytes(base + ".jhr");
  if (b.size() < 24) return {};
  return {LoadLE32(&b[8]), LoadLE32(&b[12]), LoadLE32(&b[20])};
}

#ifdef VELMORA_SHARED_DIR
// Copies the real area (headers, index, lastread; it has no text file) into `dir` and
// adds an empty .jdt; returns the base path.
inline std::string CopyRealJamArea(const std::string& dir) {
  const std::string from = std::string(VELMORA_SHARED_DIR) + "/fixtures/jam-blog-mtw/BLOG-MTW";
  const std::string to = dir + "/BLOG-MTW";
  for (const char* ext : {".jhr", ".jdx", ".jlr"}) {
    std::filesystem::copy_file(from + ext, to + ext);
    std::filesystem::permissions(to + ext, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
  PutBytes(to + ".jdt", {});
  return to;
}
#endif

}  // namespace velmora::testing
