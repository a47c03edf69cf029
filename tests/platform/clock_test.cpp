// DOS packed date and time against hand-computed words, and local time of a file time.
#include "platform/clock.h"

#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DosPackTest, PacksTheDocumentedBitFields) {
  struct Case {
    LocalDateTime t;
    std::uint32_t packed;
  } cases[] = {
      // (year-1980) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 | sec/2
      {{1980, 1, 1, 0, 0, 0, 0}, 0x00210000},
      {{2001, 3, 5, 14, 30, 58, 0}, 0x2A6573DD},
      {{2107, 12, 31, 23, 59, 59, 0}, 0xFF9FBF7D},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackDosDateTime(c.t), c.packed);
    const LocalDateTime back = UnpackDosDateTime(c.packed);
    EXPECT_EQ(back.year, c.t.year);
    EXPECT_EQ(back.month, c.t.month);
    EXPECT_EQ(back.day, c.t.day);
    EXPECT_EQ(back.hour, c.t.hour);
    EXPECT_EQ(back.minute, c.t.minute);
    EXPECT_EQ(back.second, c.t.second / 2 * 2);
  }
  // Years the form cannot carry are held to its ends.
  EXPECT_EQ(PackDosDateTime({1970, 1, 1, 0, 0, 0, 0}) >> 25, 0u);
  EXPECT_EQ(PackDosDateTime({2200, 1, 1, 0, 0, 0, 0}) >> 25, 127u);
}

TEST(DosPackTest, FileTimesAreLocalTimes) {
  const char* old_tz = ::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  ::setenv("TZ", "UTC-3", 1);   // three hours east of UTC
  ::tzset();
  // 2001-03-05 11:30:58 UTC is 14:30:58 there.
  EXPECT_EQ(DosFileTime(983791858), 0x2A6573DDu);
  if (old_tz) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace velmora
