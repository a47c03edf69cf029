// Counting unread messages of a JAM base (the shared CountUnread over JAM's moves):
// numbers from BaseMsgNum on, deleted messages left out, the lastread message itself
// tested for the personal list, each number listed once for two groups of one name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/textlines.h"
#include "msgbase/area_link.h"
#include "msgbase/charset_testutil.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_compose_testutil.h"
#include "msgbase/jam_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandJamMsg;
using testing::TempDir;

class TwoGroupsOfOneName : public AreaLink {
 public:
  uint8_t BaseType() const override { return 3; }
  int32_t LastReadKey() const override { return static_cast<int32_t>(JamNameCrc("Ivan Petrov")); }
  int32_t Total() const override { return 0; }
  int32_t UnreadCount() const override { return 0; }
  void SetUnreadCount(int32_t) override {}
  LongCollection* PersonalMsgs() override { return nullptr; }
  std::vector<std::string> UserNames() const override { return {"Ivan Petrov", "", "Ivan Petrov"}; }
};

// Messages 5 to 14; 8 deleted; 7, 10 and 13 to Ivan Petrov, 10 already read.
std::string WriteBase(const TempDir& dir, bool header_deleted_12) {
  std::vector<HandJamMsg> msgs(10);
  for (int i = 0; i < 10; ++i) {
    const int num = 5 + i;
    auto& m = msgs[static_cast<size_t>(i)];
    const std::string to = (num == 7 || num == 10 || num == 13) ? "Ivan Petrov" : "All";
    m.subfields = {{2, "From"}, {3, to}, {6, "S" + std::to_string(num)}};
    m.user_crc = JamNameCrc(to);
    m.index_deleted = num == 8;
    m.times_read = num == 10 ? 1 : 0;
    if (header_deleted_12 && num == 12) m.attribute = 0x80000000;
  }
  const std::string base = dir / "count";
  testing::WriteHandJamBase(base, 5, msgs, header_deleted_12 ? 8 : 9);
  return base;
}

TEST(JamCount, CountUnreadLeavesOutDeletedMessagesFromBaseMsgNumOn) {
  struct Case {
    int32_t last_read;
    int32_t unread;
  };
  // In both directions of the count (lower and upper half), with a deleted lastread.
  const std::vector<Case> cases = {{0, 9}, {4, 9}, {5, 8}, {6, 7}, {8, 6}, {10, 4},
                                   {13, 1}, {14, 0}, {99, 0}};
  // Second round: 12 is deleted in its header only (the index still points to it), so
  // the walks must look at the headers.
  for (bool header_deleted : {false, true}) {
    TempDir dir;
    JamBase b;
    b.SetPath(WriteBase(dir, header_deleted));
    ASSERT_EQ(b.Open(), 0);
    for (const Case& c : cases) {
      const int32_t want = c.unread - (header_deleted && c.last_read < 12 ? 1 : 0);
      EXPECT_EQ(b.CountUnread(c.last_read, nullptr), want)
          << "lastread " << c.last_read << (header_deleted ? ", 12 deleted" : "");
    }
    EXPECT_EQ(b.Close(), 0);
  }
}

// Messages saved through another handle after the base was opened are counted too, and
// the count leaves the base where the walk over every message leaves it.
TEST(JamCount, CountUnreadGoesOnIntoMessagesThatArrivedMeanwhile) {
  TempDir dir;
  JamBase b;
  const std::string base = WriteBase(dir, false);
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  JamBase other;
  other.SetPath(base);
  ASSERT_EQ(other.Open(), 0);
  for (const char* subj : {"new 1", "new 2"}) {
    ASSERT_EQ(testing::SaveJamMsg(other, "A", "All", subj, "text\r"), 0);
  }
  ASSERT_EQ(other.Close(), 0);
  EXPECT_EQ(b.CountUnread(10, nullptr), 6);  // the first look after they arrived
  EXPECT_FALSE(b.MsgFound());
  for (int32_t last_read : {0, 8, 10, 14, 15, 16}) {
    const int32_t walked = b.MsgBase::CountUnread(last_read, nullptr);
    const bool walked_found = b.MsgFound();
    const int32_t walked_num = b.GetMsgNum();
    EXPECT_EQ(b.CountUnread(last_read, nullptr), walked) << "lastread " << last_read;
    EXPECT_EQ(b.MsgFound(), walked_found);
    EXPECT_EQ(b.GetMsgNum(), walked_num);
  }
  EXPECT_EQ(b.Close(), 0);
}

TEST(JamCount, PersonalListHoldsUnreadMessagesToTheUserOnce) {
  TempDir dir;
  JamBase b;
  b.SetPath(WriteBase(dir, false));
  ASSERT_EQ(b.Open(), 0);
  TwoGroupsOfOneName area;
  b.Owner = &area;
  LongCollection personal(10, 10);
  EXPECT_EQ(b.CountUnread(7, &personal), 6);
  std::vector<int32_t> got;
  for (int32_t i = 0; i < personal.Count(); ++i) got.push_back(personal.LongAt(i));
  EXPECT_EQ(got, (std::vector<int32_t>{7, 13}));  // 7 is the lastread message; 10 is read
  EXPECT_EQ(b.Close(), 0);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The personal scan: index CRCs first, then the recipient compared without case.
TEST(JamCount, PersonalScanFindsMessagesToEitherName) {
  TempDir dir;
  JamBase b;
  b.SetPath(WriteBase(dir, false));
  ASSERT_EQ(b.Open(), 0);
  std::vector<int32_t> found;
  for (b.FindFirstTo("ivan petrov", "Nobody"); b.FoundTo(); b.FindNextTo()) {
    found.push_back(b.GetMsgNum());
  }
  EXPECT_EQ(found, (std::vector<int32_t>{7, 10, 13}));
  EXPECT_EQ(b.Close(), 0);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

class OneUser : public AreaLink {
 public:
  explicit OneUser(std::string name) : name_(std::move(name)) {}
  uint8_t BaseType() const override { return 3; }
  int32_t LastReadKey() const override { return 0; }
  int32_t Total() const override { return 0; }
  int32_t UnreadCount() const override { return 0; }
  void SetUnreadCount(int32_t) override {}
  LongCollection* PersonalMsgs() override { return nullptr; }
  std::vector<std::string> UserNames() const override { return {name_}; }

 private:
  std::string name_;
};

// The index holds the CRC of the recipient as stored, in the export set; the user's name
// is in the local set, so it is hashed as it would be stored. Local byte 80h is "e" in
// the export set here.
TEST(JamCount, PersonalMailIsFoundWhenTheExportSetDiffersFromTheLocalOne) {
  TempDir dir;
  testing::LocalToExportSet sets(dir);
  std::vector<HandJamMsg> msgs(2);
  msgs[0].subfields = {{3, "All"}};
  msgs[0].user_crc = JamNameCrc("All");
  msgs[1].subfields = {{3, "evan"}};
  msgs[1].user_crc = JamNameCrc("evan");
  const std::string base = dir / "x";
  testing::WriteHandJamBase(base, 1, msgs, 2);
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  OneUser area("\x80van");
  b.Owner = &area;
  LongCollection personal(10, 10);
  EXPECT_EQ(b.CountUnread(0, &personal), 2);
  ASSERT_EQ(personal.Count(), 1);
  EXPECT_EQ(personal.LongAt(0), 2);
  EXPECT_EQ(b.Close(), 0);
}

}  // namespace
}  // namespace velmora
