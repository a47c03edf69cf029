// The tosser import as start-up runs it: squish.cfg lines (the edge cases of its options
// and the traps of option text inside tags and paths), the rebuilt own addresses and the
// area definitions that point at them, the cached areas, -NOFE, the prompt and the
// fallback places of a fidoconfig.
#include <gtest/gtest.h>

#include "core/fileio.h"
#include "platform/temp_dir_testutil.h"
#include "setup/tosser_import.h"
#include "setup/tosser_testutil.h"

namespace velmora {
namespace {

using testing::PutFile;
using testing::TempDir;
using testutil::AreaRow;

// One configuration line and the area it should give. When imported is false, the remaining fields
// are placeholders that the loop never reads. The address is kept as text because an area holds
// only an index, which depends on the order in which addresses were seen.
struct SquishCase {
  std::string line;
  bool imported;
  std::string tag, path;
  int base;
  char group;
  std::string address, description;
  int kind;
};

TEST(SquishCfgImportTest, AreaLines) {
  // Two ADDRESS lines come first: areas without -P get the first (the primary).
  const std::string prelude = "Address 2:5020/1\nADDRESS 2:5020/2.0\n";
  // The options are independent: -$GB alone sets group B but leaves the base at kBaseMsgDir, and
  // only a separate -$ selects kBaseSquish. An unclosed -$N quote swallows the rest of its line,
  // so the -$ behind it has no effect and the description stays empty. A -$G without a letter
  // keeps group A, a -0 drops the area, and a bare 1:2/3 without -P does not choose an address.
  const SquishCase cases[] = {
      {"EchoArea TAG c:\\path -$ -$GB -P1:23/45", true, "TAG", "c:\\path", kBaseSquish, 'B', "1:23/45", "TAG", kKindEcho},
      {"EchoArea TAG c:\\path -$GB -P1:23/45", true, "TAG", "c:\\path", kBaseMsgDir, 'B', "1:23/45", "TAG", kKindEcho},
      {"EchoArea TAG /p -$N'Local chat' -$", true, "TAG", "/p", kBaseSquish, 'A', "2:5020/1", "Local chat", kKindEcho},
      {"EchoArea TAG /p -$n\"Two words\"", true, "TAG", "/p", kBaseMsgDir, 'A', "2:5020/1", "Two words", kKindEcho},
      {"EchoArea TAG /p -$Nlocal", true, "TAG", "/p", kBaseMsgDir, 'A', "2:5020/1", "local", kKindEcho},
      {"EchoArea TAG /p -$N'not closed -$", true, "TAG", "/p", kBaseMsgDir, 'A', "2:5020/1", "", kKindEcho},
      {"EchoArea TAG /p -$G", true, "TAG", "/p", kBaseMsgDir, 'A', "2:5020/1", "TAG", kKindEcho},
      {"EchoArea TAG /p -p2:5020/2", true, "TAG", "/p", kBaseMsgDir, 'A', "2:5020/2", "TAG", kKindEcho},
      {"EchoArea TAG /p -0", false, "", "", 0, 0, "", "", 0},
      // Option text inside a tag or a path is no option.
      {"EchoArea RU.A-0 /msg/ru.a -$", true, "RU.A-0", "/msg/ru.a", kBaseSquish, 'A', "2:5020/1", "RU.A-0", kKindEcho},
      {"EchoArea X /msg/x-p3:1/1 -$", true, "X", "/msg/x-p3:1/1", kBaseSquish, 'A', "2:5020/1", "X", kKindEcho},
      {"EchoArea X-$GZ /msg/x-$ 1:2/3", true, "X-$GZ", "/msg/x-$", kBaseMsgDir, 'A', "2:5020/1", "X-$GZ", kKindEcho},
      {"EchoArea X-$Nname /msg/x", true, "X-$Nname", "/msg/x", kBaseMsgDir, 'A', "2:5020/1", "X-$Nname", kKindEcho},
      {"\tNetArea\tNETMAIL\t/m/net\t-$", true, "NETMAIL", "/m/net", kBaseSquish, 'A', "2:5020/1", "NETMAIL", kKindNetmail},
      {"BadArea BAD /m/bad", true, "BAD", "/m/bad", kBaseMsgDir, 'A', "2:5020/1", "BAD", kKindBadMail},
      {"DupeArea DUPES /m/dupes", true, "DUPES", "/m/dupes", kBaseMsgDir, 'A', "2:5020/1", "DUPES", kKindDupes},
      {"LocalArea Local.Chat /m/l", true, "Local.Chat", "/m/l", kBaseMsgDir, 'A', "2:5020/1", "Local.Chat", kKindLocal},
      {"; EchoArea X /m/x", false, "", "", 0, 0, "", "", 0},
      {"EchoArea X", false, "", "", 0, 0, "", "", 0},
      {"FileArea X /m/x", false, "", "", 0, 0, "", "", 0},
  };
  for (const SquishCase& c : cases) {
    TosserConfig cfg;
    ParseSquishCfg(prelude + c.line + "\n", cfg);
    // A fatal check, because Areas[0] is read below and would be out of range if the line gave no
    // area.
    ASSERT_EQ(cfg.Areas.size(), c.imported ? 1u : 0u) << c.line;
    if (!c.imported) continue;
    const TosserArea& a = cfg.Areas[0];
    EXPECT_EQ(a.Tag, c.tag) << c.line;
    EXPECT_EQ(a.Path, c.path) << c.line;
    EXPECT_EQ(a.BaseType, c.base) << c.line;
    EXPECT_EQ(a.Group, c.group) << c.line;
    // For -P1:23/45 this also shows that an address missing from the two ADDRESS lines is added to
    // the list, since the index has to resolve to it.
    EXPECT_EQ(cfg.Addresses.at(a.AkaIndex), c.address) << c.line;
    EXPECT_EQ(a.Description, c.description) << c.line;
    EXPECT_EQ(a.Kind, c.kind) << c.line;
  }
}

TEST(SquishCfgImportTest, AddressesInOrderOfFirstMentionAndThePrimaryForAreasWithoutP) {
  TosserConfig cfg;
  // The line ends are mixed on purpose: CR LF, a lone CR and a lone LF must each end a line. EARLY
  // names 9:9/9 before any Address line, so that address takes index 0, and the primary 2:5020/1
  // lands at index 1.
  ParseSquishCfg("EchoArea EARLY /m/e -P9:9/9\r\nAddress 2:5020/1\rAddress 2:5020/2\nEchoArea LATE /m/l\n", cfg);
  EXPECT_EQ(cfg.Addresses, (std::vector<std::string>{"9:9/9", "2:5020/1", "2:5020/2"}));
  ASSERT_EQ(cfg.Areas.size(), 2u);
  EXPECT_EQ(cfg.Areas[0].AkaIndex, 0);
  EXPECT_EQ(cfg.Areas[1].AkaIndex, 1);  // the first ADDRESS, not the last one read
}

// A setup with three own addresses carrying the user's additions, an own area on the
// third and a cached tosser area on the second.
void SetupWithAddresses(SetupData& s) {
  testutil::FirstRunSetup(s);
  s.Lists.Akas->FreeAll();
  s.Lists.Akas->Insert(new AkaRecord("2:5020/1", 0, "/fido/a.lst", "pwA", "2:*"));
  s.Lists.Akas->Insert(new AkaRecord("2:5020/2", 0, "", "pwB", ""));
  s.Lists.Akas->Insert(new AkaRecord("2:5020/3", 0, "", "", ""));
  // The last argument but one is the index into Akas: 2 means 2:5020/3 here, and 1 means 2:5020/2
  // for CACHED below.
  s.Lists.AreaDefs->Insert(new AreaDef("OWN", "/m/own", "own", kBaseJam, ' ', 0, 1, kKindLocal, 2, 0));
  s.Lists.AreaDefs->Insert(new AreaDef("CACHED", "/m/c", "c", kBaseJam, 'A', 0, 0, kKindEcho, 1, 0));
  s.Record.TosserCfgTime = 12345;  // imported before
}

TEST(TosserAddressTest, IndexesFollowTheAddressTextWhenTheListIsRebuilt) {
  SetupData s;
  SetupWithAddresses(s);
  // ApplyTosserConfig adds just the areas of the configuration to the run, so the own area has to
  // be in the list before the call.
  s.Areas.Append(AreaItemFromDef(ItemAt<AreaDef>(*s.Lists.AreaDefs, 0)));  // listed first
  TosserConfig cfg;
  cfg.Format = TosserFormat::kSquish;
  // The new order moves 2:5020/3 from index 2 to 0 and 2:5020/1 from 0 to 1, drops 2:5020/2 and
  // adds 2:5020/4. An index kept as a bare number would now point at the wrong address.
  ParseSquishCfg("Address 2:5020/3\nAddress 2:5020/1\nAddress 2:5020/4\nEchoArea NEW /m/new -P2:5020/1\n", cfg);
  cfg.FileTime = 99999;
  ApplyTosserConfig(s, cfg, false);
  EXPECT_EQ(testutil::Akas(s), (std::vector<std::string>{"2:5020/3", "2:5020/1", "2:5020/4"}));
  const AkaRecord& a = ItemAt<AkaRecord>(*s.Lists.Akas, 1);
  EXPECT_EQ(a.AreaListFile, "/fido/a.lst");  // the user's additions stay with the address
  EXPECT_EQ(a.AreafixPassword, "pwA");
  EXPECT_EQ(a.RouteMask, "2:*");
  // The new address starts without a password; pwB belonged to the dropped 2:5020/2 and must not
  // pass to another entry.
  EXPECT_EQ(ItemAt<AkaRecord>(*s.Lists.Akas, 2).AreafixPassword, "");
  EXPECT_EQ(ItemAt<AreaDef>(*s.Lists.AreaDefs, 0).AkaIndex, 0);  // 2:5020/3 moved to 0
  EXPECT_EQ(ItemAt<AreaDef>(*s.Lists.AreaDefs, 1).AkaIndex, 0);  // 2:5020/2 is gone
  // OWN shows 2:5020/3 here only if the index in the run's own list was remapped too, not just the
  // one in AreaDefs. CACHED has no row because the new configuration does not name it.
  EXPECT_EQ(testutil::Rows(s), (std::vector<AreaRow>{{"OWN", kKindLocal, kBaseJam, "2:5020/3"},
                                                      {"NEW", kKindEcho, kBaseMsgDir, "2:5020/1"}}));
  EXPECT_EQ(s.Record.TosserCfgTime, 99999u);
}

TEST(TosserAddressTest, AConfigurationWithoutAddressesKeepsTheOwnAddresses) {
  SetupData s;
  SetupWithAddresses(s);
  TosserConfig cfg;
  // With no Address line and no -P, cfg.Addresses stays empty. That must not be taken as a list to
  // install, or the user's addresses and passwords would be lost and the stored indexes would
  // point at nothing.
  ParseSquishCfg("EchoArea NEW /m/new\n", cfg);
  ApplyTosserConfig(s, cfg, false);
  EXPECT_EQ(testutil::Akas(s), (std::vector<std::string>{"2:5020/1", "2:5020/2", "2:5020/3"}));
  EXPECT_EQ(ItemAt<AkaRecord>(*s.Lists.Akas, 1).AreafixPassword, "pwB");
  EXPECT_EQ(ItemAt<AreaDef>(*s.Lists.AreaDefs, 1).AkaIndex, 1);
}

TEST(TosserAddressTest, MemberGroupsOfImportedAreasComeFromTheirDefinitionThenTheMasks) {
  SetupData s;
  SetupWithAddresses(s);
  ItemAt<AreaDef>(*s.Lists.AreaDefs, 1).MemberGroupId = 5;  // CACHED was in group 5
  auto* members = new GroupMembers(7);
  AppendString(*members->Members, "RU.*");
  s.Lists.GroupMemberLists->Insert(members);
  TosserConfig cfg;
  // Each tag takes a different way: CACHED matches no mask, so its 5 can come only from the old
  // definition; RU.X has no definition and gets 7 from RU.*; SU.X has neither and ends at 0.
  ParseSquishCfg("EchoArea CACHED /m/c\nEchoArea RU.X /m/x\nEchoArea SU.X /m/s\n", cfg);
  ApplyTosserConfig(s, cfg, false);
  ASSERT_EQ(s.Areas.Count(), 3);
  EXPECT_EQ(s.Areas.At(0).MemberGroupId, 5);
  EXPECT_EQ(s.Areas.At(1).MemberGroupId, 7);
  EXPECT_EQ(s.Areas.At(2).MemberGroupId, 0);
}

TEST(TosserImportFlowTest, NoFeListsOnlyTheOwnAreasAndStillNotesFastEcho) {
  TempDir fe;
  // The content is no real configuration; with the import skipped, the presence of the file is
  // enough to set the flag.
  PutFile(fe / "fastecho.cfg", "present");
  for (const bool present : {true, false}) {
    SetupData s;
    SetupWithAddresses(s);
    s.FastEchoPath = present ? fe.path() + "/" : fe.path() + "/none/";
    EXPECT_FALSE(ImportTosserAreas(s, true));
    // CACHED is still in AreaDefs but stays out of the run, as it came from a tosser.
    EXPECT_EQ(testutil::Rows(s), (std::vector<AreaRow>{{"OWN", kKindLocal, kBaseJam, "2:5020/3"}}));
    EXPECT_EQ(s.Record.TosserCfgTime, kTosserSkippedOnce);
    EXPECT_EQ(s.TosserIsFastEcho, present ? 1 : 0);
  }
  // The result tells whether this is the first run, not whether areas were read: it is true here
  // and false above, although both calls skip the import.
  SetupData first;
  testutil::FirstRunSetup(first);
  EXPECT_TRUE(ImportTosserAreas(first, true));  // never imported: still the first run
}

TEST(TosserImportFlowTest, TheFirstRunAsksForTheDirectoryAndAMissingConfigurationAsksToo) {
  TempDir fe;
  PutFile(fe / "squish.cfg", "Address 1:2/3\nEchoArea ECHO /m/echo -$\n");
  SetupData s;
  testutil::FirstRunSetup(s);
  s.FastEchoPath = "/nowhere/";
  std::vector<std::string> asked;
  TosserImportHooks hooks;
  // Without this, a fidoconfig on the machine running the test could be found and the prompt would
  // not appear.
  hooks.FidoConfigFallbacks.clear();
  // The hook receives the current directory and returns the new one, or nullopt for cancel. The
  // path returned here has no final slash; the import adds it before storing.
  hooks.Prompt = [&](const std::string& current) -> std::optional<std::string> {
    asked.push_back(current);
    return fe.path();
  };
  EXPECT_TRUE(ImportTosserAreas(s, false, hooks));
  EXPECT_EQ(asked, std::vector<std::string>{"/nowhere/"});
  EXPECT_EQ(s.FastEchoPath, fe.path() + "/");
  EXPECT_EQ(testutil::Rows(s), (std::vector<AreaRow>{{"ECHO", kKindEcho, kBaseSquish, "1:2/3"}}));

  // Later runs ask only when the directory holds none of the files; cancel changes nothing.
  testutil::EndRun(s);
  asked.clear();
  EXPECT_FALSE(ImportTosserAreas(s, false, hooks));
  EXPECT_TRUE(asked.empty());
  // Puts ECHO back into AreaDefs, the only place the cancelled run below can take it from.
  testutil::EndRun(s);
  s.FastEchoPath = "/nowhere/";
  hooks.Prompt = [&](const std::string& current) -> std::optional<std::string> {
    asked.push_back(current);
    return std::nullopt;
  };
  EXPECT_FALSE(ImportTosserAreas(s, false, hooks));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(s.FastEchoPath, "/nowhere/");
  EXPECT_EQ(testutil::Rows(s), (std::vector<AreaRow>{{"ECHO", kKindEcho, kBaseSquish, "1:2/3"}}));  // cached
}

TEST(TosserImportFlowTest, AFidoConfigElsewhereIsFoundWhenTheDirectoryHasNone) {
  TempDir dir;
  PutFile(dir / "my.fidoconfig", "address 2:5020/7\nEchoArea HERE /m/here -b squish\n");
  SetupData s;
  testutil::FirstRunSetup(s);
  // A time other than zero makes this a later run, so the result is false and no first-run
  // question comes up.
  s.Record.TosserCfgTime = 1;
  s.FastEchoPath = dir.path() + "/empty/";
  TosserImportHooks hooks;
  // The places are tried in order, and one that does not exist is passed over.
  hooks.FidoConfigFallbacks = {dir / "missing", dir / "my.fidoconfig"};
  EXPECT_FALSE(ImportTosserAreas(s, false, hooks));
  EXPECT_EQ(testutil::Rows(s), (std::vector<AreaRow>{{"HERE", kKindEcho, kBaseSquish, "2:5020/7"}}));
}

TEST(TosserImportFlowTest, DirectoryTextsBecomeFastEchoPath) {
  EXPECT_EQ(TosserDirectory("C:\\FIDO"), "C:/FIDO/");
  EXPECT_EQ(TosserDirectory("/etc/ftn/"), "/etc/ftn/");
  EXPECT_EQ(TosserDirectory(""), "");  // never the root
  // 101 characters before the final slash. The text has to be shortened before the slash is added,
  // since cutting afterwards would lose it and file names are appended directly to this path.
  const std::string longDir = "/" + std::string(100, 'd');
  EXPECT_EQ(TosserDirectory(longDir).size(), kFastEchoPathMax);
  EXPECT_EQ(TosserDirectory(longDir).back(), '/');
}

}  // namespace
}  // namespace velmora
