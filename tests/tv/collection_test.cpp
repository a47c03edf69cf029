// Collection behaviour: capacity and Delta, item operations and ownership, refused
// operations, and the sorted search with and without duplicates.
#include "tv/base/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velmora {
namespace {

// Counts live instances, so that tests see what a collection freed.
class Counted : public TObject {
 public:
  explicit Counted(int v) : value(v) { ++live; }
  ~Counted() override { --live; }
  int value;
  static inline int live = 0;
};

std::string Joined(const TCollection& c) {
  std::string out;
  bool first = true;
  c.ForEach([&](void* item) {
    if (!first) out += ",";
    first = false;
    out += StrItem(item);
  });
  return out;
}

TEST(Collection, GrowsByDeltaAndAFixedSizeRefusesOverflow) {
  TCollection grows(2, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(grows.Insert(new Counted(i)), i);
  EXPECT_EQ(grows.Limit(), 5);

  TCollection fixed(2, 0);
  auto* a = new Counted(1);
  auto* b = new Counted(2);
  Counted c(3);
  EXPECT_EQ(fixed.Insert(a), 0);
  EXPECT_EQ(fixed.Insert(b), 1);
  EXPECT_EQ(fixed.Insert(&c), -1);  // refused, and still the caller's
  EXPECT_EQ(fixed.LastError(), coOverflow);
  EXPECT_EQ(fixed.Count(), 2);
  fixed.AtFree(1);  // room again
  EXPECT_EQ(fixed.Count(), 1);
  EXPECT_EQ(Counted::live, 3 + 1 + 1);
}

TEST(Collection, ItemOperationsAndOwnership) {
  Counted::live = 0;
  {
    TCollection c(4, 4);
    auto* items = new Counted*[4]{new Counted(0), new Counted(1), new Counted(2), new Counted(3)};
    for (int i = 0; i < 4; ++i) c.Insert(items[i]);
    c.AtInsert(0, new Counted(9));                 // 9 0 1 2 3
    EXPECT_EQ(static_cast<Counted*>(c.At(0))->value, 9);
    EXPECT_EQ(c.IndexOf(items[2]), 3);
    c.AtDelete(1);                                 // 9 1 2 3; item 0 is ours again
    EXPECT_EQ(c.IndexOf(items[0]), -1);
    delete items[0];
    c.Free(items[1]);                              // 9 2 3
    c.AtFree(0);                                   // 2 3
    auto* old = static_cast<Counted*>(c.At(1));
    c.AtPut(1, new Counted(7));                    // 2 7; AtPut does not free
    delete old;
    auto found = c.FirstThat([](void* it) { return static_cast<Counted*>(it)->value > 2; });
    EXPECT_EQ(static_cast<Counted*>(found)->value, 7);
    auto last = c.LastThat([](void* it) { return static_cast<Counted*>(it)->value < 9; });
    EXPECT_EQ(static_cast<Counted*>(last)->value, 7);
    EXPECT_EQ(c.FirstThat([](void*) { return false; }), nullptr);
    EXPECT_EQ(Counted::live, 2);
    delete[] items;
  }
  EXPECT_EQ(Counted::live, 0);  // the destructor freed what was left

  TCollection c(2, 2);
  Counted kept(1);
  c.Insert(&kept);
  c.DeleteAll();                // nothing freed
  EXPECT_EQ(c.Count(), 0);
  c.Insert(new Counted(2));
  c.FreeAll();
  EXPECT_EQ(Counted::live, 1);
}

TEST(Collection, BadIndexesAreRefused) {
  TCollection c(2, 2);
  c.Insert(new Counted(1));
  Counted spare(2);
  struct Case {
    const char* what;
    std::function<void()> op;
  };
  const Case cases[] = {
      {"At -1", [&] { EXPECT_EQ(c.At(-1), nullptr); }},
      {"At Count", [&] { EXPECT_EQ(c.At(1), nullptr); }},
      {"AtInsert beyond", [&] { c.AtInsert(2, &spare); }},
      {"AtPut beyond", [&] { c.AtPut(1, &spare); }},
      {"AtDelete beyond", [&] { c.AtDelete(5); }},
      {"AtFree negative", [&] { c.AtFree(-3); }},
      {"Free of a stranger", [&] { c.Free(&spare); }},
  };
  for (const Case& k : cases) {
    k.op();
    EXPECT_EQ(c.LastError(), coIndexError) << k.what;
    EXPECT_EQ(c.Count(), 1) << k.what;
    EXPECT_EQ(static_cast<Counted*>(c.At(0))->value, 1) << k.what;
  }
}

TEST(SortedCollection, InsertKeepsOrderAndHonoursDuplicates) {
  TStringCollection c(4, 4);
  for (const char* s : {"pear", "apple", "Zebra", "", "apple", "\x80xyz", "app"}) {
    std::string* item = NewStr(s);
    if (c.Insert(item) < 0) DisposeStr(item);  // a refused item stays the caller's
  }
  // Byte order: "" < "Zebra" < "app" < "apple" < "pear" < 80h..., one "apple".
  EXPECT_EQ(Joined(c), ",Zebra,app,apple,pear,\x80xyz");
  std::string key = "apple";
  int32_t index = -1;
  EXPECT_TRUE(c.Search(&key, index));
  EXPECT_EQ(index, 3);
  key = "b";
  EXPECT_FALSE(c.Search(&key, index));
  EXPECT_EQ(index, 4);

  c.Duplicates = true;
  auto* second = NewStr("apple");
  EXPECT_EQ(c.Insert(second), 3);  // before the equal one
  EXPECT_EQ(c.IndexOf(second), 3);
  EXPECT_EQ(c.IndexOf(c.At(4)), 4);
  EXPECT_EQ(c.Count(), 7);
}

// Items that are not TObjects: the class frees them itself and empties itself in its
// destructor, as the header asks of ItemKind::kCustom.
struct Record {
  int32_t number;
  static inline int live = 0;
};

class Records : public TCollection {
 public:
  Records() : TCollection(2, 2, ItemKind::kCustom) {}
  ~Records() override { FreeAll(); }
  void FreeItem(Item item) override {
    --Record::live;
    delete static_cast<Record*>(item);
  }
};

TEST(Collection, CustomItemsAreFreedByTheirOwnClass) {
  {
    Records r;
    for (int32_t i = 0; i < 3; ++i) {
      r.Insert(new Record{i});
      ++Record::live;
    }
    r.AtFree(0);
    EXPECT_EQ(Record::live, 2);
  }
  EXPECT_EQ(Record::live, 0);
}

TEST(NonOwningCollection, NeverFreesItsItems) {
  Counted::live = 0;
  Counted a(1), b(2);
  {
    TNonOwningCollection c(1, 1);
    c.Insert(&a);
    c.Insert(&b);
    c.AtFree(0);
    c.FreeAll();
    c.Insert(&a);
  }
  EXPECT_EQ(Counted::live, 2);
}

}  // namespace
}  // namespace velmora
