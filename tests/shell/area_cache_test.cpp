// velmora.lst: its bytes, damaged files, and which records are trusted.
#include "shell/area_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/area_testutil.h"

namespace velmora {
namespace {

using testing::AddArea;
using testing::AreaBaseSpecForTest;
using testing::FillBase;
using Bytes = std::vector<uint8_t>;

// "echo": CRC-32 from FFFFFFFFh without the final inversion, CD CF FB E8 little-endian.
const Bytes kEchoCrc{0xCD, 0xCF, 0xFB, 0xE8};

// Puts the 4 CRC bytes before the 9 others of a record: stamp (4), unread count (2), total (2) and
// one last byte that is 0 in these tests. Numbers are little-endian, and a record has 13 bytes.
Bytes Record(const Bytes& crc, const Bytes& rest) {
  Bytes r = crc;
  r.insert(r.end(), rest.begin(), rest.end());
  return r;
}

// Of the three areas only ECHO gets a record. Its total 300 is 012Ch, stored as 2C 01, and its
// stamp is 0.
TEST(AreaCacheBytes, HeaderAndOneRecordAsTheLayoutGivesThem) {
  AreaList areas;
  AreaItem& a = AddArea(areas, "ECHO", kBaseMsgDir, "/nowhere/");
  a.Total = 300;
  a.UnreadCount = 7;
  AddArea(areas, "UNCOUNTED", kBaseMsgDir, "/x/");  // Total 65535: not written
  // Has a total, unlike UNCOUNTED, so it is the tag "-" that keeps it out of the file.
  AreaItem& dash = AddArea(areas, "-", kBaseMsgDir, "/x/");
  dash.Total = 1;
  Bytes expected{0x39, 0x30, 0x00, 0x00};
  const Bytes rec = Record(kEchoCrc, {0, 0, 0, 0, 0x07, 0x00, 0x2C, 0x01, 0x00});
  expected.insert(expected.end(), rec.begin(), rec.end());
  EXPECT_EQ(EncodeAreaCache(areas), expected);
}

// The stamp decides whether a record can be used later, so an area whose total does not fit in 16
// bits is written with stamp 0.
TEST(AreaCacheBytes, AnAreaTooBigForTheCountersIsWrittenNeverTrusted) {
  velmora::testing::TempDir dir;
  AreaList areas;
  AreaItem& big = AddArea(areas, "ECHO", kBaseJam, dir / "big");
  // The files must really exist: a stamp of 0 could otherwise come from the missing base and not
  // from the total.
  FillBase(AreaBaseSpecForTest(big), 1);
  big.Total = 70000;  // 11170h: the field keeps 1170h
  big.UnreadCount = 5;
  const Bytes bytes = EncodeAreaCache(areas);
  ASSERT_EQ(bytes.size(), 4u + 13u);
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.end()),
            Record(kEchoCrc, {0, 0, 0, 0, 0x05, 0x00, 0x70, 0x11, 0x00}));
  big.Total = 1;
  // Files changed in this 2-second step of DOS times could change again unseen.
  const Bytes fresh = EncodeAreaCache(areas);
  // Bytes 8 to 11 are the stamp, after the 4 of the header and the 4 of the CRC.
  EXPECT_EQ(Bytes(fresh.begin() + 8, fresh.begin() + 12), Bytes(4, 0));
  testing::AgeJamFiles(big.Path);
  const Bytes small = EncodeAreaCache(areas);
  EXPECT_NE(Bytes(small.begin() + 8, small.begin() + 12), Bytes(4, 0));  // a real stamp
}

// A wrong or short header makes the whole file unused. After a good header the whole records
// count, and a cut one at the end is dropped without harm to those before it.
TEST(AreaCacheRead, DamagedFilesGiveWhatIsWholeAndNeverCrash) {
  const Bytes header{0x39, 0x30, 0x00, 0x00};
  const Bytes rec = Record(kEchoCrc, {1, 0, 0, 0, 2, 0, 3, 0, 0});
  struct Case {
    const char* name;
    Bytes bytes;
    bool inUse;
    bool found;
  } cases[] = {
      {"empty", {}, false, false},
      {"short header", {0x39, 0x30}, false, false},
      {"wrong header", {0x3A, 0x30, 0, 0, 1, 2, 3}, false, false},
      {"header only", header, true, false},
      {"cut record", {}, true, false},
      {"one record and a cut one", {}, true, true},
  };
  cases[4].bytes = header;
  // 12 of the 13 bytes: one short of a record, so nothing may be found.
  cases[4].bytes.insert(cases[4].bytes.end(), rec.begin(), rec.begin() + 12);
  cases[5].bytes = header;
  cases[5].bytes.insert(cases[5].bytes.end(), rec.begin(), rec.end());
  // 5 bytes of a second record follow a whole one. The first must still be found with its own
  // values.
  cases[5].bytes.insert(cases[5].bytes.end(), rec.begin(), rec.begin() + 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AreaCache cache;
    cache.Decode(c.bytes);
    EXPECT_EQ(cache.InUse(), c.inUse);
    // The stored CRC is that of "echo", so finding it by "Echo" shows that the case of the tag
    // does not count.
    const AreaCacheRecord* r = cache.Find("Echo");
    ASSERT_EQ(r != nullptr, c.found);
    if (r != nullptr) {
      EXPECT_EQ(r->Stamp, 1u);
      EXPECT_EQ(r->UnreadCount, 2);
      EXPECT_EQ(r->Total, 3);
    }
  }
}

// Two records with totals 4 and 9 have the same CRC, and the later one gives 9. Once two areas of
// the list share that CRC, a record could belong to either, so Find gives null for both tags.
TEST(AreaCacheRead, TheLastRecordOfACrcWinsAndASharedCrcIsTrustedForNeither) {
  Bytes bytes{0x39, 0x30, 0x00, 0x00};
  for (uint8_t total : {4, 9}) {
    const Bytes rec = Record(kEchoCrc, {1, 0, 0, 0, 0, 0, total, 0, 0});
    bytes.insert(bytes.end(), rec.begin(), rec.end());
  }
  AreaCache cache;
  cache.Decode(bytes);
  ASSERT_NE(cache.Find("ECHO"), nullptr);
  EXPECT_EQ(cache.Find("ECHO")->Total, 9);
  AreaList areas;
  AddArea(areas, "ECHO", kBaseJam, "/a");
  AddArea(areas, "echo", kBaseJam, "/b");
  cache.NoteSharedCrcs(areas);
  EXPECT_EQ(cache.Find("ECHO"), nullptr);
  EXPECT_EQ(cache.Find("echo"), nullptr);
}

// Changes one condition at a time on a base that is trusted at first, so each refusal has a single
// cause.
TEST(AreaCacheTrust, OnlyUnchangedJamAndSquishBasesWithoutPersonalMail) {
  velmora::testing::TempDir dir;
  AreaList areas;
  AreaItem& jam = AddArea(areas, "JAM", kBaseJam, dir / "jam");
  FillBase(AreaBaseSpecForTest(jam), 2);
  AreaCacheRecord r;
  r.Stamp = MsgBaseStamp(kBaseJam, jam.Path);
  // Stamp 0 is what untrusted records carry, so the checks below would prove nothing with it.
  ASSERT_NE(r.Stamp, 0u);
  EXPECT_TRUE(AreaCacheTrusted(r, jam));
  r.HasPersonal = 1;
  EXPECT_FALSE(AreaCacheTrusted(r, jam));
  // Back to the trusted state, so that the next refusal comes from the changed file time alone.
  r.HasPersonal = 0;
  // The lastread file changes (mail read elsewhere): its time moves on.
  std::filesystem::last_write_time(jam.Path + ".jlr",
                                   std::filesystem::last_write_time(jam.Path + ".jlr") +
                                       std::chrono::hours(2));
  EXPECT_FALSE(AreaCacheTrusted(r, jam));
  AreaItem& msg = AddArea(areas, "MSG", kBaseMsgDir, dir / "msg/");
  // Left as constructed: a *.MSG area is refused with such a record too.
  AreaCacheRecord zero;
  EXPECT_FALSE(AreaCacheTrusted(zero, msg));
}

}  // namespace
}  // namespace velmora
