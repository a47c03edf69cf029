// Test helpers for Squish bases, written from the published format (FSP-1037), not from
// the code under test: a writer of whole bases byte by byte, readers of the records, a
// chain checker, and a copy of the real area of the shared fixtures.
//
// The chain checker (CheckSquishBase) holds a base to the format's rules: frames tile the
// data file from the header's Len to EndFrame, each on exactly one of the two chains; both
// chains agree forward and backward with their heads, tails and frame types; lengths
// stay inside their frames; .sqi holds NumMsg records naming each message frame once,
// with UMsgIds ascending below Uid and the hash of the recipient (0 for a received one).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/jam_testutil.h"
#include "tv/base/byteorder.h"

namespace velmora::testing {

inline constexpr uint32_t kHandFrameId = 0xAFAE4453u;

// `prefix` and the number, built by appending (GCC 12 at -O3 warns wrongly about a
// literal + std::to_string(n)).
inline std::string NumText(std::string_view prefix, long long n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// The whole file in one read (the real area is megabytes; a byte-wise copy is slow under
// the sanitizers).
inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> b(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return b;
}

// FSP-1037 5.2, the published hash: hashpjw over the name with A-Z lowered.
inline uint32_t HandSquishHash(const std::string& name) {
  uint32_t hash = 0;
  for (unsigned char ch : name) {
    if (ch == 0) break;
    uint32_t c = ch;
    if (c >= 'A' && c <= 'Z') c += 32;
    hash = (hash << 4) + c;
    const uint32_t g = hash & 0xF0000000u;
    if (g != 0) {
      hash |= g >> 24;
      hash |= g;
    }
  }
  return hash & 0x7FFFFFFFu;
}

struct HandSquishMsg {
  uint32_t attr = 0;
  std::string from = "Sender", to = "All", subj = "Subject";
  std::array<uint16_t, 4> orig{2, 5020, 1, 0}, dest{2, 5020, 2, 0};
  uint32_t date_written = 0x9A000000u | 0x4C93u;  // 19:16:00 on 19 Apr 2018, halves exchanged
  uint32_t reply_to = 0;
  std::array<uint32_t, 9> replies{};
  uint32_t umsgid_field = 0;
  std::string control;  // the control block as stored (CLen bytes)
  std::string text = "Text\r";
  uint32_t slack = 0;   // unused bytes after the message (FrameLength - MsgLength)
  uint32_t uid = 0;     // 0: the position from 1
  uint32_t hash = 0xFFFFFFFFu;  // FFFFFFFFh: the hash of `to`
};

// The 238-byte message header (FSP-1037 table 4).
inline std::vector<uint8_t> HandSquishXmsg(const HandSquishMsg& m) {
  ByteWriter w;
  w.U32(m.attr);
  w.Fixed(m.from, 36);
  w.Fixed(m.to, 36);
  w.Fixed(m.subj, 72);
  for (uint16_t v : m.orig) w.U16(v);
  for (uint16_t v : m.dest) w.U16(v);
  w.U32(m.date_written);
  w.U32(m.date_written);  // arrived
  w.U16(0);               // tz_ofs
  w.U32(m.reply_to);
  for (uint32_t r : m.replies) w.U32(r);
  w.U32(m.umsgid_field);
  w.Fixed("19 Apr 18  19:16:00", 20);
  return w.Take();
}

struct HandFreeFrame {
  uint32_t frame_length = 500;
};

struct HandSquishBase {
  std::vector<HandSquishMsg> msgs;
  std::vector<HandFreeFrame> free_frames;  // placed after the messages, chained in order
  uint16_t len_field = 256;                // the header's first word as stored
  uint16_t sz_sqhdr_field = 28;
  uint32_t max_msg = 0, skip_msg = 0;
  uint32_t uid = 0;  // 0: one above the highest message's
};

// Writes .sqd, .sqi and an empty .sql; the messages chained in order, then the free
// frames on the free chain.
inline void WriteHandSquishBase(const std::string& base, const HandSquishBase& b) {
  const uint32_t hdr_len = b.len_field == 0 ? 256 : b.len_field;
  const uint32_t fh_len = b.sz_sqhdr_field == 0 ? 28 : b.sz_sqhdr_field;
  // Frame offsets first.
  std::vector<uint32_t> msg_ofs, free_ofs;
  uint32_t at = hdr_len;
  std::vector<uint32_t> msg_len;
  for (const auto& m : b.msgs) {
    msg_ofs.push_back(at);
    msg_len.push_back(static_cast<uint32_t>(238 + m.control.size() + m.text.size()));
    at += fh_len + msg_len.back() + m.slack;
  }
  for (const auto& f : b.free_frames) {
    free_ofs.push_back(at);
    at += fh_len + f.frame_length;
  }
  const uint32_t end_frame = at;
  auto frame_header = [&](ByteWriter& w, uint32_t next, uint32_t prev, uint32_t flen,
                          uint32_t mlen, uint32_t clen, uint16_t type) {
    w.U32(kHandFrameId);
    w.U32(next);
    w.U32(prev);
    w.U32(flen);
    w.U32(mlen);
    w.U32(clen);
    w.U16(type);
    w.U16(0);
    w.Zeros(fh_len - 28);
  };
  ByteWriter sqd, sqi;
  uint32_t high_uid = 0;
  for (size_t i = 0; i < b.msgs.size(); ++i) {
    const uint32_t uid = b.msgs[i].uid ? b.msgs[i].uid : static_cast<uint32_t>(i + 1);
    high_uid = std::max(high_uid, uid);
  }
  sqd.U16(b.len_field);
  sqd.U16(0);
  sqd.U32(static_cast<uint32_t>(b.msgs.size()));  // num_msgs
  sqd.U32(static_cast<uint32_t>(b.msgs.size()));  // high_msg
  sqd.U32(b.skip_msg);
  sqd.U32(0);                                      // high water
  sqd.U32(b.uid ? b.uid : high_uid + 1);
  sqd.Fixed("hand", 80);
  sqd.U32(msg_ofs.empty() ? 0 : msg_ofs.front());
  sqd.U32(msg_ofs.empty() ? 0 : msg_ofs.back());
  sqd.U32(free_ofs.empty() ? 0 : free_ofs.front());
  sqd.U32(free_ofs.empty() ? 0 : free_ofs.back());
  sqd.U32(end_frame);
  sqd.U32(b.max_msg);
  sqd.U16(0);  // keep_days
  sqd.U16(b.sz_sqhdr_field);
  sqd.Zeros(hdr_len - 132);
  for (size_t i = 0; i < b.msgs.size(); ++i) {
    const HandSquishMsg& m = b.msgs[i];
    frame_header(sqd, i + 1 < msg_ofs.size() ? msg_ofs[i + 1] : 0, i ? msg_ofs[i - 1] : 0,
                 msg_len[i] + m.slack, msg_len[i], static_cast<uint32_t>(m.control.size()), 0);
    sqd.Bytes(HandSquishXmsg(m));
    sqd.Bytes(m.control);
    sqd.Bytes(m.text);
    sqd.Zeros(m.slack);
    sqi.U32(msg_ofs[i]);
    sqi.U32(m.uid ? m.uid : static_cast<uint32_t>(i + 1));
    sqi.U32(m.hash == 0xFFFFFFFFu ? HandSquishHash(m.to) : m.hash);
  }
  for (size_t i = 0; i < b.free_frames.size(); ++i) {
    frame_header(sqd, i + 1 < free_ofs.size() ? free_ofs[i + 1] : 0, i ? free_ofs[i - 1] : 0,
                 b.free_frames[i].frame_length, 0, 0, 1);
    sqd.Zeros(b.free_frames[i].frame_length);
  }
  PutBytes(base + ".sqd", sqd.bytes());
  PutBytes(base + ".sqi", sqi.bytes());
  PutBytes(base + ".sql", {});
}

// The base header fields (FSP-1037 table 1), Len and SzSqhdr as they govern reading.
struct RawSquishHeader {
  uint32_t len = 0, num_msg = 0, high_msg = 0, skip_msg = 0, high_water = 0, uid = 0;
  std::string base_name;
  uint32_t begin_frame = 0, last_frame = 0, free_frame = 0, last_free = 0, end_frame = 0;
  uint32_t max_msg = 0, sz_sqhdr = 0;
};

inline RawSquishHeader ReadRawSquishHeader(const std::vector<uint8_t>& sqd) {
  RawSquishHeader h;
  if (sqd.size() < 132) return h;
  ByteReader r(sqd);
  h.len = r.U16();
  if (h.len == 0) h.len = 256;
  r.Skip(2);
  h.num_msg = r.U32();
  h.high_msg = r.U32();
  h.skip_msg = r.U32();
  h.high_water = r.U32();
  h.uid = r.U32();
  h.base_name = r.CString(80);
  h.begin_frame = r.U32();
  h.last_frame = r.U32();
  h.free_frame = r.U32();
  h.last_free = r.U32();
  h.end_frame = r.U32();
  h.max_msg = r.U32();
  r.Skip(2);
  h.sz_sqhdr = r.U16();
  if (h.sz_sqhdr == 0) h.sz_sqhdr = 28;
  return h;
}

// A frame header (FSP-1037 table 2).
struct RawSquishFrame {
  uint32_t id = 0, next = 0, prev = 0, frame_length = 0, msg_length = 0, clen = 0;
  uint16_t type = 0;
};

inline RawSquishFrame ReadRawSquishFrame(const std::vector<uint8_t>& sqd, uint32_t ofs) {
  RawSquishFrame f;
  if (uint64_t{ofs} + 28 > sqd.size()) return f;
  ByteReader r(sqd);
  r.Seek(ofs);
  f.id = r.U32();
  f.next = r.U32();
  f.prev = r.U32();
  f.frame_length = r.U32();
  f.msg_length = r.U32();
  f.clen = r.U32();
  f.type = r.U16();
  return f;
}

// The fields of a message header the checks look at.
struct RawSquishXmsg {
  uint32_t attr = 0;
  std::string from, to, subj;
  uint32_t date_written = 0, date_arrived = 0, reply_to = 0, umsgid = 0;
  std::array<uint32_t, 9> replies{};
  std::string ftsc_date;
};

inline RawSquishXmsg ReadRawSquishXmsg(const std::vector<uint8_t>& sqd, uint32_t at) {
  RawSquishXmsg x;
  if (uint64_t{at} + 238 > sqd.size()) return x;
  ByteReader r(sqd);
  r.Seek(at);
  x.attr = r.U32();
  x.from = r.CString(36);
  x.to = r.CString(36);
  x.subj = r.CString(72);
  r.Skip(16);
  x.date_written = r.U32();
  x.date_arrived = r.U32();
  r.Skip(2);
  x.reply_to = r.U32();
  for (auto& v : x.replies) v = r.U32();
  x.umsgid = r.U32();
  x.ftsc_date = r.CString(20);
  return x;
}

struct RawSquishIndex {
  uint32_t ofs = 0, umsgid = 0, hash = 0;
};

inline std::vector<RawSquishIndex> ReadRawSquishIndex(const std::string& base) {
  const auto b = FileBytes(base + ".sqi");
  std::vector<RawSquishIndex> out;
  for (size_t i = 0; i + 12 <= b.size(); i += 12) {
    out.push_back({LoadLE32(&b[i]), LoadLE32(&b[i + 4]), LoadLE32(&b[i + 8])});
  }
  return out;
}

// Everything wrong with the base by the format's rules; empty when it is sound.
inline std::vector<std::string> CheckSquishBase(const std::string& base) {
  std::vector<std::string> bad;
  auto fail = [&](const std::string& what) {
    if (bad.size() < 20) bad.push_back(what);
  };
  const auto sqd = FileBytes(base + ".sqd");
  const auto sqi = FileBytes(base + ".sqi");
  const RawSquishHeader h = ReadRawSquishHeader(sqd);
  if (sqd.size() < h.len || h.len < 132) return {"base header too short"};
  if (h.end_frame < h.len || h.end_frame > sqd.size()) fail("EndFrame outside the file");
  // Tiling: frame after frame from Len to EndFrame.
  std::map<uint32_t, RawSquishFrame> frames;
  for (uint64_t at = h.len; at < h.end_frame;) {
    const RawSquishFrame f = ReadRawSquishFrame(sqd, static_cast<uint32_t>(at));
    if (f.id != kHandFrameId) fail(NumText("frame without its id at ", at));
    if (f.type > 1) fail(NumText("frame of type ", f.type) + NumText(" at ", at));
    if (at + h.sz_sqhdr + f.frame_length > h.end_frame) {
      fail(NumText("frame past EndFrame at ", at));
      break;
    }
    if (f.type == 0 && (f.msg_length > f.frame_length || f.msg_length < 238 ||
                        f.clen > f.msg_length - 238)) {
      fail(NumText("lengths do not fit the frame at ", at));
    }
    frames[static_cast<uint32_t>(at)] = f;
    at += h.sz_sqhdr + f.frame_length;
  }
  // The two chains, forward and backward.
  std::set<uint32_t> seen;
  auto walk = [&](uint32_t head, uint32_t tail, uint16_t type, const char* name) {
    std::vector<uint32_t> order;
    uint32_t prev = 0;
    for (uint32_t at = head; at != 0;) {
      auto it = frames.find(at);
      if (it == frames.end()) {
        fail(std::string(name) + NumText(" chain leaves the frames at ", at));
        break;
      }
      if (!seen.insert(at).second) {
        fail(std::string(name) + NumText(" chain meets a frame twice at ", at));
        break;
      }
      if (it->second.type != type) fail(std::string(name) + NumText(" chain: wrong type at ", at));
      if (it->second.prev != prev) fail(std::string(name) + NumText(" chain: wrong prev at ", at));
      order.push_back(at);
      prev = at;
      at = it->second.next;
    }
    if (prev != tail) fail(std::string(name) + NumText(" chain ends at ", prev) +
                           NumText(", its tail says ", tail));
    return order;
  };
  const auto msgs = walk(h.begin_frame, h.last_frame, 0, "message");
  (void)walk(h.free_frame, h.last_free, 1, "free");
  if (seen.size() != frames.size()) fail(NumText("frames on no chain: ", frames.size() - seen.size()));
  if (msgs.size() != h.num_msg) fail(NumText("NumMsg ", h.num_msg) + " but chain " +
                                     std::to_string(msgs.size()));
  // The index.
  if (sqi.size() != uint64_t{h.num_msg} * 12) fail(".sqi does not hold NumMsg records");
  const std::set<uint32_t> msg_set(msgs.begin(), msgs.end());
  std::set<uint32_t> named;
  uint32_t last_uid = 0;
  for (const RawSquishIndex& r : ReadRawSquishIndex(base)) {
    if (!msg_set.count(r.ofs)) fail(NumText("index names no message frame: ", r.ofs));
    else if (!named.insert(r.ofs).second) fail(NumText("index names a frame twice: ", r.ofs));
    if (r.umsgid <= last_uid) fail(NumText("UMsgId not ascending at ", r.umsgid));
    if (r.umsgid >= h.uid) fail(NumText("UMsgId ", r.umsgid) + " not below Uid");
    last_uid = r.umsgid;
    if (msg_set.count(r.ofs)) {
      const RawSquishXmsg x = ReadRawSquishXmsg(sqd, r.ofs + h.sz_sqhdr);
      const bool received_zero = r.hash == 0 && (x.attr & 4) != 0;
      if ((r.hash & 0x7FFFFFFFu) != HandSquishHash(x.to.substr(0, 35)) && !received_zero) {
        fail(NumText("hash of ", r.umsgid) + " is not that of its recipient");
      }
    }
  }
  return bad;
}

inline std::string CheckText(const std::vector<std::string>& problems) {
  std::string s;
  for (const auto& p : problems) s += p + "\n";
  return s;
}

// Composes a message the way the program's writer does and saves it.
template <typename Base>
[[nodiscard]] int SaveSquishMsg(Base& b, const std::string& subj, const std::string& text,
                                const std::string& to = "All") {
  b.NewMsg();
  b.SetFrom("Ivan Petrov");
  b.SetTo(to);
  b.SetSubj(subj);
  b.SetDate("03-07-24");
  b.SetTime("18:05");
  for (char c : text) b.PutChar(c);
  return b.SaveNewMsg();
}

#ifdef VELMORA_SHARED_DIR
// Copies the real area (.sqd, .sqi, .sql) into `dir`; returns the base path.
inline std::string CopyRealSquishArea(const std::string& dir) {
  const std::string from =
      std::string(VELMORA_SHARED_DIR) + "/fixtures/squish-ru-linux-chainik/ru.linux.chainik";
  const std::string to = dir + "/ru.linux.chainik";
  for (const char* ext : {".sqd", ".sqi", ".sql"}) {
    std::filesystem::copy_file(from + ext, to + ext);
    std::filesystem::permissions(to + ext, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
  return to;
}
#endif

}  // namespace velmora::testing
