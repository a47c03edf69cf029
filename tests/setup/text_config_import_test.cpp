// Reading the text form back: the round trip of hostile values into a first-run setup, a
// first-run setup read back as itself, importing a setup into itself, the lines of older
// exports, and the mended rules (group numbers of Users, lower-case Colors, range checks,
// empty values, own addresses named by area definitions, the reports of ignored lines).
#include <gtest/gtest.h>

#include "setup/setup_samples_testutil.h"
#include "setup/text_config.h"

namespace velmora {
namespace {

std::vector<std::string> Ignored(const std::string& text, SetupData& s) {
  std::vector<std::string> ignored;
  std::string error;
  EXPECT_TRUE(ImportTextSetupText(text, s, ignored, error)) << error;
  return ignored;
}

std::vector<int32_t> ListCounts(const SetupData& s) {
  const SetupLists& l = s.Lists;
  std::vector<int32_t> counts;
  for (const auto* list : {&l.SortGroups, &l.MemberGroups, &l.AreaDefs, &l.Users, &l.AddressMacros, &l.Origins,
                           &l.Taglines, &l.Kludges, &l.RobotNames, &l.Akas, &l.KeyMacros, &l.EditCompletions,
                           &l.EditMacros, &l.Templates, &l.NodeLists, &l.GroupMemberLists, &l.XlatCharSets}) {
    counts.push_back((*list)->Count());
  }
  return counts;
}

TEST(TextConfigImportTest, HostileValuesComeBackByteForByteInAFirstRunSetup) {
  SetupData s;
  testutil::HostileSetup(s);
  const std::string text = ExportTextSetupText(s);
  SetupData fresh;
  testutil::FirstRunSetup(fresh, "/elsewhere/");
  EXPECT_EQ(Ignored(text, fresh), std::vector<std::string>{});
  EXPECT_EQ(ExportTextSetupText(fresh), text);
  // A few values as they are held, not only as written.
  EXPECT_EQ(ItemAt<AkaRecord>(*fresh.Lists.Akas, 0).AreafixPassword, "pa,ss \"w\"");
  EXPECT_EQ(fresh.Record.PersonalMsgMark, ' ');
  EXPECT_EQ(fresh.AppPalette, s.AppPalette);
  const AreaDef& cyr = ItemAt<AreaDef>(*fresh.Lists.AreaDefs, 3);
  EXPECT_EQ(cyr.Tag, "RU.\x91\x9B\x91\x8E\x8F");
  EXPECT_EQ(cyr.Path, "/fido/my jam/base");
  EXPECT_EQ(cyr.Group, ' ');
  EXPECT_EQ(ItemAt<AreaDef>(*fresh.Lists.AreaDefs, 4).Group, '"');
}

// The export of a first-run setup writes its placeholder address as "Aka ,,"; read back,
// that line fills the placeholder and never removes it (the setup kept no own address).
TEST(TextConfigImportTest, AFirstRunSetupReadsBackAsItself) {
  SetupData first;
  testutil::FirstRunSetup(first);
  const std::string text = ExportTextSetupText(first);
  ASSERT_NE(text.find("\nAka ,,\n"), std::string::npos);
  SetupData fresh;
  testutil::FirstRunSetup(fresh);
  EXPECT_EQ(Ignored(text, fresh), std::vector<std::string>{});
  EXPECT_EQ(testutil::Akas(fresh), std::vector<std::string>{""});
  EXPECT_EQ(ExportTextSetupText(fresh), text);
  // A real address still takes the placeholder's place.
  Ignored("Aka 2:5020/1,,\n", fresh);
  EXPECT_EQ(testutil::Akas(fresh), std::vector<std::string>{"2:5020/1"});
}

TEST(TextConfigImportTest, ImportingASetupIntoItselfAddsNothing) {
  SetupData s;
  testutil::HostileSetup(s);
  ItemAt<AreaDef>(*s.Lists.AreaDefs, 0).Tag = "netmail";  // typed in lower case once
  const std::string text = ExportTextSetupText(s);
  const std::vector<int32_t> counts = ListCounts(s);
  EXPECT_EQ(Ignored(text, s), std::vector<std::string>{});
  EXPECT_EQ(ListCounts(s), counts);
  EXPECT_EQ(ExportTextSetupText(s), text);
  EXPECT_EQ(ItemAt<MemberGroup>(*s.Lists.MemberGroups, 1).GroupId, 1);
}

// Lines as older exports wrote them (CR LF, values plain), with the cases the rules name.
TEST(TextConfigImportTest, LinesOfOlderExportsReadAsBefore) {
  const std::string text =
      "Template c:\\tpl\\std.tpl  \"Standard\"\r\n"
      "AddressMacro iv,Ivan,2:5020/1,\"Hello there\"\r\n"
      "EditCompletion \"hw\" \"hello world\"\r\n"
      "EditMacro 15104 \"Best regards\"\r\n"
      "AreaDef RU.X \"Desc\" A ECHO JAM c:\\jam\\rux 2:5020/1.0\r\n"
      "AreaDef ru.y \"Y\" B NETMAIL SQUISH /m/y\r\n"
      "AreaDef RU.Z \"Z\" C LOCAL HUDSON 0 2:5020/1\r\n"
      "AreaDef RU.W \"W\" C LOCAL MSGBASE /m/w\r\n"
      "QuickArea X,12\r\n"
      "MemberGroup Work,3\r\n"
      " Origin My origin\r\n"
      "EndGroup\r\n"
      "MemberGroup WORK,3\r\n"
      " UserName Second block\r\n"
      "EndGroup\r\n"
      "XlatCharSet KOI8-R CP866 koi.xlt\r\n"
      "AkaMatch 2:* 2:5020/1\r\n"
      "Origin He said \"hi\"\r\n";
  SetupData s;
  testutil::FirstRunSetup(s);
  const std::vector<std::string> ignored = Ignored(text, s);
  const StringPair& t = ItemAt<StringPair>(*s.Lists.Templates, 0);
  EXPECT_EQ(t.First, "Standard");
  EXPECT_EQ(t.Second, "c:\\tpl\\std.tpl");
  EXPECT_EQ(ItemAt<AddressMacro>(*s.Lists.AddressMacros, 0).Subject, "Hello there");
  EXPECT_EQ(ItemAt<StringPair>(*s.Lists.EditCompletions, 0).Second, "hello world");
  EXPECT_EQ(ItemAt<NumberedString>(*s.Lists.EditMacros, 0).Text, "Best regards");
  ASSERT_EQ(s.Lists.AreaDefs->Count(), 2);  // Hudson board 0 and an unknown base are ignored
  const AreaDef& x = ItemAt<AreaDef>(*s.Lists.AreaDefs, 0);
  EXPECT_EQ(x.Path, "c:\\jam\\rux");
  EXPECT_EQ(x.OwnDef, 1);
  EXPECT_EQ(ItemAt<AkaRecord>(*s.Lists.Akas, x.AkaIndex).Address, "2:5020/1");  // the placeholder went
  EXPECT_EQ(s.Lists.Akas->Count(), 1);
  EXPECT_EQ(ItemAt<AkaRecord>(*s.Lists.Akas, 0).RouteMask, "2:*");
  const AreaDef& y = ItemAt<AreaDef>(*s.Lists.AreaDefs, 1);
  EXPECT_EQ(y.Tag, "RU.Y");
  EXPECT_EQ(y.Path, "/m/y");  // the last word is the path when no address follows
  EXPECT_EQ(y.Kind, kKindNetmail);
  ASSERT_EQ(s.Lists.MemberGroups->Count(), 2);  // the second block updated the first
  const MemberGroup& g = ItemAt<MemberGroup>(*s.Lists.MemberGroups, 1);
  EXPECT_EQ(g.UserName, "Second block");
  EXPECT_EQ(g.Origin, "");
  EXPECT_EQ(g.GroupId, 1);
  EXPECT_EQ(ItemAt<XlatEntry>(*s.Lists.XlatCharSets, 0).File, "koi.xlt");
  EXPECT_EQ(StringAt(*s.Lists.Origins, 0), "He said \"hi\"");
  EXPECT_TRUE(s.QuickAreas[8].empty());
  EXPECT_EQ(ignored.size(), 3u);  // the two area definitions and the quick area
}

// Two points of one node numbered above 9999 are two own addresses: each keeps its own
// areafix data, its route mask and the areas defined with it.
TEST(TextConfigImportTest, FiveDigitPointsOfOneNodeStayApart) {
  SetupData s;
  testutil::FirstRunSetup(s);
  Ignored("Aka 2:5020/1042.12345,/fido/one.lst,one\n"
          "Aka 2:5020/1042.54321,/fido/two.lst,two\n"
          "AkaMatch 2:5030/* 2:5020/1042.54321\n"
          "AreaDef RU.X \"X\" A ECHO JAM /m/rux 2:5020/1042.54321\n",
          s);
  ASSERT_EQ(s.Lists.Akas->Count(), 2);
  const AkaRecord& one = ItemAt<AkaRecord>(*s.Lists.Akas, 0);
  const AkaRecord& two = ItemAt<AkaRecord>(*s.Lists.Akas, 1);
  EXPECT_EQ(one.Address, "2:5020/1042.12345");
  EXPECT_EQ(one.AreafixPassword, "one");
  EXPECT_EQ(one.RouteMask, "");
  EXPECT_EQ(two.Address, "2:5020/1042.54321");
  EXPECT_EQ(two.AreafixPassword, "two");
  EXPECT_EQ(two.RouteMask, "2:5030/*");
  ASSERT_EQ(s.Lists.AreaDefs->Count(), 1);
  EXPECT_EQ(ItemAt<AreaDef>(*s.Lists.AreaDefs, 0).AkaIndex, 1);
}

TEST(TextConfigImportTest, UsersTakeTheIdentifiersTheirGroupsGetInThisImport) {
  SetupData s;
  testutil::FirstRunSetup(s);
  s.Lists.MemberGroups->Insert(new MemberGroup("Mine", "", "", "", "", "", "", 1));
  Ignored("Users Early Bird, 7\n"
          "MemberGroup Far,7\nEndGroup\n"
          "MemberGroup Mine,9\nEndGroup\n"
          "Users Someone, 9\nUsers Nobody, 4\nUsers Default user, 0\n",
          s);
  ASSERT_EQ(s.Lists.MemberGroups->Count(), 3);
  EXPECT_EQ(ItemAt<MemberGroup>(*s.Lists.MemberGroups, 2).GroupId, 2);  // Far: a new identifier
  auto user = [&](int i) { return ItemAt<NumberedString>(*s.Lists.Users, i).Number; };
  EXPECT_EQ(user(0), 2);  // Far, whatever the order of the lines
  EXPECT_EQ(user(1), 1);  // Mine kept its identifier
  EXPECT_EQ(user(2), 4);  // no such group in the file: as written
  EXPECT_EQ(user(3), 0);
}

TEST(TextConfigImportTest, NumbersPassTheRangeChecksOfALoadedSetup) {
  SetupData s;
  testutil::FirstRunSetup(s);
  Ignored("PlaceCenter 300\nMsgDateSize 50\nNumberPanel 7\nTabSize 0\nParagraph 90,20,99\n"
          "LeftPanel  1 200 5, 1236, 9,*\nPalette 99 1 2\n",
          s);
  EXPECT_EQ(s.Record.PlaceCenter, 80);
  EXPECT_EQ(s.Record.MsgDateSize, 9);
  EXPECT_EQ(s.Record.NumberPanel, 1);
  EXPECT_EQ(s.Editor.TabSize, "1");
  EXPECT_EQ(s.Editor.Paragraph, (std::array<uint8_t, 3>{0, 20, 0}));
  EXPECT_EQ(s.LeftPanel.SortMode, 1);
  EXPECT_EQ(s.LeftPanel.Widths[0], 2);
  EXPECT_EQ(s.LeftPanel.Widths[1], 80);
  EXPECT_EQ(s.Record.Palette[0], (RgbTriple{63, 1, 2}));
}

TEST(TextConfigImportTest, ColorsTakeLowerCaseDigitsAndRefuseAShortBlock) {
  std::string hex;
  for (int i = 0; i < 200; ++i) hex += "a" + std::string(1, "0123456789abcdef"[i % 16]);
  const std::string colors = "Colors " + hex.substr(0, 134) + "\n       " + hex.substr(134, 134) + "\n       " +
                             hex.substr(268) + "\n";
  SetupData s;
  testutil::FirstRunSetup(s);
  EXPECT_TRUE(Ignored(colors + "WhoTo Me\n", s).empty());
  ASSERT_EQ(s.AppPalette.size(), 200u);
  EXPECT_EQ(static_cast<uint8_t>(s.AppPalette[0]), 0xA0);
  EXPECT_EQ(static_cast<uint8_t>(s.AppPalette[199]), 0xA7);
  EXPECT_EQ(s.Record.WhoTo, "Me");  // the line after the block is read as its own

  SetupData t;
  testutil::FirstRunSetup(t);
  const std::vector<std::string> ignored = Ignored("Colors " + hex.substr(0, 134) + "\n       00\n\n", t);
  EXPECT_EQ(t.AppPalette, DefaultAppPalette());
  ASSERT_EQ(ignored.size(), 1u);
  EXPECT_EQ(ignored[0].rfind("line 1: ", 0), 0u);
}

TEST(TextConfigImportTest, AKeyAloneSetsAnEmptyValueAndKeepsColourGroupsInPlace) {
  SetupData s;
  testutil::FirstRunSetup(s);
  s.ColorGroupSlots[1] = "old";
  Ignored("WhoTo\nColorGroup\nColorGroup B.*\nNewMsgMark\nCarbonCopy CC.AREA,5\n", s);
  EXPECT_EQ(s.Record.WhoTo, "");
  EXPECT_EQ(s.ColorGroupSlots[1], "");
  EXPECT_EQ(s.ColorGroupSlots[2], "B.*");
  EXPECT_EQ(s.Record.NewMsgMark, '\0');
  EXPECT_EQ(s.Record.CarbonCopy, "CC.AREA");
  EXPECT_EQ(s.Record.CarbonCopyFlags, 5u);
}

TEST(TextConfigImportTest, AreaDefinitionsKeepPointingAtTheirAddresses) {
  SetupData s;
  testutil::FirstRunSetup(s);  // Akas: the first-run placeholder
  s.Lists.Akas->Insert(new AkaRecord("2:5020/2", 0, "", "", ""));
  s.Lists.AreaDefs->Insert(new AreaDef("OLD", "/m/old", "", kBaseJam, 'A', 0, 1, kKindEcho, 1, 0));
  Ignored("AreaDef NEW \"\" A ECHO JAM /m/new 2:5020/2.0@fidonet\nAreaDef NULL \"\" A ECHO JAM /m/n 0:0/0\n"
          "AreaDef OTHER \"\" A ECHO JAM /m/o 3:3/3\n",
          s);
  EXPECT_EQ(testutil::Akas(s), (std::vector<std::string>{"2:5020/2", "3:3/3"}));
  auto akaOf = [&](int i) { return testutil::AkaAt(s, ItemAt<AreaDef>(*s.Lists.AreaDefs, i).AkaIndex); };
  EXPECT_EQ(akaOf(0), "2:5020/2");  // OLD followed its address when the placeholder went
  EXPECT_EQ(akaOf(1), "2:5020/2");  // the same address written otherwise
  EXPECT_EQ(akaOf(2), "2:5020/2");  // no address: the main one
  EXPECT_EQ(akaOf(3), "3:3/3");
}

TEST(TextConfigImportTest, IgnoredLinesAreReportedWithTheirNumbers) {
  SetupData s;
  testutil::FirstRunSetup(s);
  const std::vector<std::string> ignored =
      Ignored("--- [General]------ \n\nWhoTo Me\nBogus value\nLeftPanel 1,2,3,4,5\nMemberGroup Open,1\n Colour x\n", s);
  EXPECT_EQ(ignored, (std::vector<std::string>{"line 4: unknown setting BOGUS, ignored",
                                               "line 5: panel line with more than four fields, ignored",
                                               "line 7: COLOUR inside a group block, ignored",
                                               "line 6: group block without EndGroup (read to the end of the file), ignored"}));
}

TEST(TextConfigImportTest, ATextThatIsNoConfigurationIsRefused) {
  for (const std::string& text : {std::string("WhoTo Me\n\0\n", 11), std::string("just some words\nand more\n"),
                                 std::string()}) {
    SetupData s;
    testutil::FirstRunSetup(s);
    std::vector<std::string> ignored;
    std::string error;
    EXPECT_FALSE(ImportTextSetupText(text, s, ignored, error));
    EXPECT_NE(error.find("not a text configuration"), std::string::npos);
  }
}

}  // namespace
}  // namespace velmora
