// The language strings: the cache of the 64 most recent strings with move-to-front, the
// message-box texts taken from the file, and the cache's stored blocks.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "platform/temp_dir_testutil.h"
#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/base/stringlist.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/msgbox.h"

namespace velmora {
namespace {

using testing::TempDir;

// A velmora.lng in dir holding "s<id>" for every id 0-187, with the overrides given.
void WriteLangFile(const TempDir& dir, const std::vector<std::pair<int, std::string>>& set) {
  TStrListMaker maker;
  for (int id = 0; id < kLangIdLimit; ++id) {
    std::string text = "s" + std::to_string(id);
    for (const auto& [k, v] : set)
      if (k == id) text = v;
    // An ASSERT in a helper returns from the helper alone; the calling test would go on with no
    // file written.
    ASSERT_TRUE(maker.Put(static_cast<uint16_t>(id), text));
  }
  TBufStream s(dir / "velmora.lng", stCreate);
  s.Put(&maker);
  // Flushed before ok() is asked, so that an error in writing out buffered bytes is seen here and
  // not lost when the stream is destroyed.
  s.Flush();
  ASSERT_TRUE(s.ok());
}

class LangCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTvBaseTypes();
    WriteLangFile(dir_, {});
    SetUiPaths(dir_.path(), "");
    // The hook notes each id that is read from the file, which is how the tests tell a cache hit
    // from a miss. It captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    SetLangFileReadHook([this](uint8_t id) { reads_.push_back(id); });
  }
  void TearDown() override {
    SetLangFileReadHook({});
    // The read counts assume that each test begins with nothing cached, so strings held from one
    // test must not live on into the next.
    DoneResources();
  }
  int ReadsOf(uint8_t id) const {
    int n = 0;
    for (uint8_t r : reads_) n += r == id;
    return n;
  }
  TempDir dir_;
  std::vector<uint8_t> reads_;
};

TEST_F(LangCacheTest, ASecondFetchOfTheSameIdComesFromTheCache) {
  EXPECT_EQ(GetLangStr(40), "s40");
  EXPECT_EQ(LangStr(40), "s40");
  // The two fetches use different functions, so one read also shows that GetLangStr and LangStr
  // share the same cache.
  EXPECT_EQ(reads_.size(), 1u);
}

TEST_F(LangCacheTest, The65thDifferentIdDropsTheLeastRecentlyUsed) {
  // Ids 0 to 63 fill the 64 places and id 64 pushes out 0. Fetching 0 again is then a second read,
  // and it in turn pushes out 1.
  for (int id = 0; id < 65; ++id) EXPECT_EQ(GetLangStr(static_cast<uint8_t>(id)), "s" + std::to_string(id));
  EXPECT_EQ(GetLangStr(0), "s0");
  EXPECT_EQ(ReadsOf(0), 2);
  // 1 .. 64 are still held: 0 came back in place of 1, the oldest after it.
  EXPECT_EQ(GetLangStr(64), "s64");
  EXPECT_EQ(ReadsOf(64), 1);
  EXPECT_EQ(GetLangStr(1), "s1");
  EXPECT_EQ(ReadsOf(1), 2);
}

TEST_F(LangCacheTest, AHitMovesTheStringToTheFrontSoItOutlivesNewerOnes) {
  for (int id = 0; id < 64; ++id) (void)GetLangStr(static_cast<uint8_t>(id));
  (void)GetLangStr(0);    // a hit: 0 is now the newest
  (void)GetLangStr(100);  // a miss: drops 1, the oldest, not 0
  (void)GetLangStr(0);
  (void)GetLangStr(2);
  // One read although 0 was the oldest after the loop: the hit moved it to the front, and without
  // that the fetch of 100 would have dropped it.
  EXPECT_EQ(ReadsOf(0), 1);
  EXPECT_EQ(ReadsOf(2), 1);
  (void)GetLangStr(1);
  EXPECT_EQ(ReadsOf(1), 2);
}

TEST_F(LangCacheTest, AnIdTheFileLacksGivesTheEmptyText) {
  TStrListMaker maker;
  ASSERT_TRUE(maker.Put(13, "Yes"));
  {
    // The inner block closes the stream before the first fetch, so the new file is complete on
    // disk when it is read.
    TBufStream s(dir_ / "velmora.lng", stCreate);
    s.Put(&maker);
  }
  EXPECT_EQ(GetLangStr(14), "");
  EXPECT_EQ(GetLangStr(13), "Yes");
  EXPECT_EQ(GetLangStr(14), "");
  // The empty text is cached like any other, so asking again for an id the file lacks does not go
  // back to the file.
  EXPECT_EQ(ReadsOf(14), 1);
}

class LangMessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTvBaseTypes();
    WriteLangFile(dir_, {{13, "~Y~es"},
                         {18, "~N~o"},
                         {16, "O~K~"},
                         {22, "Cancel and more"},
                         {132, "Warning"},
                         {135, "Error"},
                         {133, "Information here and on"},
                         {134, "Confirm"}});
    SetUiPaths(dir_.path(), "");
    // The captions and titles are globals filled from the file, so it must be opened explicitly
    // after the paths are set; these tests fetch no string that would open it.
    OpenLanguageFile();
  }
  void TearDown() override { DoneResources(); }
  TempDir dir_;
};

TEST_F(LangMessageBoxTest, CaptionsAndTitlesComeFromTheirIdsCutToTheirWidths) {
  // The order is that of the buttons, not of the ids: 13, 18, 16, 22. Captions are cut to 8
  // characters, so "Cancel and more" becomes "Cancel a"; titles are cut to 14.
  EXPECT_EQ(MsgBoxButtonCaptions, (std::array<std::string, 4>{"~Y~es", "~N~o", "O~K~",
                                                              "Cancel a"}));
  EXPECT_EQ(MsgBoxTitles, (std::array<std::string, 4>{"Warning", "Error", "Information he",
                                                      "Confirm"}));
}

TEST_F(LangMessageBoxTest, AYesNoBoxFocusesYesUnlessAskedToKeepTheLastButton) {
  const uint16_t yes_no = mfConfirmation | mfYesButton | mfNoButton;
  struct Case {
    uint16_t options;
    const char* focused;
  };
  for (const Case& c : {Case{yes_no, "~Y~es"}, Case{yes_no | mfFocusLastButton, "~N~o"}}) {
    std::unique_ptr<TDialog> box(MakeMessageBox(TRect(0, 0, 40, 9), "Quit?", c.options));
    EXPECT_EQ(box->title, "Confirm");
    // current is the view that has the focus inside the box, so its title tells which button Enter
    // would press.
    auto* button = dynamic_cast<TButton*>(box->current);
    ASSERT_TRUE(button != nullptr) << c.options;
    EXPECT_EQ(button->title, c.focused) << c.options;
  }
}

TEST(LangStringCollectionTest, BlocksAreStoredAsIdLengthAndCharacters) {
  LangStringCollection cache;
  // Both blocks are inserted at index 0, so the later one, 200, ends up first, and the stored
  // bytes below begin with it.
  cache.AtInsert(0, LangStringCollection::MakeBlock(7, "Area"));
  cache.AtInsert(0, LangStringCollection::MakeBlock(200, ""));
  TMemoryStream s;
  cache.Store(s);
  // Three 4-byte little-endian numbers come first, 12 bytes, then the blocks: 2 bytes for the
  // empty text and 2 + 4 for "Area", 20 bytes in all.
  const std::vector<uint8_t> want = {
      2, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0,  // count 2, limit 64, delta 0
      200, 0,                               // id 200, empty text
      7, 4, 'A', 'r', 'e', 'a'};            // id 7, "Area"
  EXPECT_EQ(s.Bytes(), want);

  LangStringCollection back;
  s.Seek(0);
  back.Load(s);
  ASSERT_TRUE(s.ok());
  // ASSERT, because At(1) below needs both blocks to be there.
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(LangStringCollection::BlockId(back.At(1)), 7);
  EXPECT_EQ(LangStringCollection::BlockText(back.At(1)), "Area");
  EXPECT_EQ(LangStringCollection::BlockText(back.At(0)), "");
}

}  // namespace
}  // namespace velmora
