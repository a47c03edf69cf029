// What the readers give, field by field and line by line, stays what it was: every
// header field, the raw GetChar text and every GetLine at widths 40, 79 and 254 (with
// and without kludges shown) of the real JAM area, a generated JAM base and a generated
// *.MSG base are folded into one digest per base, recorded once from a reader known to
// be right. A faster reader must give the same digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandJamMsg;
using testing::TempDir;

// FNV-1a over everything a walk reads, with a count of what went in.
struct Digest {
  uint64_t hash = 1469598103934665603ull;
  uint64_t items = 0;
  void Add(std::string_view s) {
    for (unsigned char c : s) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0xFFu) * 1099511628211ull;  // item separator
    ++items;
  }
  void Add(int64_t n) { Add(std::to_string(n)); }
  std::string Text() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%016llx/%llu", static_cast<unsigned long long>(hash),
                  static_cast<unsigned long long>(items));
    return buf;
  }
};

void AddAddr(Digest& d, const FidoAddr& a) {
  d.Add(a.zone);
  d.Add(a.net);
  d.Add(a.node);
  d.Add(a.point);
}

void AddHeader(Digest& d, MsgBase& b) {
  d.Add(b.GetMsgNum());
  d.Add(b.GetFrom());
  d.Add(b.GetTo());
  d.Add(b.GetSubj());
  d.Add(b.GetDate());
  d.Add(b.GetTime());
  d.Add(b.GetCost());
  d.Add(b.GetReplyTo());
  d.Add(b.GetReplyFirst());
  d.Add(b.GetReplyNext());
  FidoAddr a;
  b.GetOrig(a);
  AddAddr(d, a);
  b.GetDest(a);
  AddAddr(d, a);
  const bool flags[] = {b.IsLocal(), b.IsCrash(), b.IsKillSent(), b.IsSent(),
                        b.IsFileAttach(), b.IsReturnReceiptReq(), b.IsAuditReq(),
                        b.IsReturnReceipt(), b.IsFileRequest(), b.IsReceived(),
                        b.IsPrivate(), b.IsDeleted(), b.IsImm(), b.IsHold(), b.IsKfs(),
                        b.IsDir(), b.IsRead()};
  std::string bits;
  for (bool f : flags) bits += f ? '1' : '0';
  d.Add(bits);
  d.Add(b.MsgCharset);
}

void AddText(Digest& d, MsgBase& b) {
  b.ReadText();
  std::string raw;
  for (int guard = 0; !b.EndOfText() && guard < 1 << 20; ++guard) raw += b.GetChar();
  d.Add(raw);
  for (bool kludges : {false, true}) {
    b.ShowKludges = kludges;
    for (int width : {40, 79, 254}) {
      b.ReadText();
      for (int guard = 0; !b.EndOfText() && guard < 1 << 16; ++guard) {
        d.Add(b.GetLine(width));
        d.Add(b.LineWrapped() ? 1 : 0);
      }
    }
  }
  b.ShowKludges = false;
}

// Every message forward with its text, then every header backward.
std::string Walk(MsgBase& b) {
  Digest d;
  d.Add(b.GetMsgCount(false));
  d.Add(b.GetHighMsgNum());
  for (b.SeekMsg(0); b.MsgFound(); b.SeekNext()) {
    b.ReadHeader(false);
    AddHeader(d, b);
    AddText(d, b);
  }
  for (b.SeekMsg(b.GetHighMsgNum()); b.MsgFound(); b.SeekPrev()) {
    b.ReadHeader(true);
    AddHeader(d, b);
  }
  return d.Text();
}

// A text of `n` random pieces: words of every length (some longer than any line),
// blanks, TABs, CR, LF, CR LF, soft CR, NUL, high bytes and kludge lines.
std::string RandomText(std::mt19937& rng, int n) {
  static const char* const kPieces[] = {"\r", "\n", "\r\n", "\t", " ", "  ", "\x8d", "\0",
                                        "\x01MSGID: 2:5020/1 1234abcd\r", "\x01PID: X\r",
                                        "\xe0\xa0\xa2", " * Origin: here (2:5020/1)\r",
                                        "SEEN-BY: 5020/1 2 3\r"};
  std::string text;
  for (int i = 0; i < n; ++i) {
    const uint32_t r = rng();
    if (r % 3 == 0) {
      const char* p = kPieces[(r / 3) % std::size(kPieces)];
      text += std::string_view(p, *p ? std::char_traits<char>::length(p) : 1);
    } else {
      const size_t len = (r / 3) % 7 == 0 ? (r / 21) % 400 : (r / 3) % 12 + 1;
      for (size_t k = 0; k < len; ++k) text += static_cast<char>('a' + (rng() % 26));
    }
  }
  return text;
}

std::string GeneratedJamBase(const TempDir& dir) {
  std::mt19937 rng(20261227);
  std::vector<HandJamMsg> msgs(600);
  uint32_t live = 0;
  for (size_t i = 0; i < msgs.size(); ++i) {
    HandJamMsg& m = msgs[i];
    m.attribute = rng() & 0x8003FFFFu;
    m.times_read = rng() % 3;
    m.reply_to = rng() % 700;
    m.reply_1st = rng() % 700;
    m.reply_next = rng() % 700;
    m.date_written = 1400000000 + rng() % 400000000;
    m.subfields = {{0, "2:5020/" + std::to_string(rng() % 9999)},
                   {1, std::to_string(rng() % 7) + ":" + std::to_string(rng() % 999) + "/1.2"},
                   {2, std::string(rng() % 50, 'S')},
                   {3, i % 4 ? "All" : "Ivan Petrov"},
                   {6, RandomText(rng, static_cast<int>(rng() % 30))},
                   {4, "2:5020/1.3 " + std::to_string(rng())},
                   {5, "2:5020/2 " + std::to_string(rng())},
                   {7, "GED " + std::to_string(rng() % 5)},
                   {2000, RandomText(rng, static_cast<int>(rng() % 40))},
                   {2001, "5020/1 2 3"},
                   {2002, "5020/1"},
                   {2004, "2:5020/1 @20261227 X"},
                   {2010, "CHRS: CP866 2"},
                   {9, "FILE.ZIP"},
                   {11, "FILES.REQ"},
                   {0xFFFF, "unknown"}};
    if (i % 50 == 7) m.subfields.push_back({2000, std::string(3990, 'k')});  // past 4000
    if (i % 11 == 3) m.subfields.resize(rng() % m.subfields.size());
    m.text = RandomText(rng, static_cast<int>(rng() % (i % 97 == 5 ? 20000 : 300)));
    m.index_deleted = i % 23 == 9;
    if (!m.index_deleted && !(m.attribute & 0x80000000u)) ++live;
  }
  const std::string base = dir / "generated";
  testing::WriteHandJamBase(base, 17, msgs, live);
  return base;
}

void GeneratedMsgDir(const TempDir& dir) {
  std::mt19937 rng(1227);
  testing::PutFile(dir / "lastread", "");
  for (int n = 1; n <= 150; ++n) {
    if (n % 13 == 4) continue;  // a gap in the numbers
    std::string h(msgdir::kHeaderSize, '\0');
    auto put = [&](size_t at, std::string s, size_t width) {
      s.resize(std::min(s.size(), width));
      h.replace(at, s.size(), s);
    };
    put(0, "Sender " + std::to_string(rng() % 100), 35);
    put(36, n % 3 ? "All" : "Ivan Petrov", 35);
    put(72, RandomText(rng, static_cast<int>(rng() % 20)), 71);
    put(144, "21 Dec 26  13:45:" + std::to_string(10 + rng() % 50), 19);
    for (size_t at = 164; at < 190; ++at) h[at] = static_cast<char>(rng());
    testing::PutFile(dir / (std::to_string(n) + ".msg"),
                     h + RandomText(rng, static_cast<int>(rng() % (n % 37 == 2 ? 9000 : 300))));
  }
}

// Recorded from the reader before it was made faster.
constexpr const char* kRealAreaDigest = "559dd74d21cecdfb/824201";
constexpr const char* kGeneratedJamDigest = "f4a2b33fb625b496/547033";
constexpr const char* kGeneratedMsgDirDigest = "fb22d93509d83026/205316";

TEST(ReadEquivalence, RealJamAreaReadsAsRecorded) {
  TempDir dir;
  JamBase b;
  b.SetPath(testing::CopyRealJamArea(dir.path()));
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(Walk(b), kRealAreaDigest);
}

TEST(ReadEquivalence, GeneratedJamBaseReadsAsRecorded) {
  TempDir dir;
  JamBase b;
  b.SetPath(GeneratedJamBase(dir));
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(Walk(b), kGeneratedJamDigest);
}

TEST(ReadEquivalence, GeneratedMsgDirBaseReadsAsRecorded) {
  TempDir dir;
  GeneratedMsgDir(dir);
  MsgDirBase b(2);
  b.SetPath(dir.path());
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(Walk(b), kGeneratedMsgDirDigest);
}

}  // namespace
}  // namespace velmora
