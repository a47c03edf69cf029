// CountUnread, the shared body: the count of messages after the lastread one and the
// personal list, checked against a brute-force count for every lastread position.
#include "msgbase/msgbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/textlines.h"
#include "msgbase/memory_base.h"

namespace velmora {
namespace {

std::vector<int32_t> Items(const LongCollection& list) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.LongAt(i));
  return out;
}

// What CountUnread must give, computed from the stored messages directly.
struct Expected {
  int32_t count = 0;
  std::vector<int32_t> personal;
};

Expected BruteForce(const MemoryBase& base, int32_t last_read,
                    const std::vector<std::string>& names) {
  Expected e;
  for (int32_t n : base.Numbers()) {
    if (n > last_read) ++e.count;
    const MemoryMsg* m = base.Find(n);
    // The lastread message itself is looked at too (the forward pass starts on it).
    if (n < last_read || m->read) continue;
    const bool to_user = std::any_of(names.begin(), names.end(), [&](const std::string& u) {
      return !u.empty() && JamNameCrc(u) == JamNameCrc(m->to);
    });
    if (to_user) e.personal.push_back(n);
  }
  return e;
}

TEST(CountUnread, EqualsBruteForceForEveryLastreadPosition) {
  MemoryBase base;
  AddSampleMessages(base);
  base.Add({.num = 15, .to = "", .subj = "to nobody"});     // must never be personal
  base.Add({.num = 16, .to = "Sysop", .read = true});      // read: not personal
  base.Add({.num = 20, .to = "Second Name"});
  MemoryArea area;
  area.user_names = {"Sysop", "", "Second Name", "Sysop"};  // a group without a name
  base.Owner = &area;
  for (int32_t last_read = -1; last_read <= base.GetHighMsgNum() + 2; ++last_read) {
    const Expected want = BruteForce(base, last_read, area.user_names);
    EXPECT_EQ(base.CountUnread(last_read, nullptr), want.count) << last_read;
    LongCollection personal(10, 10);
    EXPECT_EQ(base.CountUnread(last_read, &personal), want.count) << last_read;
    EXPECT_EQ(Items(personal), want.personal) << last_read;
  }
}

TEST(CountUnread, ExamplesOfTenMessages) {
  MemoryBase base;
  for (int32_t n = 1; n <= 10; ++n) base.Add({.num = n, .to = "All"});
  const struct {
    int32_t last_read;
    int32_t want;
  } cases[] = {{0, 10}, {10, 0}, {4, 6}, {9, 1}, {1, 9}, {100, 0}};
  for (const auto& c : cases) EXPECT_EQ(base.CountUnread(c.last_read, nullptr), c.want);
  base.SeekMsg(4);
  EXPECT_EQ(base.DeleteMsg(), 0);
  EXPECT_EQ(base.CountUnread(4, nullptr), 6);  // 5 to 10
  EXPECT_EQ(base.CountUnread(3, nullptr), 6);
  EXPECT_EQ(base.CountUnread(2, nullptr), 7);
}

// A stored count that tossers left wrong, too high and too low, changes nothing: the
// count is that of the messages walked.
TEST(CountUnread, AWrongStoredCountIsNeverUsed) {
  for (int32_t stored : {20, 3}) {
    MemoryBase base;
    for (int32_t n = 1; n <= 10; ++n) base.Add({.num = n, .to = "All"});
    base.SetStoredCount(stored);
    for (int32_t last_read : {0, 1, 2, 3, 9}) {
      EXPECT_EQ(base.CountUnread(last_read, nullptr), 10 - last_read) << stored << " " << last_read;
    }
  }
}

TEST(CountUnread, GroupWithoutUserNameMatchesNothing) {
  MemoryBase base;
  base.Add({.num = 1, .to = ""});
  base.Add({.num = 2, .to = "Sysop"});
  MemoryArea area;
  area.user_names = {"", "Sysop", "Sysop"};  // the same name twice counts once
  base.Owner = &area;
  LongCollection personal(10, 10);
  EXPECT_EQ(base.CountUnread(0, &personal), 2);
  EXPECT_EQ(Items(personal), std::vector<int32_t>{2});

  area.user_names = {""};
  LongCollection none(10, 10);
  EXPECT_EQ(base.CountUnread(0, &none), 2);
  EXPECT_EQ(none.Count(), 0);
}

TEST(CountUnread, WithoutAnAreaNoPersonalMessages) {
  MemoryBase base;
  base.Add({.num = 1, .to = "Sysop"});
  LongCollection personal(10, 10);
  EXPECT_EQ(base.CountUnread(0, &personal), 1);
  EXPECT_EQ(personal.Count(), 0);
}

}  // namespace
}  // namespace velmora
