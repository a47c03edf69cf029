// Stored forms of the setup item types against bytes computed by hand from the layout.
#include "setup/setup_items.h"

#include <gtest/gtest.h>

#include <memory>

#include "setup/area_list.h"
#include "setup/setup_bytes_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_format.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

using testutil::Bytes;
using testutil::Cat;
using testutil::Counted;
using testutil::Le16;
using testutil::Le32;

// Each test compares stored bytes with bytes written out by hand, so a mistake made the same way
// in storing and reading still shows up. Put gives the bytes of an object, Get reads such bytes
// back into a typed one.
class SetupItems : public ::testing::Test {
 protected:
  // Reading picks the class from the type number at the front of the stored bytes, so the types
  // have to be registered before a test reads an item.
  void SetUp() override { RegisterSetupStreamTypes(); }

  // Takes a base pointer, so one helper serves every item type, and the result begins with the
  // item's 32-bit type number.
  static std::vector<uint8_t> Put(const TObject* obj) {
    TMemoryStream s;
    s.Put(obj);
    EXPECT_TRUE(s.ok());
    return s.Bytes();
  }
  // The build number tells the reader which layout the bytes were written in. It matters for older
  // items: the tests pass 138 and 139 to reach layouts that lack a byte or a field. The caller
  // owns the returned object.
  template <class T>
  static std::unique_ptr<T> Get(const std::vector<uint8_t>& bytes, int32_t build = 152) {
    // The scope has to be open before the read and ends with this function, so the build of one
    // read does not leak into the next.
    StoredBuildScope scope(build);
    TMemoryStream s(bytes);
    std::unique_ptr<T> obj(s.Get<T>());
    EXPECT_TRUE(s.ok()) << s.Status();
    // A reader that takes too few bytes can still fill its fields plausibly. Leftover bytes reveal
    // it.
    EXPECT_EQ(s.Remaining(), 0);
    return obj;
  }
};

TEST_F(SetupItems, KeyMacroWithRecordedKeys) {
  auto keys = std::make_unique<LongIntList>();
  keys->Append(0x1E61);  // a
  keys->Append(0x1C0D);  // Enter
  // The two flag constants combine to 104h, a value above 255, so the test would fail if Flags
  // were stored in a single byte. The list moves into the macro, which is why its keys are checked
  // through back->Keys later.
  KeyMacro m("Macro", 0x3B00, kMacroReader | kMacroAfterEdit, std::move(keys));
  const std::vector<uint8_t> want = Cat({
      Le32(156), Counted("Macro"),
      Bytes("00 3B"),          // Key F1, 16 bits
      Bytes("04 01"),          // Flags 104h, 16 bits
      Le32(158), Le32(2),      // the key list: its type, Count
      Le32(0x1E61), Le32(0x1C0D),
  });
  EXPECT_EQ(Put(&m), want);

  std::unique_ptr<KeyMacro> back = Get<KeyMacro>(want);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Name, "Macro");
  EXPECT_EQ(back->Key, 0x3B00);
  EXPECT_EQ(back->Flags, 0x104);
  ASSERT_TRUE(back->Keys);
  ASSERT_EQ(back->Keys->Count(), 2);
  EXPECT_EQ(back->Keys->Value(0), 0x1E61);
  EXPECT_EQ(back->Keys->Value(1), 0x1C0D);
}

TEST_F(SetupItems, KeyMacroOfBuild138HasOneFlagByteAndAMissingListStaysMissing) {
  const std::vector<uint8_t> old = Cat({Le32(156), Counted("cmd $$Tool"), Bytes("00 00"),
                                        Bytes("81"), Le32(0)});
  // Under build 138 the byte 81h is the whole flag field and the next four bytes are the list's
  // type number. Read with 16-bit flags, the first zero of that number would be swallowed and the
  // stream would run one byte short.
  std::unique_ptr<KeyMacro> m = Get<KeyMacro>(old, 138);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Flags, 0x81);
  EXPECT_FALSE(m->Keys);

  // Storing uses the 16-bit form, so the same macro now has 81 00 where the old bytes had 81. The
  // null list becomes type number 0 with nothing after it.
  KeyMacro tool("cmd $$Tool", 0, 0x81, nullptr);
  EXPECT_EQ(Put(&tool), Cat({Le32(156), Counted("cmd $$Tool"), Bytes("00 00 81 00"), Le32(0)}));
}

TEST_F(SetupItems, GroupMembersKeepsAllBitsAndStoresTheLibrarySortedList) {
  // 70000 does not fit in 16 bits. Here it comes back whole because the id takes four bytes,
  // whereas AreaDef and MemberGroup reduce the same number to 4464.
  GroupMembers g(70000);
  // The names go in against their sorted order, so the expected bytes also prove that the list
  // sorts on insertion.
  AppendString(*g.Members, "SU.*");
  AppendString(*g.Members, "R50.*");  // sorted: R50.* before SU.*
  const std::vector<uint8_t> want = Cat({
      Le32(160), Le32(70000),
      Le32(51), Le32(2), Le32(10), Le32(10),  // type 51, Count, Limit, Delta
      Counted("R50.*"), Counted("SU.*"),
      Bytes("00"),                            // Duplicates
  });
  EXPECT_EQ(Put(&g), want);
  std::unique_ptr<GroupMembers> back = Get<GroupMembers>(want);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GroupId, 70000);
  ASSERT_EQ(back->Members->Count(), 2);
  EXPECT_EQ(StringAt(*back->Members, 1), "SU.*");

  // A stored missing list reads as an empty one: Members is never missing.
  std::unique_ptr<GroupMembers> empty = Get<GroupMembers>(Cat({Le32(160), Le32(5), Le32(0)}));
  ASSERT_TRUE(empty && empty->Members);
  EXPECT_EQ(empty->Members->Count(), 0);
}

TEST_F(SetupItems, XlatEntryIsCountedStringsCutToTheirWidths) {
  // The widths are 13 characters for File and 10 for the character set names, and the cut happens
  // in the constructor, before anything is stored. CP866 is shorter than its width and is stored
  // without padding.
  XlatEntry x("koi8r-to-cp866.xlt", "KOI8-R-LONGER", "CP866");
  EXPECT_EQ(x.File, "koi8r-to-cp86");
  const std::vector<uint8_t> want =
      Cat({Bytes("EA 10 00 00"), Counted("koi8r-to-cp86"), Counted("KOI8-R-LON"), Counted("CP866")});
  EXPECT_EQ(Put(&x), want);
  // A longer stored text (never written by us) is cut to the width on reading.
  std::unique_ptr<XlatEntry> back =
      Get<XlatEntry>(Cat({Le32(4330), Counted("abcdefghijklmnop"), Counted("A"), Counted("B")}));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->File, "abcdefghijklm");
}

TEST_F(SetupItems, AreaDefKeepsTheLow16BitsOfItsNumbers) {
  // 70000 is 65536 + 4464, so both 16-bit fields hold 4464 after the round trip and the upper part
  // is lost. The remaining small numbers take one byte apiece.
  AreaDef d("R50.SYSOP", "/fido/jam/r50sysop", "Sysops", kBaseJam, 'A', 70000, 1, kKindEcho,
            2, 70000);
  const std::vector<uint8_t> want = Cat({
      Le32(151), Counted("R50.SYSOP"), Counted("/fido/jam/r50sysop"), Counted("Sysops"),
      Bytes("03 41"),  // BaseType, Group
      Le16(4464),      // MemberGroupId 70000 -> 1170h
      Bytes("00 02 01"),  // Kind, AkaIndex, OwnDef
      Le16(4464),      // UudecodeMark
  });
  EXPECT_EQ(Put(&d), want);
  std::unique_ptr<AreaDef> back = Get<AreaDef>(want);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->MemberGroupId, 4464);
  EXPECT_EQ(back->UudecodeMark, 4464);
  EXPECT_EQ(back->AkaIndex, 2);
  EXPECT_EQ(back->OwnDef, 1);
  EXPECT_EQ(back->Group, 'A');
}

TEST_F(SetupItems, SmallItemsStoreTheirFieldsInOrder) {
  struct Case {
    std::unique_ptr<TObject> item;
    std::vector<uint8_t> bytes;
  };
  // An empty string is a single zero length byte. The 3 given to AkaRecord does not appear in its
  // bytes: the 16-bit number between password and mask is stored as 0.
  Case cases[] = {
      {std::make_unique<MemberGroup>("G", "U", "t", "o", "tl", "te", "or", 70000),
       Cat({Le32(150), Counted("G"), Counted("U"), Counted("t"), Counted("o"), Counted("tl"),
            Counted("te"), Counted("or"), Le16(4464)})},
      {std::make_unique<NumberedString>("Ann", 0x12345), Cat({Le32(153), Counted("Ann"), Le16(0x2345)})},
      {std::make_unique<AddressMacro>("bob", "Bob Lee", "2:5020/1", "Hi"),
       Cat({Le32(154), Counted("bob"), Counted("Bob Lee"), Counted("2:5020/1"), Counted("Hi")})},
      {std::make_unique<RobotName>("AreaFix", "", 0), Cat({Le32(155), Counted("AreaFix"), Bytes("00 00 00")})},
      {std::make_unique<StringPair>("a", ""), Cat({Le32(157), Counted("a"), Bytes("00")})},
      {std::make_unique<AkaRecord>("2:5020/1.5", 3, "list", "pw", "2:*"),
       Cat({Le32(159), Counted("2:5020/1.5"), Counted("list"), Counted("pw"), Le16(0), Counted("2:*")})},
  };
  for (Case& c : cases) {
    EXPECT_EQ(Put(c.item.get()), c.bytes) << c.item->StreamType();
    TMemoryStream s(c.bytes);
    // No type is named here, so the class comes from the stored number alone.
    std::unique_ptr<TObject> back(s.Get());
    ASSERT_TRUE(back) << c.item->StreamType();
    // Storing the object again checks its stored fields without a list of accessors per class: a
    // field read wrongly would change the bytes.
    EXPECT_EQ(Put(back.get()), c.bytes) << "read back and stored again: " << c.item->StreamType();
  }
  // 16-bit numbers read back with the upper half 0.
  std::unique_ptr<MemberGroup> g = Get<MemberGroup>(cases[0].bytes);
  EXPECT_EQ(g->GroupId, 4464);
}

TEST_F(SetupItems, AkaRecordOfBuild139HasNoRouteMask) {
  const std::vector<uint8_t> old = Cat({Le32(159), Counted("2:5020/1"), Counted(""),
                                        Counted("secret"), Le16(7)});
  // The old bytes end after the 16-bit number. Without the build the reader would look for a mask
  // string past the end and the read would fail.
  std::unique_ptr<AkaRecord> a = Get<AkaRecord>(old, 139);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->AreafixPassword, "secret");
  EXPECT_EQ(a->Reserved, 7);  // kept as loaded
  EXPECT_EQ(a->RouteMask, "");
}

TEST_F(SetupItems, DamagedItemsAreRefusedWithoutACrash) {
  // The third entry is well formed up to its key list, where a string pair (157) stands in place
  // of type 158. The fourth announces five strings and holds one. The fifth has a length byte of
  // 40h, 64 characters, followed by a single one.
  const std::vector<std::vector<uint8_t>> damaged = {
      Cat({Le32(158), Le32(1000000)}),                    // more keys than bytes
      Cat({Le32(158), Bytes("FF FF FF FF")}),              // negative count
      Cat({Le32(156), Counted("x"), Bytes("00 00 00 00"), Le32(157), Counted("a"), Counted("b")}),
      Cat({Le32(160), Le32(1), Le32(51), Le32(5), Le32(5), Le32(5), Counted("a")}),
      Cat({Le32(151), Bytes("40 61")}),                    // tag longer than the data
      Cat({Le32(9999)}),                                   // unregistered type
  };
  for (const auto& bytes : damaged) {
    // The Get helper expects success, so these streams are read directly.
    TMemoryStream s(bytes);
    std::unique_ptr<TObject> obj(s.Get());
    // Both results count: no half-filled object is handed out, and the stream remembers the
    // failure.
    EXPECT_FALSE(obj);
    EXPECT_FALSE(s.ok());
  }
}

}  // namespace
}  // namespace velmora
