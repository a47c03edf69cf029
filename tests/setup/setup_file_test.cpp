// The setup file as a whole: its golden bytes, round trips, files of older builds,
// damaged files, and what happens on disk around a load and a save.
#include "setup/setup_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "platform/fault_io.h"
#include "platform/file_io.h"
#include "setup/setup_bytes_testutil.h"
#include "setup/setup_items.h"
#include "setup/startup.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testutil::Bytes;
using testutil::Cat;
using testutil::Counted;
using testutil::ExpectBytesAt;
using testutil::Le32;
using testutil::ReadFileBytes;
using testutil::ScratchDir;
using testutil::Str;
using testutil::WriteFileBytes;

const std::string kHome = "/home/sysop/velmora/";

class SetupFile : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSetupStreamTypes(); }
  void TearDown() override { (void)SetAddressBookHooks({}); }

  // Collections of an empty list: Count 0, Limit 1, Delta 1 (+ Duplicates for strings).
  static std::vector<uint8_t> EmptyObjects() { return Cat({Le32(0), Le32(1), Le32(1)}); }
  static std::vector<uint8_t> EmptyStrings() { return Cat({EmptyObjects(), Bytes("00")}); }
};

// The lists of one setup, each checked item by item, for round trips.
void ExpectSameLists(SetupData& a, SetupData& b) {
  std::vector<uint8_t> la, lb;
  ASSERT_TRUE(WriteSetupLists(a.Lists, la));
  ASSERT_TRUE(WriteSetupLists(b.Lists, lb));
  EXPECT_EQ(la, lb);
}

TEST_F(SetupFile, FirstRunFileHasItsBlocksAtThePublishedOffsets) {
  SetupData setup;
  SetFirstRunSetup(setup, kHome);
  std::vector<uint8_t> b = EncodeSetupFile(setup);
  struct Case {
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {0, Str("Velmora /W32\x1A\x0D")},
      {14, Bytes("67 04")},                       // N = 1127
      {16 + 44, Bytes("01 27")},                  // NumberPanel, PlaceCenter 39
      {16 + 919, Le32(152)},                      // SetupBuild after a load
      {16 + 1127, Le32(54)},                      // P
      {1147, Cat({Le32(1), Counted("1236")})},    // left panel: sort mode, columns
      {1147 + 15, Bytes("00")},                   // groups empty at first run
      {1147 + 46, Bytes("1B 06 04 02 13 02 04 02")},
      {1201, Cat({Le32(1), Counted("1234")})},    // right panel
      {1255, std::vector<uint8_t>(279, 0)},       // quick areas
      {1534, Counted("/FIDO/FE")},
      {1543, Bytes("00 00 00 00 01 2A 00 00 00 00 00 00 00 00")},  // interface block
      {1557, Bytes("00 4D 00 63 00 00 00 01 03 00 00 00 09")},     // editor block
      {1734, Bytes("C8 71 70 78 74")},            // palette: 200 bytes
      {1935, Cat({Le32(10), Le32(10), Le32(1), Bytes("01 20 01 20")})},  // colour groups
      {1968, Cat({EmptyStrings(), Le32(1), Le32(1), Le32(1), Le32(150), Counted("Default"),
                  Counted("Sysop"), Counted(kHome + "default.tpl")})},
  };
  for (const Case& c : cases) ExpectBytesAt(b, c.offset, c.bytes);
  // The colour-group list ends with ten " " items and its Duplicates byte.
  ExpectBytesAt(b, 1935 + 12 + 18, Bytes("01 20 00"));
}

// A setup with something in every list and non-default records.
void FillEverything(SetupData& s) {
  SetFirstRunSetup(s, kHome);
  s.Record.WhoTo = "Sysop";
  s.Record.CarbonCopy = "CC";
  s.LeftPanel.Groups = "AB*";
  s.QuickAreas[0] = "NETMAIL";
  s.FastEchoPath = "/fido/fe/";
  s.Interface.Interface = 0x208;
  s.Editor.TabSize = "4";
  s.AppPalette[5] = '\x4F';
  s.ColorGroupSlots[1] = "Sysop*,Ann*";
  s.ColorGroupSlots[10] = "last";
  SetupLists& l = s.Lists;
  AppendString(*l.SortGroups, "Z");
  AppendString(*l.SortGroups, "A");
  AppendString(*l.Origins, "same");
  AppendString(*l.Origins, "same");
  AppendString(*l.Taglines, "tag");
  AppendString(*l.TosserGroupNames, "Group A");
  AppendString(*l.ScreenSavers, "stars.ss");
  AppendString(*l.NodeLists, "NODELIST.*");
  l.AreaDefs->Insert(static_cast<TObject*>(new AreaDef("OWN", "/fido/own", "Own area", 3, 'O', 2, 1, 2, 0, 9)));
  l.Users->Insert(static_cast<TObject*>(new NumberedString("Ann Lee", 2)));
  l.AddressMacros->Insert(static_cast<TObject*>(new AddressMacro("a", "Ann", "2:5020/2", "s")));
  l.RobotNames->Insert(static_cast<TObject*>(new StringPair("FileFix", "2:5020/1")));
  auto keys = std::make_unique<LongIntList>();
  keys->Append(0x1E61);
  l.KeyMacros->Insert(static_cast<TObject*>(new KeyMacro("Macro", 0x3B00, 4, std::move(keys))));
  l.KeyMacros->Insert(static_cast<TObject*>(new KeyMacro("ls $$List", 0, 0x80, nullptr)));
  l.EditCompletions->Insert(static_cast<TObject*>(new StringPair("brb", "be right back")));
  l.EditMacros->Insert(static_cast<TObject*>(new NumberedString("text", 0x2E03)));
  l.Templates->Insert(static_cast<TObject*>(new StringPair("Default", "default.tpl")));
  auto* members = new GroupMembers(2);
  AppendString(*members->Members, "R50.*");
  l.GroupMemberLists->Insert(static_cast<TObject*>(members));
  l.XlatCharSets->Insert(static_cast<TObject*>(new XlatEntry("koi.xlt", "KOI8-R", "CP866")));
  ItemAt<AkaRecord>(*l.Akas, 0).Address = "2:5020/1.5";
  ItemAt<AkaRecord>(*l.Akas, 0).AreafixPassword = "secret";
}

TEST_F(SetupFile, ReadingBackAndWritingAgainGivesIdenticalBytes) {
  SetupData first;
  FillEverything(first);
  std::vector<uint8_t> bytes = EncodeSetupFile(first);

  SetupData second;
  EXPECT_EQ(DecodeSetupFile(bytes, second, kHome), SetupLoadResult::kLoaded);
  EXPECT_EQ(second.Record, first.Record);
  EXPECT_EQ(second.LeftPanel, first.LeftPanel);
  EXPECT_EQ(second.QuickAreas, first.QuickAreas);
  EXPECT_EQ(second.FastEchoPath, "/fido/fe/");
  EXPECT_EQ(second.Editor, first.Editor);
  EXPECT_EQ(second.AppPalette, first.AppPalette);
  EXPECT_EQ(second.ColorGroupSlots, first.ColorGroupSlots);
  ASSERT_EQ(second.Lists.Origins->Count(), 2);  // ordered: equal strings repeat
  EXPECT_EQ(StringAt(*second.Lists.SortGroups, 0), "Z");
  EXPECT_EQ(ItemAt<AkaRecord>(*second.Lists.Akas, 0).AreafixPassword, "secret");
  ExpectSameLists(first, second);
  EXPECT_EQ(EncodeSetupFile(second), bytes);
}

TEST_F(SetupFile, ColourGroupSlotsLoseTrailingBlanksAndEmptySlotsSurvive) {
  SetupData s;
  SetFirstRunSetup(s, kHome);
  s.ColorGroupSlots[2] = "Ann*  ";
  std::vector<uint8_t> bytes = EncodeSetupFile(s);
  EXPECT_EQ(StringAt(*s.Lists.ColorGroupStore, 1), "Ann*   ");
  SetupData back;
  ASSERT_EQ(DecodeSetupFile(bytes, back, kHome), SetupLoadResult::kLoaded);
  EXPECT_EQ(back.ColorGroupSlots[2], "Ann*");
  EXPECT_EQ(back.ColorGroupSlots[3], "");
  EXPECT_EQ(back.ColorGroupSlots[0], "");  // slot 0 is never stored
}

// A setup that never went through a load still holds the record's built-in build 138.
// The writer always writes the current layout, so the build it stores must say so: an
// older number would make the next load skip the panel block and read everything after
// it from the wrong offsets.
TEST_F(SetupFile, AnUnloadedSetupIsWrittenWithTheBuildOfTheLayoutWritten) {
  SetupData s;
  ASSERT_EQ(s.Record.SetupBuild, 138);
  s.LeftPanel.Groups = "A*";
  s.QuickAreas[0] = "NETMAIL";
  auto keys = std::make_unique<LongIntList>();
  keys->Append(0x1E61);
  CreateMissingSetupLists(s.Lists);
  s.Lists.KeyMacros->Insert(static_cast<TObject*>(new KeyMacro("m", 0x3B00, 0x104, std::move(keys))));
  std::vector<uint8_t> bytes = EncodeSetupFile(s);
  ExpectBytesAt(bytes, 16 + 919, Le32(152));

  SetupData back;
  ASSERT_EQ(DecodeSetupFile(bytes, back, kHome), SetupLoadResult::kLoaded);
  EXPECT_EQ(back.LeftPanel.Groups, "A*");
  EXPECT_EQ(back.QuickAreas[0], "NETMAIL");
  ASSERT_EQ(back.Lists.KeyMacros->Count(), 1);
  EXPECT_EQ(ItemAt<KeyMacro>(*back.Lists.KeyMacros, 0).Flags, 0x104);
}

// A file as an older build wrote it, put together from the published layout.
std::vector<uint8_t> OldBuildFile(int32_t build) {
  SetupRecord rec;
  rec.SetupBuild = build;
  rec.OldPanels.SortMode = {2, 3};
  rec.OldPanels.Widths[0] = {20, 5, 5, 2, 30, 2, 4};
  rec.OldPanels.Columns = {"15", "1234"};
  rec.WhoTo = "Old";
  std::vector<uint8_t> aka = Cat({Le32(159), Counted("2:5020/1"), Counted("list"), Counted("pw"),
                                  Bytes("00 00")});
  if (build >= 140) aka = Cat({aka, Counted("2:*")});
  std::vector<uint8_t> macro = Cat({Le32(156), Counted("m"), Bytes("00 3B"),
                                    build >= 139 ? Bytes("04 01") : Bytes("04"), Le32(0)});
  std::vector<uint8_t> emptyObjects = Cat({Le32(0), Le32(1), Le32(1)});
  std::vector<uint8_t> emptyStrings = Cat({emptyObjects, Bytes("00")});
  std::vector<uint8_t> oneObject = Cat({Le32(1), Le32(1), Le32(1)});
  return Cat({
      Str("Velmora /W32\x1A\x0D"), Bytes("67 04"), EncodeSetupRecord(rec),
      // no panel block before build 150
      std::vector<uint8_t>(279, 0), Counted("C:\\FE\\"),
      std::vector<uint8_t>(14, 0), EncodeEditorSetup(EditorSetup{}),
      Counted(std::string(200, '\x11')),
      emptyStrings, emptyStrings,               // ColorGroupStore, SortGroups
      emptyObjects, emptyObjects, emptyObjects, emptyObjects,  // groups, areas, users, macros
      emptyStrings, emptyStrings, emptyStrings,  // origins, taglines, kludges
      emptyObjects, emptyObjects,                // robots, reserved
      Cat({oneObject, aka}), Cat({oneObject, macro}),
      emptyObjects, emptyObjects, emptyObjects,  // completions, edit macros, templates
      emptyStrings, emptyStrings, emptyStrings,  // tosser groups, savers, nodelists
      // no GroupMemberLists before 149, no XlatCharSets before 152
  });
}

TEST_F(SetupFile, FilesOfOlderBuildsAreConvertedAndWrittenInTheCurrentLayout) {
  struct Case {
    int32_t build;
    int32_t flags;
    const char* routeMask;
  };
  for (Case c : {Case{140, 0x104, "2:*"}, Case{138, 0x04, ""}}) {
    SCOPED_TRACE(c.build);
    SetupData s;
    ASSERT_EQ(DecodeSetupFile(OldBuildFile(c.build), s, kHome), SetupLoadResult::kLoaded);
    EXPECT_EQ(s.Record.SetupBuild, 152);
    EXPECT_EQ(s.Record.WhoTo, "Old");
    EXPECT_EQ(s.LeftPanel.SortMode, 2);
    EXPECT_EQ(s.LeftPanel.Columns, "15");
    EXPECT_EQ(s.LeftPanel.Groups, "*");
    EXPECT_EQ(s.LeftPanel.Widths, (std::array<uint8_t, 8>{20, 5, 5, 2, 30, 2, 4, 2}));
    EXPECT_EQ(s.RightPanel.SortMode, 3);
    EXPECT_EQ(s.Lists.GroupMemberLists->Count(), 0);
    EXPECT_EQ(s.Lists.XlatCharSets->Count(), 0);
    EXPECT_EQ(ItemAt<KeyMacro>(*s.Lists.KeyMacros, 0).Flags, c.flags);
    EXPECT_EQ(ItemAt<AkaRecord>(*s.Lists.Akas, 0).RouteMask, c.routeMask);
    EXPECT_EQ(ItemAt<AkaRecord>(*s.Lists.Akas, 0).AreafixPassword, "pw");
    // The palette is forced back to the built-in values at 139-146 and 164.
    EXPECT_EQ(Str(s.AppPalette.substr(138, 8)), Bytes("37 3F 3A 13 13 30 3E 1E"));
    EXPECT_EQ(s.AppPalette[163], '\x3F');
    EXPECT_EQ(s.AppPalette[0], '\x11');
    // An old file has no kludge list of its own beyond what it stored (empty here).
    EXPECT_EQ(s.Lists.Kludges->Count(), 0);

    std::vector<uint8_t> now = EncodeSetupFile(s);
    ExpectBytesAt(now, 16 + 919, Le32(152));
    ExpectBytesAt(now, 16 + 1127, Le32(54));
    SetupData again;
    ASSERT_EQ(DecodeSetupFile(now, again, kHome), SetupLoadResult::kLoaded);
    EXPECT_EQ(again.LeftPanel, s.LeftPanel);
    EXPECT_EQ(EncodeSetupFile(again), now);
  }
}

// Run on its own (as ctest runs every case), nothing has registered the item types yet:
// a load must still read the items rather than take the whole file for damaged.
TEST(SetupFileAlone, LoadingNeedsNoEarlierRegistration) {
  SetupData s;
  EXPECT_EQ(DecodeSetupFile(OldBuildFile(140), s, kHome), SetupLoadResult::kLoaded);
  EXPECT_EQ(ItemAt<AkaRecord>(*s.Lists.Akas, 0).Address, "2:5020/1");
}

// No list of a loaded setup is missing or holds a missing item, and the default group
// and the main address are there.
void ExpectUsable(SetupData& s) {
  const SetupLists& l = s.Lists;
  for (const TCollection* list :
       {l.ColorGroupStore.get(), l.SortGroups.get(), l.MemberGroups.get(), l.AreaDefs.get(),
        l.Users.get(), l.AddressMacros.get(), l.Origins.get(), l.Taglines.get(), l.Kludges.get(),
        l.RobotNames.get(), l.ReservedList.get(), l.Akas.get(), l.KeyMacros.get(),
        l.EditCompletions.get(), l.EditMacros.get(), l.Templates.get(),
        l.TosserGroupNames.get(), l.ScreenSavers.get(), l.NodeLists.get(),
        l.GroupMemberLists.get(), l.XlatCharSets.get()}) {
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->Count(); ++i) ASSERT_NE(list->At(i), nullptr);
  }
  EXPECT_GE(l.MemberGroups->Count(), 1);
  EXPECT_GE(l.Akas->Count(), 1);
  EXPECT_GE(TabSizeValue(s.Editor), 1);
  EXPECT_EQ(s.AppPalette.size(), 200u);
}

TEST_F(SetupFile, TruncatedFilesLoadWhatTheyCanWithoutACrash) {
  SetupData full;
  FillEverything(full);
  const std::vector<uint8_t> bytes = EncodeSetupFile(full);
  for (size_t cut = 0; cut < bytes.size(); cut += (cut < 2100 ? 1 : 7)) {
    SCOPED_TRACE(cut);
    SetupData s;
    SetupLoadResult r =
        DecodeSetupFile(std::span<const uint8_t>(bytes.data(), cut), s, kHome);
    EXPECT_EQ(r, cut < 14 ? SetupLoadResult::kForeign : SetupLoadResult::kDamaged);
    ExpectUsable(s);
    if (cut > 2000) {
      EXPECT_EQ(s.Record.WhoTo, "Sysop");  // the fixed blocks were read
    }
  }
}

TEST_F(SetupFile, GarbageAfterTheSignatureLoadsWithoutACrash) {
  SetupData full;
  FillEverything(full);
  const std::vector<uint8_t> good = EncodeSetupFile(full);
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = good;
    // Flip a few bytes anywhere after the signature (lengths, counts, type numbers).
    for (int i = 0; i < 1 + round % 8; ++i) {
      bytes[14 + rng() % (bytes.size() - 14)] = static_cast<uint8_t>(rng());
    }
    SetupData s;
    (void)DecodeSetupFile(bytes, s, kHome);
    ExpectUsable(s);
    (void)EncodeSetupFile(s);  // whatever was loaded can be written again
  }
}

TEST_F(SetupFile, DamagedCountsAndForeignItemsKeepTheListsBeforeThem) {
  SetupData s;
  SetFirstRunSetup(s, kHome);
  AppendString(*s.Lists.SortGroups, "Z");
  AppendString(*s.Lists.SortGroups, "A");
  s.Lists.AreaDefs->Insert(static_cast<TObject*>(new AreaDef("A", "/a", "", 3, ' ', 0, 1, 0, 0, 0)));
  std::vector<uint8_t> bytes = EncodeSetupFile(s);
  // The first item of MemberGroups becomes a StringPair: its type number stands after
  // the colour groups (1935, 33 bytes), SortGroups (1968, "Z" and "A": 17 bytes) and the
  // list's Count, Limit and Delta.
  ExpectBytesAt(bytes, 1997, Le32(150));
  bytes[1997] = 157;
  SetupData back;
  EXPECT_EQ(DecodeSetupFile(bytes, back, kHome), SetupLoadResult::kDamaged);
  ExpectUsable(back);
  EXPECT_EQ(StringAt(*back.Lists.SortGroups, 0), "Z");  // read before the damage
  EXPECT_EQ(ItemAt<MemberGroup>(*back.Lists.MemberGroups, 0).Name, "Default");
  EXPECT_EQ(back.Lists.Kludges->Count(), 34);  // not reached: first-run contents
  EXPECT_EQ(back.Lists.AreaDefs->Count(), 0);

  // A count far beyond the file.
  bytes = EncodeSetupFile(s);
  bytes[1985] = 0xFF;  // MemberGroups' Count
  bytes[1988] = 0x7F;
  EXPECT_EQ(DecodeSetupFile(bytes, back, kHome), SetupLoadResult::kDamaged);
  ExpectUsable(back);
}

TEST_F(SetupFile, ImpossibleLengthsInTheFixedBlocksAreCutOrRefused) {
  SetupData s;
  SetFirstRunSetup(s, kHome);
  s.Record.WhoTo = "Kept";
  std::vector<uint8_t> bytes = EncodeSetupFile(s);
  struct Case {
    size_t offset;
    std::vector<uint8_t> bytes;
    SetupLoadResult result;
  };
  const Case cases[] = {
      {14, Bytes("FF FF"), SetupLoadResult::kDamaged},        // N beyond the file
      {1143, Bytes("FF FF FF FF"), SetupLoadResult::kDamaged},  // P negative
      {1143, Bytes("00 00 00 10"), SetupLoadResult::kDamaged},  // P huge
      {1534, Bytes("FF"), SetupLoadResult::kDamaged},          // FastEchoPath over 80 and past the end
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = bytes;
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + static_cast<long>(c.offset));
    SetupData back;
    EXPECT_EQ(DecodeSetupFile(b, back, kHome), c.result) << c.offset;
    ExpectUsable(back);
  }
  // A record longer than 1127 and a panel longer than 54 are cut; the rest follows.
  std::vector<uint8_t> longer = Cat({std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14),
                                     Bytes("69 04"), std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 1143),
                                     Bytes("AA BB"), Le32(55),
                                     std::vector<uint8_t>(bytes.begin() + 1147, bytes.begin() + 1201), Bytes("CC"),
                                     std::vector<uint8_t>(bytes.begin() + 1201, bytes.begin() + 1255), Bytes("DD"),
                                     std::vector<uint8_t>(bytes.begin() + 1255, bytes.end())});
  SetupData back;
  EXPECT_EQ(DecodeSetupFile(longer, back, kHome), SetupLoadResult::kLoaded);
  EXPECT_EQ(back.Record.WhoTo, "Kept");
  EXPECT_EQ(back.LeftPanel.Columns, "1236");
  EXPECT_EQ(back.RightPanel.Columns, "1234");
  EXPECT_EQ(back.Lists.Kludges->Count(), 34);
}

TEST_F(SetupFile, NumericSettingsFromTheFileAreClamped) {
  SetupData s;
  SetFirstRunSetup(s, kHome);
  std::vector<uint8_t> bytes = EncodeSetupFile(s);
  bytes[1557 + 174] = 1;    // TabSize "0"
  bytes[1557 + 175] = '0';
  bytes[16 + 917] = 77;     // MsgDateSize
  bytes[1147] = 0;          // left SortMode 0
  SetupData back;
  ASSERT_EQ(DecodeSetupFile(bytes, back, kHome), SetupLoadResult::kLoaded);
  EXPECT_EQ(back.Editor.TabSize, "1");
  EXPECT_EQ(TabSizeValue(back.Editor), 1);
  EXPECT_EQ(back.Record.MsgDateSize, 9);
  EXPECT_EQ(back.LeftPanel.SortMode, 1);
}

// ---- On disk ----------------------------------------------------------------------

class SetupOnDisk : public SetupFile {
 protected:
  void SetUp() override {
    SetupFile::SetUp();
    ASSERT_FALSE(dir_.path().empty());
    paths_ = {dir_ / "velmora.cfg", dir_.path() + "/"};
    book_ = dir_ / "address.lst";
    WriteFileBytes(book_, Bytes("01 02 03"));
    (void)SetAddressBookHooks({[this] { ++book_loads_; }, [this] { ++book_saves_; }});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir_;
  SetupPaths paths_;
  std::string book_;
  int book_loads_ = 0;
  int book_saves_ = 0;
};

TEST_F(SetupOnDisk, MissingFileGivesDefaultsAndLeavesTheAddressBook) {
  SetupData s;
  EXPECT_EQ(LoadSetup(s, paths_), SetupLoadResult::kMissing);
  EXPECT_EQ(book_loads_, 1);
  EXPECT_EQ(ReadFileBytes(book_), Bytes("01 02 03"));
  EXPECT_EQ(s.Lists.Kludges->Count(), 34);
  EXPECT_EQ(ItemAt<MemberGroup>(*s.Lists.MemberGroups, 0).Template, paths_.HomeDir + "default.tpl");
  EXPECT_EQ(ItemAt<RobotName>(*s.Lists.RobotNames, 0).Name, "AreaFix");

  EXPECT_EQ(SaveSetup(s, paths_), 0);
  EXPECT_EQ(book_saves_, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"address.lst", "velmora.cfg"}));
  struct stat st {};
  ASSERT_EQ(stat(paths_.CfgName.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // it holds the areafix passwords
}

TEST_F(SetupOnDisk, ForeignFileIsKeptAsABackupAndTheAddressBookStays) {
  const std::vector<uint8_t> foreign = Str("[General]\nThis is not ours\n");
  WriteFileBytes(paths_.CfgName, foreign);
  WriteFileBytes(paths_.CfgName + ".bak", Bytes("AA"));  // an older backup stays as well
  SetupData s;
  EXPECT_EQ(LoadSetup(s, paths_), SetupLoadResult::kForeign);
  EXPECT_EQ(ReadFileBytes(book_), Bytes("01 02 03"));
  EXPECT_EQ(ReadFileBytes(paths_.CfgName), foreign);  // nothing written by a load

  ASSERT_EQ(SaveSetup(s, paths_), 0);
  EXPECT_EQ(ReadFileBytes(paths_.CfgName + ".bak1"), foreign);
  EXPECT_EQ(ReadFileBytes(paths_.CfgName + ".bak"), Bytes("AA"));
  SetupData back;
  EXPECT_EQ(LoadSetup(back, paths_), SetupLoadResult::kLoaded);

  // A second save has nothing more to keep.
  ASSERT_EQ(SaveSetup(back, paths_), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"address.lst", "velmora.cfg", "velmora.cfg.bak",
                                               "velmora.cfg.bak1"}));
}

TEST_F(SetupOnDisk, DamagedAndUnreadableFilesAreKeptBeforeTheyAreReplaced) {
  SetupData good;
  FillEverything(good);
  std::vector<uint8_t> bytes = EncodeSetupFile(good);
  bytes.resize(1500);
  WriteFileBytes(paths_.CfgName, bytes);
  SetupData s;
  EXPECT_EQ(LoadSetup(s, paths_), SetupLoadResult::kDamaged);
  EXPECT_EQ(s.Record.WhoTo, "Sysop");
  ASSERT_EQ(SaveSetup(s, paths_), 0);
  EXPECT_EQ(ReadFileBytes(paths_.CfgName + ".bak"), bytes);

  // A file that cannot be read (an I/O error) is neither used nor lost.
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kRead, 1, -1, EIO);
  SetupData t;
  {
    ScopedFileIo use(faulty);
    EXPECT_EQ(LoadSetup(t, paths_), SetupLoadResult::kUnreadable);
  }
  std::vector<uint8_t> before = ReadFileBytes(paths_.CfgName);
  ASSERT_EQ(SaveSetup(t, paths_), 0);
  EXPECT_EQ(ReadFileBytes(paths_.CfgName + ".bak1"), before);
}

// A file door whose reads end early, as when the file is cut or replaced by a shorter
// one between learning its size and reading it.
class ShortReadIo final : public FileIo {
 public:
  explicit ShortReadIo(std::int64_t limit) : left_(limit) {}
  int Open(const char* p, int f, unsigned m) override { return inner_.Open(p, f, m); }
  std::int64_t Read(int fd, void* buf, std::size_t count) override {
    std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(left_));
    std::int64_t got = inner_.Read(fd, buf, n);
    if (got > 0) left_ -= got;
    return got;
  }
  std::int64_t Write(int fd, const void* b, std::size_t c) override { return inner_.Write(fd, b, c); }
  std::int64_t Seek(int fd, std::int64_t o, int w) override { return inner_.Seek(fd, o, w); }
  int Close(int fd) override { return inner_.Close(fd); }
  int Sync(int fd) override { return inner_.Sync(fd); }
  int Truncate(int fd, std::int64_t s) override { return inner_.Truncate(fd, s); }
  std::int64_t Size(int fd) override { return inner_.Size(fd); }
  int LockRange(int fd, bool l, std::int64_t o, std::int64_t n) override {
    return inner_.LockRange(fd, l, o, n);
  }
  int Rename(const char* f, const char* t, bool n) override { return inner_.Rename(f, t, n); }
  int Unlink(const char* p) override { return inner_.Unlink(p); }

 private:
  FileIo& inner_ = PosixFileIo();
  std::int64_t left_;
};

// Bytes that never arrived must not read as zeros: zero counts are empty lists, so the
// file would load as whole and the next save would write the user's areas, addresses and
// macros away without a backup.
TEST_F(SetupOnDisk, FileThatReadsShortIsNotTakenForAWholeOne) {
  SetupData good;
  FillEverything(good);
  const std::vector<uint8_t> bytes = EncodeSetupFile(good);
  WriteFileBytes(paths_.CfgName, bytes);
  ShortReadIo cut(2100);  // ends among the lists, after the fixed blocks
  SetupData s;
  SetupLoadResult r;
  {
    ScopedFileIo use(cut);
    r = LoadSetup(s, paths_);
  }
  EXPECT_NE(r, SetupLoadResult::kLoaded);
  ASSERT_EQ(SaveSetup(s, paths_), 0);
  EXPECT_EQ(ReadFileBytes(paths_.CfgName + ".bak"), bytes);
}

TEST_F(SetupOnDisk, FailedSaveIsReportedAndLeavesTheOldFileWhole) {
  SetupData s;
  FillEverything(s);
  ASSERT_EQ(SaveSetup(s, paths_), 0);
  const std::vector<uint8_t> before = ReadFileBytes(paths_.CfgName);
  s.Record.WhoTo = "Changed";
  for (IoOp op : {IoOp::kWrite, IoOp::kSync, IoOp::kRename}) {
    FaultInjectingIo faulty;
    faulty.FailCalls(op, 1, -1, ENOSPC);
    int e;
    {
      ScopedFileIo use(faulty);
      e = SaveSetup(s, paths_);
    }
    EXPECT_NE(e, 0) << static_cast<int>(op);
    EXPECT_EQ(ReadFileBytes(paths_.CfgName), before);
    EXPECT_EQ(Names(), (std::vector<std::string>{"address.lst", "velmora.cfg"}));  // no temp left
  }
  EXPECT_EQ(book_saves_, 4);  // the address book is saved every time
}

TEST_F(SetupOnDisk, ItemThatCannotBeStoredStopsTheSaveAndIsReported) {
  SetupData s;
  FillEverything(s);
  ASSERT_EQ(SaveSetup(s, paths_), 0);
  const std::vector<uint8_t> before = ReadFileBytes(paths_.CfgName);
  // A stray object of a class without a stream type would cut the file short.
  s.Lists.ReservedList->Insert(static_cast<TObject*>(new CheckItem("stray")));
  EXPECT_EQ(SaveSetup(s, paths_), kSetupUnstorableItem);
  EXPECT_EQ(ReadFileBytes(paths_.CfgName), before);
  EXPECT_EQ(book_saves_, 2);
}

TEST_F(SetupOnDisk, BackupThatCannotBeMadeStopsTheSave) {
  WriteFileBytes(paths_.CfgName, Str("not a setup file"));
  SetupData s;
  ASSERT_EQ(LoadSetup(s, paths_), SetupLoadResult::kForeign);
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kRename, 1, -1, EACCES);
  int e;
  {
    ScopedFileIo use(faulty);
    e = SaveSetup(s, paths_);
  }
  EXPECT_NE(e, 0);
  EXPECT_EQ(ReadFileBytes(paths_.CfgName), Str("not a setup file"));
  EXPECT_TRUE(s.BackupPending);
}

TEST_F(SetupOnDisk, TheRunsSetupUsesTheStartupPaths) {
  CfgName = paths_.CfgName;
  HomeDir = paths_.HomeDir;
  EXPECT_EQ(LoadSetup(), SetupLoadResult::kMissing);
  ItemAt<AkaRecord>(*GlobalSetup().Lists.Akas, 0).Address = "2:5020/1";
  GlobalSetup().Areas.Append(std::make_unique<AreaItem>());
  EXPECT_EQ(SaveSetup(), 0);
  EXPECT_EQ(LoadSetup(), SetupLoadResult::kLoaded);
  EXPECT_EQ(ItemAt<AkaRecord>(*GlobalSetup().Lists.Akas, 0).Address, "2:5020/1");
  EXPECT_EQ(GlobalSetup().Areas.Count(), 1);  // a second load leaves the areas of the run
  DisposeSetupLists();
  EXPECT_EQ(GlobalSetup().Areas.Count(), 0);
  EXPECT_FALSE(GlobalSetup().Lists.Akas);
}

}  // namespace
}  // namespace velmora
