// LargeBlockAllocator: blocks below and above the 2 MB mark hold what is put in them
// while a vector grows across the mark, and a request no size can hold is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "platform/large_alloc.h"

namespace velmora {
namespace {

struct Record {
  uint32_t a;
  uint32_t b;
};

TEST(LargeBlockAllocator, AVectorGrowingPastTwoMegabytesKeepsItsRecords) {
  std::vector<Record, LargeBlockAllocator<Record>> v;
  constexpr uint32_t kRecords = 700000;  // 5.6 MB: three huge pages, the last one partly
  for (uint32_t i = 0; i < kRecords; ++i) v.push_back({i, ~i});
  for (uint32_t i = 0; i < kRecords; i += 997) {
    ASSERT_EQ(v[i].a, i);
    ASSERT_EQ(v[i].b, ~i);
  }
  EXPECT_EQ(v.back().a, kRecords - 1);
  v.resize(10);  // shrinking and then growing again from a small block
  v.shrink_to_fit();
  v.insert(v.end(), 400000, Record{7, 8});
  EXPECT_EQ(v[9].a, 9u);
  EXPECT_EQ(v.back().b, 8u);
}

TEST(LargeBlockAllocator, ASizeThatCannotBeHeldIsRefused) {
  LargeBlockAllocator<Record> alloc;
  EXPECT_THROW((void)alloc.allocate(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
  EXPECT_THROW((void)AllocateLargeBlock(std::numeric_limits<std::size_t>::max() - 100),
               std::bad_alloc);
}

}  // namespace
}  // namespace velmora
