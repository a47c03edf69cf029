// Area records, their conversions and the area list.
#include "setup/area_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"

namespace velmora {
namespace {

// Takes area definitions to live items and back, and through the setup file into a next run. Def
// builds JAM netmail definitions that differ only in tag, group and uudecode mark. AreaItemFromDef
// turns them into items with fresh run state, RefillAreaDefs writes the kept ones into a
// definition list, and EncodeSetupFile and DecodeSetupFile carry that list across a restart. The
// last test holds the area list to stable item addresses, since pointers into items are kept
// elsewhere.
AreaDef Def(const char* tag, char group, int32_t mark = 0) {
  return AreaDef(tag, "/fido/jam/x", "Desc", kBaseJam, group, 7, 1, kKindNetmail, 2, mark);
}

// The mark and the member group are 70000, above 65535, so a 16-bit field in the conversion would
// show up as 4464.
TEST(AreaList, ItemFromDefHasFreshCountersAndNoLists) {
  AreaDef def("R50.SYSOP", "/fido/r50", "Sysops", kBaseHudson + 5, 'A', 70000, 1, kKindEcho,
              3, 70000);
  std::unique_ptr<AreaItem> item = AreaItemFromDef(def);
  EXPECT_EQ(item->Tag, "R50.SYSOP");
  EXPECT_EQ(item->Path, "/fido/r50");
  EXPECT_EQ(item->Description, "Sysops");
  EXPECT_EQ(item->BaseType, 35);  // Hudson board 5
  EXPECT_EQ(item->Group, 'A');
  EXPECT_EQ(item->OwnDef, 1);
  EXPECT_EQ(item->AkaIndex, 3);
  EXPECT_EQ(item->MemberGroupId, 70000);  // all 32 bits during the run
  EXPECT_EQ(item->UudecodeMark, 70000);
  EXPECT_EQ(item->Selected, 0);
  EXPECT_EQ(item->Total, 0);
  EXPECT_EQ(item->UnreadCount, 0);
  EXPECT_EQ(item->Changed, 0);
  EXPECT_EQ(item->MarkedMsgs.Count(), 0);
  EXPECT_FALSE(item->PersonalMsgs);

  item->Total = 120;
  item->Selected = 1;
  item->MarkedMsgs.InsertLong(5);
  std::unique_ptr<AreaDef> back = AreaDefFromItem(*item);
  EXPECT_EQ(back->Tag, def.Tag);
  EXPECT_EQ(back->BaseType, def.BaseType);
  EXPECT_EQ(back->Kind, def.Kind);
  EXPECT_EQ(back->MemberGroupId, 70000);
}

TEST(AreaList, UudecodeMarkComesBackWithItsLow16BitsAfterARestart) {
  RegisterSetupStreamTypes();
  SetupData run;
  SetFirstRunSetup(run, "/home/");
  AreaItem& a = run.Areas.Append(AreaItemFromDef(Def("UUE", ' ')));
  a.UudecodeMark = 70000;
  // Encoding follows the refill, which copies the item's new mark into the definition list.
  RefillAreaDefs(run.Areas, *run.Lists.AreaDefs);
  std::vector<uint8_t> bytes = EncodeSetupFile(run);

  SetupData next;
  ASSERT_EQ(DecodeSetupFile(bytes, next, "/home/"), SetupLoadResult::kLoaded);
  ASSERT_EQ(next.Lists.AreaDefs->Count(), 1);
  std::unique_ptr<AreaItem> again = AreaItemFromDef(ItemAt<AreaDef>(*next.Lists.AreaDefs, 0));
  // The file keeps 16 bits of the mark: 70000 - 65536 = 4464. The member group 7 fits and comes
  // back whole.
  EXPECT_EQ(again->UudecodeMark, 4464);
  EXPECT_EQ(again->MemberGroupId, 7);
}

TEST(AreaList, RefillKeepsEveryAreaButTheDashAndTheNotKeptGroup) {
  AreaList areas;
  for (const AreaDef& d : {Def("ONE", ' '), Def("TEMP", kGroupNotKept), Def("-", 'A'),
                           Def("TWO", 'B')}) {
    areas.Append(AreaItemFromDef(d));
  }
  SetupObjectList defs(1, 1, [](const TObject*) { return true; });
  // A stale definition with no item behind it: the refill must replace the list, not add to it, so
  // OLD is gone and two remain.
  defs.Insert(static_cast<TObject*>(new AreaDef(Def("OLD", ' '))));
  RefillAreaDefs(areas, defs);
  ASSERT_EQ(defs.Count(), 2);
  EXPECT_EQ(ItemAt<AreaDef>(defs, 0).Tag, "ONE");
  EXPECT_EQ(ItemAt<AreaDef>(defs, 1).Tag, "TWO");
  EXPECT_EQ(areas.Count(), 4);  // the run still shows all of them
}

TEST(AreaList, ItemsKeepTheirAddressesAndOutliveTheirRemoval) {
  AreaList areas;
  AreaItem& first = areas.Append(AreaItemFromDef(Def("FIRST", ' ')));
  int32_t* total = &first.Total;  // another window holds the counter
  // A thousand appends would make a plain growing array move its storage; the item must stay put,
  // or first and total would dangle.
  for (int i = 0; i < 1000; ++i) areas.Append(AreaItemFromDef(Def("MORE", ' ')));
  EXPECT_EQ(&areas.At(0), &first);
  EXPECT_EQ(areas.IndexOf(&first), 0);

  areas.Remove(&first);  // the user deletes an own area while its reader is open
  EXPECT_EQ(areas.Count(), 1000);
  EXPECT_EQ(areas.IndexOf(&first), -1);
  *total = 42;  // still a live item (the sanitizer would catch a freed one)
  EXPECT_EQ(first.Total, 42);
  EXPECT_EQ(first.Tag, "FIRST");
  areas.Remove(&first);  // removing again changes nothing
  EXPECT_EQ(areas.Count(), 1000);
}

}  // namespace
}  // namespace velmora
