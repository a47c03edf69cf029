// Test helpers for Hudson bases, written from the published Hudson layout and not from
// the code under test: a builder that writes the five files byte by byte, a reader of
// what the files hold, a store of one message as another program would do it, and a
// checker of a whole base.
//
//   HandHudsonBase b;
//   b.Add({.board = 2, .subject = "Hi"});   // number HighMsg + 1
//   b.WriteTo(dir);
//   EXPECT_EQ(CheckHudsonBase(dir), std::vector<std::string>{});
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tv/base/byteorder.h"
#include "platform/temp_dir_testutil.h"

namespace velmora::testing {

struct HandHudsonMsg {
  uint16_t num = 0;  // 0: HighMsg + 1
  uint8_t board = 1;
  uint8_t msg_attr = 0;  // 01h deleted (the index then holds 0FFFFh), 10h received
  uint8_t net_attr = 0;
  uint16_t times_read = 0;
  uint16_t prev_reply = 0, next_reply = 0;
  uint8_t dest_zone = 2, orig_zone = 2;
  uint16_t dest_net = 5020, dest_node = 2, orig_net = 5020, orig_node = 1;
  uint16_t cost = 0;
  std::string time = "12:34";
  std::string date = "03-07-24";
  std::string to = "All";
  std::string from = "Ivan Petrov";
  std::string subject = "Hello";
  std::string text = "Hello\r";
  int num_blocks = -1;  // -1: as many as the text takes
};

// The path part of a Hudson base spec: the board as three digits, then the directory.
inline std::string HudsonPath(int board, const std::string& dir) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", board);
  return digits + dir;
}

// A text and a number, "m" and 7 giving "m7" (appended: GCC 12 at -O3 warns falsely
// about "literal" + std::to_string inside large test bodies).
inline std::string Numbered(std::string_view text, int n) {
  std::string s(text);
  s += std::to_string(n);
  return s;
}

// Length byte, the characters, zeros up to the field's width.
inline void PutPascal(ByteWriter& w, std::string_view s, size_t width) {
  const size_t n = s.size() < width ? s.size() : width;
  w.U8(static_cast<uint8_t>(n));
  w.Bytes(s.substr(0, n));
  w.Zeros(width - n);
}

inline std::string PascalAt(const std::vector<uint8_t>& b, size_t off) {
  return std::string(reinterpret_cast<const char*>(&b[off + 1]), b[off]);
}

inline uint16_t WordAt(const std::vector<uint8_t>& b, size_t off) { return LoadLE16(&b[off]); }

// The five files (and lastread.bbs) as bytes.
struct HandHudsonBase {
  std::vector<uint8_t> info, hdr, idx, toidx, txt;

  HandHudsonBase() {
    ByteWriter w;
    w.U16(1);  // LowMsg
    w.U16(0);  // HighMsg
    w.U16(0);  // TotalMsgs
    w.Zeros(400);
    info = w.Take();
  }

  uint16_t HighMsg() const { return WordAt(info, 2); }

  // Appends one message; returns its number.
  uint16_t Add(const HandHudsonMsg& m) {
    const uint16_t num = m.num ? m.num : static_cast<uint16_t>(HighMsg() + 1);
    const bool deleted = (m.msg_attr & 0x01) != 0;
    size_t blocks = (m.text.size() + 254) / 255;
    if (blocks == 0) blocks = 1;
    const uint16_t start = static_cast<uint16_t>(txt.size() / 256);
    for (size_t b = 0; b < blocks; ++b) {
      ByteWriter block;
      const std::string part = m.text.substr(std::min(m.text.size(), b * 255), 255);
      PutPascal(block, part, 255);
      txt.insert(txt.end(), block.bytes().begin(), block.bytes().end());
    }
    ByteWriter h;
    h.U16(num);
    h.U16(m.prev_reply);
    h.U16(m.next_reply);
    h.U16(m.times_read);
    h.U16(start);
    h.U16(static_cast<uint16_t>(m.num_blocks >= 0 ? m.num_blocks : blocks));
    h.U16(m.dest_net);
    h.U16(m.dest_node);
    h.U16(m.orig_net);
    h.U16(m.orig_node);
    h.U8(m.dest_zone);
    h.U8(m.orig_zone);
    h.U16(m.cost);
    h.U8(m.msg_attr);
    h.U8(m.net_attr);
    h.U8(m.board);
    PutPascal(h, m.time, 5);
    PutPascal(h, m.date, 8);
    PutPascal(h, m.to, 35);
    PutPascal(h, m.from, 35);
    PutPascal(h, m.subject, 72);
    hdr.insert(hdr.end(), h.bytes().begin(), h.bytes().end());
    ByteWriter i;
    i.U16(deleted ? 0xFFFF : num);
    i.U8(m.board);
    idx.insert(idx.end(), i.bytes().begin(), i.bytes().end());
    ByteWriter t;
    PutPascal(t, deleted ? "* Deleted *" : (m.msg_attr & 0x10) ? "* Received *" : m.to, 35);
    toidx.insert(toidx.end(), t.bytes().begin(), t.bytes().end());
    if (num > HighMsg()) StoreLE16(&info[2], num);
    if (!deleted) {
      StoreLE16(&info[4], static_cast<uint16_t>(WordAt(info, 4) + 1));
      if (m.board >= 1 && m.board <= 200) {
        const size_t at = 6 + 2 * (m.board - 1u);
        StoreLE16(&info[at], static_cast<uint16_t>(WordAt(info, at) + 1));
      }
    }
    return num;
  }

  void WriteTo(const std::string& dir) const {
    PutBytes(dir + "/msginfo.bbs", info);
    PutBytes(dir + "/msghdr.bbs", hdr);
    PutBytes(dir + "/msgidx.bbs", idx);
    PutBytes(dir + "/msgtoidx.bbs", toidx);
    PutBytes(dir + "/msgtxt.bbs", txt);
  }

  static HandHudsonBase ReadFrom(const std::string& dir) {
    HandHudsonBase b;
    b.info = GetBytes(dir + "/msginfo.bbs");
    b.hdr = GetBytes(dir + "/msghdr.bbs");
    b.idx = GetBytes(dir + "/msgidx.bbs");
    b.toidx = GetBytes(dir + "/msgtoidx.bbs");
    b.txt = GetBytes(dir + "/msgtxt.bbs");
    return b;
  }

  static void PutBytes(const std::string& path, const std::vector<uint8_t>& b) {
    PutFile(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  static std::vector<uint8_t> GetBytes(const std::string& path) {
    const std::string s = GetFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
};

// The bytes of one file of the base in `dir`.
inline std::vector<uint8_t> BaseFile(const TempDir& dir, const char* name) {
  return HandHudsonBase::GetBytes(dir / name);
}

// The first of the five files whose bytes differ between two bases; empty when none.
inline std::string DifferingFile(const HandHudsonBase& a, const HandHudsonBase& b) {
  if (a.info != b.info) return "msginfo.bbs";
  if (a.hdr != b.hdr) return "msghdr.bbs";
  if (a.idx != b.idx) return "msgidx.bbs";
  if (a.toidx != b.toidx) return "msgtoidx.bbs";
  if (a.txt != b.txt) return "msgtxt.bbs";
  return "";
}

// One stored header as the published layout gives it.
struct RawHudsonHeader {
  uint16_t num = 0, prev_reply = 0, next_reply = 0, times_read = 0, start = 0, blocks = 0;
  uint16_t dest_net = 0, dest_node = 0, orig_net = 0, orig_node = 0, cost = 0;
  uint8_t dest_zone = 0, orig_zone = 0, msg_attr = 0, net_attr = 0, board = 0;
  std::string time, date, to, from, subject;
};

inline RawHudsonHeader RawHeaderAt(const std::vector<uint8_t>& hdr, size_t record) {
  const size_t o = record * 187;
  RawHudsonHeader h;
  h.num = WordAt(hdr, o);
  h.prev_reply = WordAt(hdr, o + 2);
  h.next_reply = WordAt(hdr, o + 4);
  h.times_read = WordAt(hdr, o + 6);
  h.start = WordAt(hdr, o + 8);
  h.blocks = WordAt(hdr, o + 10);
  h.dest_net = WordAt(hdr, o + 12);
  h.dest_node = WordAt(hdr, o + 14);
  h.orig_net = WordAt(hdr, o + 16);
  h.orig_node = WordAt(hdr, o + 18);
  h.dest_zone = hdr[o + 20];
  h.orig_zone = hdr[o + 21];
  h.cost = WordAt(hdr, o + 22);
  h.msg_attr = hdr[o + 24];
  h.net_attr = hdr[o + 25];
  h.board = hdr[o + 26];
  h.time = PascalAt(hdr, o + 27);
  h.date = PascalAt(hdr, o + 33);
  h.to = PascalAt(hdr, o + 42);
  h.from = PascalAt(hdr, o + 78);
  h.subject = PascalAt(hdr, o + 114);
  return h;
}

// The text of a header: the used characters of its blocks.
inline std::string RawTextOf(const std::vector<uint8_t>& txt, const RawHudsonHeader& h) {
  std::string out;
  for (size_t b = h.start; b < size_t{h.start} + h.blocks && (b + 1) * 256 <= txt.size(); ++b) {
    out += PascalAt(txt, b * 256);
  }
  return out;
}

// Everything a whole base must satisfy; an empty list when it does.
inline std::vector<std::string> CheckHudsonBase(const std::string& dir) {
  const HandHudsonBase b = HandHudsonBase::ReadFrom(dir);
  std::vector<std::string> bad;
  auto fail = [&](const std::string& what) { bad.push_back(what); };
  if (b.info.size() != 406) return {"msginfo.bbs is " + std::to_string(b.info.size()) + " bytes"};
  const size_t n = b.hdr.size() / 187;
  if (b.hdr.size() % 187 || b.idx.size() != 3 * n || b.toidx.size() != 36 * n ||
      b.txt.size() % 256) {
    return {"file sizes disagree: hdr " + std::to_string(b.hdr.size()) + " idx " +
            std::to_string(b.idx.size()) + " toidx " + std::to_string(b.toidx.size()) +
            " txt " + std::to_string(b.txt.size())};
  }
  std::vector<uint16_t> live(201, 0), last(201, 0);
  for (size_t r = 0; r < n; ++r) {
    const RawHudsonHeader h = RawHeaderAt(b.hdr, r);
    const std::string at = "record " + std::to_string(r) + ": ";
    const bool deleted = h.msg_attr & 0x01;
    const uint16_t idx_num = WordAt(b.idx, 3 * r);
    if (b.idx[3 * r + 2] != h.board) fail(at + "index board differs");
    if (idx_num != h.num && !(idx_num == 0xFFFF && deleted)) fail(at + "index number differs");
    if (idx_num == h.num && deleted) fail(at + "deleted header, live index record");
    const std::string to = PascalAt(b.toidx, 36 * r);
    const std::string want = deleted ? "* Deleted *" : (h.msg_attr & 0x10) ? "* Received *" : h.to;
    if (to != want) fail(at + "recipient entry '" + to + "' instead of '" + want + "'");
    if (h.num > WordAt(b.info, 2)) fail(at + "number above HighMsg");
    if (h.board < 1 || h.board > 200) continue;
    if (h.num <= last[h.board]) fail(at + Numbered("numbers do not ascend in board ", h.board));
    last[h.board] = h.num;
    if ((size_t{h.start} + h.blocks) * 256 > b.txt.size()) fail(at + "text past msgtxt.bbs");
    if (!deleted) ++live[h.board];
  }
  uint32_t total = 0;
  for (int board = 1; board <= 200; ++board) {
    total += live[board];
    if (WordAt(b.info, 6 + 2 * (board - 1)) != live[board]) {
      fail("TotalOnBoard[" + std::to_string(board) + "] is " +
           std::to_string(WordAt(b.info, 6 + 2 * (board - 1))) + ", live " +
           std::to_string(live[board]));
    }
  }
  if (WordAt(b.info, 4) != total) fail("TotalMsgs differs from the live headers");
  return bad;
}

}  // namespace velmora::testing
