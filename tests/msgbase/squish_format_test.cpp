// The Squish records against bytes computed by hand from the published layout (FSP-1037):
// the name hash, the base header of a new base, header lengths of 0 and beyond 356, the
// frame header length, the message header's fields and widths, the index record and the
// write-back merge of changed fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "msgbase/squish/squish_format.h"
#include "msgbase/squish_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::TempDir;

TEST(SquishFormat, HashIsThePublishedOneWithCapitalsLowered) {
  // 61h; 610h + 62h = 672h; 6720h + 63h = 6783h.
  EXPECT_EQ(SquishHash("abc"), 0x6783u);
  EXPECT_EQ(SquishHash("ABC"), 0x6783u);
  EXPECT_EQ(SquishHash(""), 0u);
  // Long names fold the top nibble back in and lose bit 31; other bytes stay as they are
  // (Cyrillic capitals of CP866 are not lowered).
  for (const std::string name : {"Kostya Pakhomov", "All", "Sysop of the very long name 123",
                                 "\x88\xa2\xa0\xad \x8f\xa5\xe2\xe0\xae\xa2", "\x80\x81\x82"}) {
    EXPECT_EQ(SquishHash(name), testing::HandSquishHash(name)) << name;
  }
  EXPECT_NE(SquishHash("\x80"), SquishHash("\xa0"));
  EXPECT_EQ(SquishToHash(std::string("All\0garbage", 11)), SquishHash("All"));
  EXPECT_EQ(SquishToHash(std::string(40, 'x')), SquishHash(std::string(35, 'x')));
}

TEST(SquishFormat, NewBaseHeaderHasThePublishedBytes) {
  const SquishBaseHeader h = NewSquishBaseHeader(std::string(90, 'p'), 50, 14);
  const std::vector<uint8_t> b = EncodeSquishBaseHeader(h);
  ASSERT_EQ(b.size(), 256u);
  std::vector<uint8_t> want(256, 0);
  want[0] = 0x00; want[1] = 0x01;         // Len 256
  want[20] = 1;                           // Uid 1
  for (int i = 0; i < 77; ++i) want[24 + i] = 'p';  // BaseName, 77 characters and a NUL
  want[120] = 0x00; want[121] = 0x01;     // EndFrame 256
  want[124] = 50;                         // MaxMsg
  want[128] = 14;                         // KeepDays
  want[130] = 28;                         // SzSqhdr
  EXPECT_EQ(b, want);
}

TEST(SquishFormat, HeaderLengthZeroReadsAs256AndAbove356IsRefused) {
  std::vector<uint8_t> b(356, 0);
  SquishBaseHeader h;
  ASSERT_EQ(ParseSquishBaseHeader(b, &h), SquishHeaderParse::kOk);
  EXPECT_EQ(h.len, 256);
  EXPECT_EQ(h.sz_sqhdr, 28);  // 0 reads as 28
  EXPECT_EQ(h.raw.size(), 256u);
  // Written back, the zeros stay zeros.
  EXPECT_EQ(EncodeSquishBaseHeader(h)[0], 0);
  EXPECT_EQ(EncodeSquishBaseHeader(h)[130], 0);
  b[0] = 0x64; b[1] = 0x01;  // 356: the longest
  ASSERT_EQ(ParseSquishBaseHeader(b, &h), SquishHeaderParse::kOk);
  EXPECT_EQ(h.raw.size(), 356u);
  b[0] = 0x65;  // 357
  EXPECT_EQ(ParseSquishBaseHeader(b, &h), SquishHeaderParse::kTooLong);
  b[0] = 100; b[1] = 0;  // too short for the fields
  EXPECT_EQ(ParseSquishBaseHeader(b, &h), SquishHeaderParse::kDamaged);
  b[0] = 0; b[130] = 20;  // a frame header shorter than 28
  EXPECT_EQ(ParseSquishBaseHeader(b, &h), SquishHeaderParse::kDamaged);
}

// What lies past the fields (reserved bytes, a longer header) stays as another program
// left it when the header is written back.
TEST(SquishFormat, WritingTheHeaderBackKeepsReservedBytes) {
  std::vector<uint8_t> b(300, 0);
  b[0] = 44; b[1] = 1;   // Len 300
  b[200] = 0xAB;
  b[299] = 0xCD;
  SquishBaseHeader h;
  ASSERT_EQ(ParseSquishBaseHeader(b, &h), SquishHeaderParse::kOk);
  h.num_msg = 7;
  const auto out = EncodeSquishBaseHeader(h);
  ASSERT_EQ(out.size(), 300u);
  EXPECT_EQ(out[4], 7);
  EXPECT_EQ(out[200], 0xAB);
  EXPECT_EQ(out[299], 0xCD);
}

TEST(SquishFormat, MessageHeaderFieldsSitAtTheirOffsetsWithTheirWidths) {
  SquishMsgHeader x;
  x.attr = 0x00080104;
  x.from = std::string(40, 'F');
  x.to = "Kostya";
  x.subj = std::string(80, 'S');
  x.orig = FidoAddr{2, 5020, 1042, 7};
  x.dest = FidoAddr{1, 2, 3, 4};
  x.date_written = 0x9A004C93;
  x.reply_to = 0x11223344;
  x.replies[8] = 9;
  x.ftsc_date = "19 Apr 18  19:16:00";
  const auto b = EncodeSquishMsgHeader(x);
  EXPECT_EQ(b[0], 0x04); EXPECT_EQ(b[1], 0x01); EXPECT_EQ(b[2], 0x08);
  EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 40), std::string(34, 'F') + std::string(2, '\0'));
  EXPECT_EQ(std::string(b.begin() + 40, b.begin() + 47), std::string("Kostya\0", 7));
  EXPECT_EQ(std::string(b.begin() + 76, b.begin() + 148), std::string(71, 'S') + '\0');
  EXPECT_EQ(b[148], 2); EXPECT_EQ(b[150], 0x9C); EXPECT_EQ(b[151], 0x13);  // 5020
  EXPECT_EQ(b[154], 7); EXPECT_EQ(b[156], 1); EXPECT_EQ(b[162], 4);
  EXPECT_EQ(b[164], 0x93); EXPECT_EQ(b[165], 0x4C); EXPECT_EQ(b[166], 0x00); EXPECT_EQ(b[167], 0x9A);
  EXPECT_EQ(b[174], 0x44); EXPECT_EQ(b[177], 0x11);
  EXPECT_EQ(b[178 + 32], 9);
  EXPECT_EQ(std::string(b.begin() + 218, b.begin() + 238), std::string("19 Apr 18  19:16:00\0", 20));
  // Read back: a name that fills its field reads as 35 characters, a subject as 72.
  std::vector<uint8_t> raw(b.begin(), b.end());
  std::fill(raw.begin() + 4, raw.begin() + 40, 'N');
  std::fill(raw.begin() + 76, raw.begin() + 148, 'T');
  SquishMsgHeader back;
  ASSERT_TRUE(ParseSquishMsgHeader(raw, &back));
  EXPECT_EQ(back.from, std::string(35, 'N'));
  EXPECT_EQ(back.subj, std::string(72, 'T'));
  EXPECT_EQ(back.to, "Kostya");
  EXPECT_EQ(back.orig, (FidoAddr{2, 5020, 1042, 7}));
  EXPECT_FALSE(ParseSquishMsgHeader(std::span(raw).first(237), &back));
}

TEST(SquishFormat, StampsAreDosPackedWithTheHalvesExchanged) {
  EXPECT_EQ(SquishSwapHalves(0x4C939A00u), 0x9A004C93u);
  EXPECT_EQ(SquishSwapHalves(SquishSwapHalves(0x12345678u)), 0x12345678u);
}

TEST(SquishFormat, FrameHeaderAndIndexRecordBytes) {
  SquishFrameHeader f;
  f.next_frame = 0x01020304;
  f.prev_frame = 5;
  f.frame_length = 500;
  f.msg_length = 400;
  f.clen = 7;
  f.frame_type = kSqFrameFree;
  const auto b = EncodeSquishFrameHeader(f);
  const std::vector<uint8_t> want = {0x53, 0x44, 0xAE, 0xAF, 4, 3, 2, 1, 5, 0, 0, 0,
                                     0xF4, 1, 0, 0, 0x90, 1, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), want);
  std::vector<uint8_t> r;
  EncodeSquishIndexRecord({256, 1, 0x70C0DC76}, &r);
  EXPECT_EQ(r, (std::vector<uint8_t>{0, 1, 0, 0, 1, 0, 0, 0, 0x76, 0xDC, 0xC0, 0x70}));
  // A trailing partial record is left out.
  r.push_back(9);
  EXPECT_EQ(ParseSquishIndex(r).size(), 1u);
}

// Only fields changed since the read replace what is stored now; attribute bits one by one.
TEST(SquishFormat, MergeWritesOnlyTheChangedFields) {
  SquishMsgHeader read;
  read.attr = kSqAttrLocal;
  read.subj = "Old";
  SquishMsgHeader ours = read;
  ours.attr |= kSqAttrRead;
  SquishMsgHeader stored = read;
  stored.attr |= kSqAttrExported;  // the tosser scanned it meanwhile
  stored.replies[0] = 77;          // and linked an answer
  auto bytes = EncodeSquishMsgHeader(stored);
  MergeSquishMsgHeader(read, ours, bytes);
  SquishMsgHeader out;
  ASSERT_TRUE(ParseSquishMsgHeader(bytes, &out));
  EXPECT_EQ(out.attr, kSqAttrLocal | kSqAttrExported | kSqAttrRead);
  EXPECT_EQ(out.replies[0], 77u);
  EXPECT_EQ(out.subj, "Old");
}

// Header lengths as the base reads them: Len 0 and 357 on disk, SzSqhdr 0 and 40.
TEST(SquishFormat, OpenFollowsTheHeaderAndFrameHeaderLengths) {
  TempDir dir;
  const std::string base = dir / "len";
  struct Case {
    uint16_t len, sz;
    int open;
  };
  for (const Case c : {Case{0, 0, 0}, Case{256, 28, 0}, Case{300, 40, 0},
                       Case{357, 28, kSquishHeaderTooLong}}) {
    testing::HandSquishBase hb;
    hb.len_field = c.len;
    hb.sz_sqhdr_field = c.sz;
    hb.msgs.resize(2);
    hb.msgs[1].subj = "Second";
    testing::WriteHandSquishBase(base, hb);
    SquishBase b;
    b.SetPath(base);
    ASSERT_EQ(b.Open(), c.open) << c.len;
    if (c.open != 0) continue;
    b.SeekMsg(2);
    b.ReadHeader(true);
    EXPECT_EQ(b.GetSubj(), "Second") << c.len << " " << c.sz;
    b.ReadText();
    EXPECT_EQ(b.GetLine(79), "Text");
    EXPECT_EQ(b.Close(), 0);
  }
}

}  // namespace
}  // namespace velmora
