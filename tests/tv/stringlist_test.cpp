// The indexed string list: the maker's stored bytes against the layout, every key read
// back, missing keys, the 16-text entries, and damaged lists.
#include "tv/base/stringlist.h"

#include <gtest/gtest.h>

#include <memory>

#include "tv/base/stream.h"
#include "tv/stream_testutil.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::Text;

// A TStrListMaker collects keyed texts and is stored in a form that loads as a TStringList, so the
// two classes meet only in the bytes. These are the size of the texts, the texts, then an index
// whose entries each give a first key, a number of texts and an offset. The tests follow that path
// from maker to list, then feed hand-made bytes whose parts contradict each other.
class StringListTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::RegisterTestTypes(); }
};

TEST_F(StringListTest, MakerWritesTheIndexedLayout) {
  TStrListMaker maker;
  ASSERT_TRUE(maker.Put(0, "No"));
  ASSERT_TRUE(maker.Put(1, "Yes"));
  ASSERT_TRUE(maker.Put(5, ""));
  ASSERT_TRUE(maker.Put(6, "x"));
  TMemoryStream s;
  s.Put(&maker);
  auto want = Cat({Bytes({52, 0, 0, 0}),                        // type 52
                   Bytes({10, 0}),                              // 10 bytes of texts
                   Bytes({2}), Text("No"), Bytes({3}), Text("Yes"), Bytes({0}), Bytes({1}),
                   Text("x"),
                   Bytes({2, 0, 0, 0}),                         // two entries
                   Bytes({0, 0, 2, 0, 0, 0}),                   // keys 0-1 at offset 0
                   Bytes({5, 0, 2, 0, 7, 0})});                 // keys 5-6 at offset 7
  EXPECT_EQ(s.Bytes(), want);

  s.Seek(0);
  std::unique_ptr<TStringList> list(s.Get<TStringList>());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Get(0), "No");
  EXPECT_EQ(list->Get(1), "Yes");
  EXPECT_EQ(list->Get(5), "");
  EXPECT_EQ(list->Get(6), "x");
  // Keys 2 and 4 lie in the gap between the entries and 7 just behind the last. A missing key
  // reads as "", the same as the empty text stored under 5.
  for (uint16_t missing : {2, 4, 7, 255, 65535}) EXPECT_EQ(list->Get(missing), "") << missing;
}

TEST_F(StringListTest, EveryKeyOfALargeListReadsBack) {
  TStrListMaker maker;
  auto text = [](int key) { return "text " + std::to_string(key) + std::string(key % 7, '*'); };
  for (int key = 0; key <= 187; ++key) {
    // Leaves out keys 3, 14, 25 and so on, so the index needs many entries and lookups also hit
    // gaps.
    if (key % 11 != 3) {
      ASSERT_TRUE(maker.Put(static_cast<uint16_t>(key), text(key)));
    }
  }
  TMemoryStream s;
  s.Put(&maker);
  s.Seek(0);
  std::unique_ptr<TStringList> list(s.Get<TStringList>());
  ASSERT_NE(list, nullptr);
  for (int key = 0; key <= 187; ++key)
    EXPECT_EQ(list->Get(static_cast<uint16_t>(key)), key % 11 != 3 ? text(key) : "") << key;

  // An entry holds at most 16 texts: 17 keys in a row make two entries.
  TStrListMaker run;
  for (uint16_t key = 0; key < 17; ++key) ASSERT_TRUE(run.Put(key, "a"));
  TMemoryStream r;
  run.Store(r);
  const auto& b = r.Bytes();
  // Two bytes of size, then 17 texts of two bytes each, put the index at 36.
  size_t index_at = 2 + 17 * 2;
  ASSERT_EQ(b.size(), index_at + 4 + 2 * 6);
  // The second entry starts at key 16 with one text, at offset 16 * 2 = 32.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<long>(index_at), b.end()),
            Bytes({2, 0, 0, 0, 0, 0, 16, 0, 0, 0, 16, 0, 1, 0, 32, 0}));
}

TEST_F(StringListTest, MakerRefusesMoreThanTheOffsetsReach) {
  TStrListMaker maker;
  std::string big(255, 'b');
  int added = 0;
  while (maker.Put(static_cast<uint16_t>(added), big)) ++added;
  // Each text takes 256 bytes with its length byte, so 255 of them use 65280 of the 65535 a 16-bit
  // offset reaches. The 255 left are one too few for another, but plenty for "short".
  EXPECT_EQ(added, 0xFFFF / 256);
  EXPECT_TRUE(maker.Put(static_cast<uint16_t>(added), "short"));  // what still fits
}

TEST_F(StringListTest, DamagedListsAreErrors) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // In the third case the texts are two bytes, just "a", but the entry claims two texts, so the
  // second would start past the end.
  const Case cases[] = {
      {"offset past the texts", Bytes({52, 0, 0, 0, 2, 0, 1, 'a', 1, 0, 0, 0, 0, 0, 1, 0, 9, 0})},
      {"text running past the texts",
       Bytes({52, 0, 0, 0, 2, 0, 5, 'a', 1, 0, 0, 0, 0, 0, 1, 0, 0, 0})},
      {"more texts than the entry holds",
       Bytes({52, 0, 0, 0, 2, 0, 1, 'a', 1, 0, 0, 0, 0, 0, 2, 0, 0, 0})},
      {"texts longer than the stream", Bytes({52, 0, 0, 0, 0xFF, 0xFF, 1, 'a'})},
      {"huge entry count", Bytes({52, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {"cut in an entry", Bytes({52, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1})},
  };
  for (const Case& c : cases) {
    TMemoryStream s(c.bytes);
    std::unique_ptr<TObject> list(s.Get());
    EXPECT_EQ(list, nullptr) << c.what;
    EXPECT_EQ(s.Status(), stReadError) << c.what;
  }
}

}  // namespace
}  // namespace velmora
