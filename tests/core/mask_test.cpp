// Name masks: anchored globs with a backtracking '*', and lists of masks.
#include "core/mask.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(MatchMask, AnchoredGlobWithBacktrackingStar) {
  const struct {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.PKT", "0001.PKT", true},
      {"NODELIST.*", "NODELIST.123", true},
      {"NODELIST.*", "NODELIST.", true},
      {"*", "", true},
      {"*", "ANYTHING", true},
      {"", "", true},
      {"", "A", false},
      {"ABC", "ABC", true},
      // The whole name must be covered: a mask for one area does not pick its
      // neighbours with a longer name.
      {"ABC", "ABCD", false},
      {"ABC", "ABCDE", false},
      {"RU.SYSOP", "RU.SYSOPS", false},
      {"ABC", "AB", false},
      // A later occurrence is found when the first one leads nowhere.
      {"*.PKT", "A.PKT.PKT", true},
      {"A*C", "ACBC", true},
      {"A*C", "ACB", false},
      {"*A*B*", "XXAYYBZZ", true},
      {"*A*B", "XXBYYA", false},
      {"A**B", "AB", true},
      {"R?.*", "RU.LINUX", false},  // '?' is an ordinary character
      {"R?.*", "R?.LINUX", true},
      {"ru.*", "RU.LINUX", false},  // exact comparison
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchMask(c.mask, c.name), c.match) << c.mask << " ~ " << c.name;
}

TEST(MatchMaskList, AnyTrimmedMaskOfTheList) {
  EXPECT_TRUE(MatchMaskList("RU.*, SU.*", "SU.GENERAL"));
  EXPECT_TRUE(MatchMaskList("  NETMAIL ;BADMAIL", "BADMAIL"));
  EXPECT_TRUE(MatchMaskList("X;;NETMAIL;", "NETMAIL"));
  EXPECT_FALSE(MatchMaskList("RU.*, SU.*", "FIDO.GENERAL"));
  EXPECT_FALSE(MatchMaskList("", "ANY"));
  EXPECT_FALSE(MatchMaskList(" , ;", ""));
}

}  // namespace
}  // namespace velmora
