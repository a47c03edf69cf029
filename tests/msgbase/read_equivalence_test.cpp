// What the readers give, field by field and line by line, stays what it was: every
// header field, the raw GetChar text and every GetLine at widths 40, 79 and 254 (with
// and without kludges shown) of the real JAM area, a generated JAM base and a generated
// *.MSG base are folded into one digest per base, recorded once from a reader known to
// be right. A faster reader must give the same digest. GetLineInto must give what
// GetLine gives, on those bases and the real Squish area.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "core/xlat.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish_testutil.h"
#include "msgbase/text_settings.h"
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

// Recorded from the reader before it was made faster. The two JAM digests were recorded
// again when a header without address subfields stopped showing the addresses of the
// message read before it (the only change: with that carry-over put back, the faster
// reader gave the digests of the first recording, 559dd74d21cecdfb and f4a2b33fb625b496).
constexpr const char* kRealAreaDigest = "2f76242f00724c33/824201";
constexpr const char* kGeneratedJamDigest = "cfd685329eb2454c/547033";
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

// What JamBase decodes only when asked for (the addresses and the kludge lines), decoded
// here eagerly from the stored bytes by a plain walk written from the JAM layout: the
// origin from subfields 0 and 4 (MSGID) and the destination from 1, each in the order
// they stand, up to the first blank of at most 128 bytes; no address subfield, no
// address. A kludge line per MSGID, REPLY, PID, Via, FTS kludge, SEEN-BY, PATH and FLAGS
// subfield, its value cut to 240 bytes, the whole cut to 2001.
struct EagerJamHeader {
  FidoAddr orig, dest;
  std::string kludges;
};

EagerJamHeader DecodeEagerly(const std::vector<uint8_t>& jhr, uint32_t offset) {
  EagerJamHeader e;
  const auto bytes = std::span(jhr).subspan(
      offset, std::min<size_t>(jhr.size() - offset, kJamMsgHeaderSize + kJamMaxSubfieldBytes));
  JamMsgHeader h;
  std::vector<JamSubfield> subfields;
  if (!ParseJamMsgHeader(bytes, &h)) return e;
  (void)ParseJamSubfields(bytes.subspan(kJamMsgHeaderSize), h.subfield_len, &subfields);
  const auto take = [](std::string_view text, FidoAddr* a) {
    text = text.substr(0, 128);
    FidoAddr parsed;
    if (StrToAddr(text.substr(0, text.find(' ')), FidoAddr{}, parsed)) *a = parsed;
  };
  const std::pair<uint16_t, const char*> kPrefixes[] = {
      {kJamSfMsgId, "\x01MSGID: "}, {kJamSfReplyId, "\x01REPLY: "}, {kJamSfPid, "\x01PID: "},
      {kJamSfTrace, "\x01Via "}, {kJamSfFtsKludge, "\x01"}, {kJamSfSeenBy2D, "\x01SEEN-BY: "},
      {kJamSfPath2D, "\x01PATH: "}, {kJamSfFlags, "\x01" "FLAGS: "}};
  for (const JamSubfield& sf : subfields) {
    if (sf.lo_id == kJamSfOAddress || sf.lo_id == kJamSfMsgId) take(sf.data, &e.orig);
    if (sf.lo_id == kJamSfDAddress) take(sf.data, &e.dest);
    for (const auto& [id, prefix] : kPrefixes) {
      if (id != sf.lo_id) continue;
      e.kludges += prefix + sf.data.substr(0, 240);
      if (e.kludges.size() > 2001) e.kludges.resize(2001);
      if (e.kludges.size() < 2001) e.kludges += '\r';
    }
  }
  return e;
}

// Every message read in three orders (forward, backward, shuffled), the addresses asked
// for before the text, after it or not at all, equals the eager walk.
void ExpectLazyEqualsEager(JamBase& b, const std::string& base) {
  const std::vector<uint8_t> jhr = testing::GetBytes(base + ".jhr");
  const std::vector<JamIndexRecord> index = ParseJamIndex(testing::GetBytes(base + ".jdx"));
  JamBaseHeader base_hdr;
  ASSERT_TRUE(ParseJamBaseHeader(std::span(jhr).first(kJamBaseHeaderSize), &base_hdr));
  std::vector<int32_t> order;
  for (b.SeekMsg(0); b.MsgFound(); b.SeekNext()) order.push_back(b.GetMsgNum());
  ASSERT_FALSE(order.empty());
  const size_t n = order.size();
  for (size_t i = n; i-- > 0;) order.push_back(order[i]);
  std::mt19937 rng(28);
  for (size_t i = 0; i < n; ++i) order.push_back(order[rng() % n]);
  int step = 0;
  for (const int32_t num : order) {
    SCOPED_TRACE(num);
    b.SeekMsg(num);
    ASSERT_TRUE(b.MsgFound());
    const JamIndexRecord& r = index[static_cast<size_t>(num) - base_hdr.base_msg_num];
    const EagerJamHeader want = DecodeEagerly(jhr, r.hdr_offset);
    b.ReadHeader(step % 2 == 0);
    FidoAddr orig, dest;
    const int when = step++ % 3;  // 0: before the text, 1: after it, 2: not at all
    if (when == 0) {
      b.GetOrig(orig);
      b.GetDest(dest);
    }
    b.ReadText();
    std::string kludges;
    if (!want.kludges.empty()) {
      EXPECT_EQ(b.GetTextPos(), -static_cast<int32_t>(want.kludges.size()));
      for (size_t k = 0; k < want.kludges.size(); ++k) kludges += b.GetChar();
    }
    EXPECT_EQ(kludges, want.kludges);
    if (when == 2) continue;
    if (when == 1) {
      b.GetOrig(orig);
      b.GetDest(dest);
    }
    EXPECT_EQ(orig, want.orig);
    EXPECT_EQ(dest, want.dest);
  }
}

TEST(ReadEquivalence, JamAddressesAndKludgeLinesDecodedWhenAskedEqualAnEagerWalk) {
  TempDir dir;
  for (const std::string& base :
       {testing::CopyRealJamArea(dir.path()), GeneratedJamBase(dir)}) {
    SCOPED_TRACE(base);
    JamBase b;
    b.SetPath(base);
    ASSERT_EQ(b.Open(), 0);
    ExpectLazyEqualsEager(b, base);
  }
}

// GetLineInto writes into one string what GetLine returns, line by line: every text of
// a base at widths 40, 79 and 254, kludges shown and hidden, the string reused from the
// line before (and first filled with more than any line holds). LineWrapped, the text
// position, EndOfText and the message's set (a CHRS line sets it) follow alike.
struct LineSeen {
  std::string line;
  bool wrapped;
  int32_t pos;
  std::string charset;
  bool operator==(const LineSeen&) const = default;
};

std::vector<LineSeen> LinesOf(MsgBase& b, int width, bool into) {
  std::vector<LineSeen> seen;
  std::string line(300, 'x');
  b.ReadHeader(false);  // the set read from a CHRS line starts over
  b.ReadText();
  for (int guard = 0; !b.EndOfText() && guard < 1 << 16; ++guard) {
    if (into) {
      b.GetLineInto(line, width);
    } else {
      line = b.GetLine(width);
    }
    seen.push_back({line, b.LineWrapped(), b.GetTextPos(), b.MsgCharset});
  }
  return seen;
}

// The number of lines compared.
size_t ExpectLineIntoEqualsGetLine(MsgBase& b) {
  size_t lines = 0;
  for (b.SeekMsg(0); b.MsgFound(); b.SeekNext()) {
    for (bool kludges : {false, true}) {
      b.ShowKludges = kludges;
      for (int width : {40, 79, 254}) {
        const std::vector<LineSeen> want = LinesOf(b, width, false);
        EXPECT_EQ(LinesOf(b, width, true), want)
            << "message " << b.GetMsgNum() << ", width " << width << ", kludges " << kludges;
        lines += want.size();
      }
    }
  }
  b.ShowKludges = false;
  return lines;
}

// The import set IMP turned into the local set LOC (80h becomes 'A'), so lines pass
// through a real table; restored at the end of the scope.
class ImportToLocalSet {
 public:
  explicit ImportToLocalSet(const TempDir& dir) : saved_(CurrentMsgTextSettings()) {
    testing::PutFile(dir / "imp.xlt", "h1\nh2\nh3\nh4\nh5\n80 A\n81 \\200\n");
    SharedXlat().Configure(dir.path(), {{"imp.xlt", "IMP", "LOC"}});
    CurrentMsgTextSettings().XlatImport = "IMP";
    CurrentMsgTextSettings().XlatLocalSet = "LOC";
  }
  ~ImportToLocalSet() {
    CurrentMsgTextSettings() = saved_;
    SharedXlat().Configure("", {});
  }
  ImportToLocalSet(const ImportToLocalSet&) = delete;
  ImportToLocalSet& operator=(const ImportToLocalSet&) = delete;

 private:
  MsgTextSettings saved_;
};

TEST(ReadEquivalence, LinesWrittenIntoOneStringEqualGetLine) {
  TempDir dir;
  GeneratedMsgDir(dir);
  const std::string real_jam = testing::CopyRealJamArea(dir.path());
  const std::string generated_jam = GeneratedJamBase(dir);
  const std::string real_squish = testing::CopyRealSquishArea(dir.path());
  for (bool translated : {false, true}) {
    SCOPED_TRACE(translated ? "through a table" : "no table");
    std::unique_ptr<ImportToLocalSet> sets;
    if (translated) sets = std::make_unique<ImportToLocalSet>(dir);
    for (const std::string& base : {real_jam, generated_jam}) {
      SCOPED_TRACE(base);
      JamBase b;
      b.SetPath(base);
      ASSERT_EQ(b.Open(), 0);
      EXPECT_GT(ExpectLineIntoEqualsGetLine(b), 1000u);
    }
    MsgDirBase msgdir(2);
    msgdir.SetPath(dir.path());
    ASSERT_EQ(msgdir.Open(), 0);
    EXPECT_GT(ExpectLineIntoEqualsGetLine(msgdir), 1000u);
    SquishBase squish;
    squish.SetPath(real_squish);
    ASSERT_EQ(squish.Open(), 0);
    EXPECT_GT(ExpectLineIntoEqualsGetLine(squish), 1000u);
  }
}

}  // namespace
}  // namespace velmora
