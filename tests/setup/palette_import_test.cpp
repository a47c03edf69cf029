// The DN colour file import and the entries the colours dialog's OK derives, on
// hand-made bytes: a file whose byte k is k shows where every entry came from.
#include "setup/palette_import.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "setup/setup_record.h"

namespace velmora {
namespace {

std::vector<uint8_t> CountingFile(size_t size) {
  std::vector<uint8_t> f(size);
  for (size_t k = 0; k < size; ++k) f[k] = static_cast<uint8_t>(k);
  return f;
}

uint8_t Entry(const std::string& palette, int k) { return static_cast<uint8_t>(palette[k - 1]); }

TEST(DnPaletteImport, EachEntryComesFromItsPositionInTheFile) {
  std::string palette = DefaultAppPalette();
  const std::string before = palette;
  ASSERT_TRUE(ImportDnPalette(CountingFile(256), palette));
  // The single bytes DN keeps these colours in.
  EXPECT_EQ(Entry(palette, 62), 178);
  EXPECT_EQ(Entry(palette, 63), 179);
  EXPECT_EQ(Entry(palette, 78), 182);
  EXPECT_EQ(Entry(palette, 79), 185);
  EXPECT_EQ(Entry(palette, 94), 183);
  for (int k = 104; k <= 108; ++k) EXPECT_EQ(Entry(palette, k), 61) << k;
  // 13-18 copy 6-11 as imported.
  for (int k = 13; k <= 18; ++k) EXPECT_EQ(Entry(palette, k), k - 7) << k;
  // Ranges taken position for position.
  std::set<int> imported{62, 63, 78, 79, 94, 104, 105, 106, 107, 108, 165};
  for (int k = 13; k <= 18; ++k) imported.insert(k);
  const int kRanges[][2] = {{5, 11}, {37, 61}, {64, 65}, {68, 77}, {80, 81}, {84, 93},
                            {116, 123}, {179, 186}, {190, 192}};
  for (const auto& r : kRanges)
    for (int k = r[0]; k <= r[1]; ++k) {
      EXPECT_EQ(Entry(palette, k), k) << k;
      imported.insert(k);
    }
  EXPECT_EQ(Entry(palette, 165), 165);
  // Every entry not in the table keeps its value.
  for (int k = 1; k <= 200; ++k)
    if (imported.count(k) == 0) {
      EXPECT_EQ(Entry(palette, k), Entry(before, k)) << k;
    }
}

TEST(DnPaletteImport, AShortFileIsRefusedAndThePaletteStays) {
  std::string palette = DefaultAppPalette();
  EXPECT_FALSE(ImportDnPalette(CountingFile(255), palette));
  EXPECT_FALSE(ImportDnPalette({}, palette));
  EXPECT_EQ(palette, DefaultAppPalette());
  std::string tooShort(100, '\x07');
  EXPECT_FALSE(ImportDnPalette(CountingFile(256), tooShort));
  EXPECT_EQ(tooShort, std::string(100, '\x07'));
}

TEST(ColorsRecord, OkDerivesTheEditorEntriesAndThePassiveFrame) {
  // Byte 0 the count 200, byte k entry k; entries set to 0xA0 + k for the first 40.
  std::vector<uint8_t> rec(201, 0x11);
  rec[0] = 200;
  for (int k = 1; k <= 40; ++k) rec[k] = static_cast<uint8_t>(0xA0 + k);
  std::vector<uint8_t> expected = rec;
  const uint8_t derived[] = {0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB};  // entries 6-11
  for (int i = 0; i < 6; ++i) expected[13 + i] = derived[i];
  expected[32] = 0xC1;  // entry 33
  FinishColorsRecord(rec);
  EXPECT_EQ(rec, expected);

  std::vector<uint8_t> tiny(20, 5);
  FinishColorsRecord(tiny);
  EXPECT_EQ(tiny, std::vector<uint8_t>(20, 5));
}

}  // namespace
}  // namespace velmora
