// The sort journal of a JAM base: its bytes written by hand from its layout, a journal
// cut anywhere refused, and which index records a rollback puts back in each state a
// crash can leave the index in.
#include "msgbase/jam/jam_sort_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tv/base/byteorder.h"
#include "core/crc32.h"

namespace velmora {
namespace {

// Each pair becomes one eight-byte .jdx record, CRC first and then header offset, both
// little-endian, so an index can be compared as raw bytes.
std::vector<uint8_t> Records(std::initializer_list<std::pair<uint32_t, uint32_t>> recs) {
  ByteWriter w;
  for (const auto& [crc, off] : recs) {
    w.U32(crc);
    w.U32(off);
  }
  return w.bytes();
}

// Three old records shrink to two because the middle one is deleted. The headers stand in sorted
// order, 1200 before 1024, and their different fill bytes would expose a swap. Each is 76 bytes,
// the fixed part of a JAM message header without subfields.
JamSortJournal Sample() {
  JamSortJournal j;
  j.base_header.assign(1024, 0);
  j.base_header[0] = 'J';
  j.base_header[12] = 3;
  j.old_index = Records({{0x11, 1024}, {0xFFFFFFFF, 0xFFFFFFFF}, {0x33, 1200}});
  j.sorted_records = 2;
  j.headers = {{1200, std::vector<uint8_t>(76, 0xA1)}, {1024, std::vector<uint8_t>(76, 0xB2)}};
  return j;
}

TEST(JamSortJournal, BytesFollowTheLayout) {
  ByteWriter w;
  w.Bytes(std::string_view("VJSJ"));
  w.U32(3);  // OldRecords
  w.U32(2);  // SortedRecords
  w.U32(2);  // HeaderCount
  std::vector<uint8_t> base(1024, 0);
  base[0] = 'J';
  base[12] = 3;
  w.Bytes(std::span<const uint8_t>(base));
  w.U32(0x11); w.U32(1024);
  w.U32(0xFFFFFFFF); w.U32(0xFFFFFFFF);
  w.U32(0x33); w.U32(1200);
  w.U32(1200); w.Bytes(std::string(76, '\xA1'));
  w.U32(1024); w.Bytes(std::string(76, '\xB2'));
  std::vector<uint8_t> want = w.bytes();
  // The checksum covers everything before it, so it must be taken before its own four bytes are
  // appended, low byte first.
  const uint32_t crc = ~UpdateCrc32(0xFFFFFFFF, want.data(), want.size());
  want.push_back(static_cast<uint8_t>(crc));
  want.push_back(static_cast<uint8_t>(crc >> 8));
  want.push_back(static_cast<uint8_t>(crc >> 16));
  want.push_back(static_cast<uint8_t>(crc >> 24));
  const std::vector<uint8_t> got = EncodeJamSortJournal(Sample());
  EXPECT_EQ(got, want);

  JamSortJournal back;
  // Parsing has to succeed before the fields are compared, since a refused journal gives nothing
  // to compare.
  ASSERT_TRUE(ParseJamSortJournal(got, &back));
  EXPECT_EQ(back.base_header, Sample().base_header);
  EXPECT_EQ(back.old_index, Sample().old_index);
  EXPECT_EQ(back.sorted_records, 2u);
  EXPECT_EQ(back.headers, Sample().headers);
}

TEST(JamSortJournal, AJournalCutOrChangedAnywhereIsRefused) {
  const std::vector<uint8_t> whole = EncodeJamSortJournal(Sample());
  JamSortJournal j;
  // The sample takes 1228 bytes: 16 of signature and counts, 1024 of base header, 24 of index, 160
  // of offsets and headers, 4 of CRC. Steps of seven end at 1225, a cut inside the CRC itself.
  for (size_t len = 0; len < whole.size(); len += 7) {
    EXPECT_FALSE(ParseJamSortJournal(std::span(whole).first(len), &j)) << len;
  }
  // One flipped bit each in the signature, the old record count, the base header, the old index
  // (which starts at 1040) and the stored CRC.
  for (size_t at : {size_t{0}, size_t{5}, size_t{100}, size_t{1045}, whole.size() - 1}) {
    std::vector<uint8_t> bad = whole;
    bad[at] ^= 0x40;
    EXPECT_FALSE(ParseJamSortJournal(bad, &j)) << at;
  }
  // Bytes after the CRC are refused too, so the length must match exactly.
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  EXPECT_FALSE(ParseJamSortJournal(longer, &j));
}

// Old index A B C (B deleted), sorted index C A; T is a record a tosser appended after
// the crash, at the end the file had then.
TEST(JamSortJournal, ARollbackKeepsWhatATosserAppendedAfterTheCrash) {
  const JamSortJournal j = Sample();
  const auto a = Records({{0x11, 1024}});
  const auto b = Records({{0xFFFFFFFF, 0xFFFFFFFF}});
  const auto c = Records({{0x33, 1200}});
  // Offset 1400 occurs in neither the old nor the sorted index, which marks this record as a later
  // addition.
  const auto t = Records({{0x44, 1400}});
  auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const auto old_index = cat({a, b, c});
  struct Case {
    const char* state;
    std::vector<uint8_t> now;
    std::vector<uint8_t> restored;
  };
  // Record count alone can't tell the states apart: A B C untouched and C A T after a cut both
  // hold three, yet the second must come back as A B C T. In C A C the last C is a leftover of the
  // old index, so it isn't kept as an addition. The torn tail's three odd bytes are dropped, while
  // the whole T before them stays.
  const std::vector<Case> cases = {
      {"untouched", cat({a, b, c}), old_index},
      {"untouched, then a toss", cat({a, b, c, t}), cat({a, b, c, t})},
      {"half written", cat({c, b, c}), old_index},
      {"written, not yet cut", cat({c, a, c}), old_index},
      {"written, not yet cut, then a toss", cat({c, a, c, t}), cat({a, b, c, t})},
      {"cut", cat({c, a}), old_index},
      {"cut, then a toss", cat({c, a, t}), cat({a, b, c, t})},
      {"cut, then two tosses", cat({c, a, t, t}), cat({a, b, c, t, t})},
      {"torn tail", cat({c, a, t, {1, 2, 3}}), cat({a, b, c, t})},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(JamIndexToRestore(j, k.now), k.restored) << k.state;
  }
}

}  // namespace
}  // namespace velmora
