// Sample setups of the text-form tests: a small one with an entry or two in every list,
// and one whose values are hostile to a text form (commas, quotes, blanks at the ends and
// in paths, CP866 Cyrillic, bytes of any value in the palette).
#pragma once

#include <memory>

#include "setup/setup_collections.h"
#include "setup/setup_items.h"
#include "setup/tosser_testutil.h"

namespace velmora::testutil {

// Keeps the order of the arguments, which is the order in which a macro's keys are recorded.
inline std::unique_ptr<LongIntList> Keys(std::initializer_list<int32_t> keys) {
  auto list = std::make_unique<LongIntList>();
  for (int32_t k : keys) list->Append(k);
  return list;
}

// A small setup with one entry or two in every list.
inline void SmallSetup(SetupData& s) {
  // Has to come first: the code below changes member group 0, which must already exist, and
  // replaces lists that the first run has filled.
  testutil::FirstRunSetup(s, "/home/u/");
  SetupLists& l = s.Lists;
  ItemAt<MemberGroup>(*l.MemberGroups, 0).UserName = "Ivan Durak";
  l.MemberGroups->Insert(new MemberGroup("Work", "I. Durak", "/home/u/work.tpl", "/home/u/work.out", "",
                                         "@ver", "Work node", 1));
  // The 1 is the identifier given to the Work group just above. It ties this member list to that
  // group.
  auto* members = new GroupMembers(1);
  AppendString(*members->Members, "WORK.*");
  l.GroupMemberLists->Insert(members);
  // Emptying the list first gives the two addresses the positions 0 and 1, to which the AkaIndex
  // values of the areas below refer.
  l.Akas->FreeAll();
  l.Akas->Insert(new AkaRecord("2:5020/9999", 0, "/fido/uplink.lst", "secret", "2:*"));
  l.Akas->Insert(new AkaRecord("2:5020/9999.1", 0, "", "", ""));
  AppendString(*l.NodeLists, "nodelist.*");
  s.Record.MsgBasePath = "/fido/hudson";
  s.Record.ArchiveWorkDir = "/fido/arc";
  s.Record.ArchivePack = "zip -j";
  s.Record.ArchiveUnpack = "unzip -o";
  s.FastEchoPath = "/etc/fido/";
  s.Interface.Interface = 32;
  s.Interface.Confirmation = 1;
  l.KeyMacros->Insert(new KeyMacro("mc", 17408, 1, Keys({7181, 283})));
  // No key list at all, as opposed to an empty one. The entry before it covers a macro with
  // recorded keys.
  l.KeyMacros->Insert(new KeyMacro("/usr/bin/tool", 0, 0x80, nullptr));
  s.Record.InComeFlag = "/fido/in.flg";
  s.Record.PanelPos = StoredRect{1, 2, 79, 24};
  s.ColorGroupSlots[1] = "RU.*";
  s.ColorGroupSlots[6] = "IVAN DURAK";
  AppendString(*l.SortGroups, "ABC");
  s.QuickAreas[0] = "NETMAIL";
  s.QuickAreas[2] = "RU.GENERAL";
  s.LeftPanel.Groups = "*";
  s.Record.CarbonCopy = "CC.AREA";
  s.Record.CarbonCopyFlags = 3;
  s.Record.CrossPostText = "Crossposted to %s";
  l.Users->Insert(new NumberedString("Ivan Durak", 1));
  l.AddressMacros->Insert(new AddressMacro("iv", "Ivan Durak", "2:5020/9999", "Hello"));
  AppendString(*l.Origins, "My node");
  AppendString(*l.Taglines, "Take it easy");
  l.Templates->Insert(new StringPair("Standard", "/home/u/std.tpl"));
  // Without this the two kludges would be added to those of the first run.
  l.Kludges->FreeAll();
  AppendString(*l.Kludges, "MSGID");
  AppendString(*l.Kludges, "PID");
  l.EditCompletions->Insert(new StringPair("hw", "hello world"));
  l.EditMacros->Insert(new NumberedString("Best regards", 15104));
  l.AreaDefs->Insert(new AreaDef("NETMAIL", "/fido/netmail", "Netmail", kBaseMsgDir, 'N', 0, 1, kKindNetmail, 0, 0));
  l.AreaDefs->Insert(new AreaDef("RU.GENERAL", "/fido/jam/rugeneral", "Russian general", kBaseJam, 'R', 0, 1,
                                 kKindEcho, 1, 0));
  // The single area here with OwnDef 0. The others have 1, so a text form that treats the two
  // kinds differently meets both.
  l.AreaDefs->Insert(new AreaDef("TOSSER.AREA", "/fido/t", "Not ours", kBaseSquish, 'A', 0, 0, kKindEcho, 0, 0));
  // The AkaIndex of 5 points past the two addresses of the list, and the base type is kBaseHudson
  // with an offset of 5. The path equals MsgBasePath set above.
  l.AreaDefs->Insert(new AreaDef("LOCAL.H", "/fido/hudson", "Local hudson", kBaseHudson + 5, 'L', 0, 1,
                                 kKindLocal, 5, 0));
  s.Record.XlatPath = "/home/u/xlt";
  s.Record.XlatExport = "CP866";
  s.Record.XlatImport = "KOI8-R";
  s.Record.XlatLocalSet = "CP866";
  l.XlatCharSets->Insert(new XlatEntry("koi2alt.xlt", "KOI8-R", "CP866"));
}

// The small setup with hostile values wherever a text can hold them. Group identifiers
// run 0, 1 and the kludges start with the first-run ones, so that an import into a
// first-run setup gives the same lists back.
inline void HostileSetup(SetupData& s) {
  // The code below edits entries of the small setup by position, so it depends on the order in
  // which SmallSetup inserted them.
  SmallSetup(s);
  SetupLists& l = s.Lists;
  AkaRecord& aka = ItemAt<AkaRecord>(*l.Akas, 0);
  aka.AreafixPassword = "pa,ss \"w\"";
  aka.AreaListFile = "/my files/up link.lst";
  // One mask text with a comma and a blank inside. Written without quoting, it would read back as
  // two values.
  aka.RouteMask = "1:*, 2:*";
  ItemAt<MemberGroup>(*l.MemberGroups, 0).UserName = "Doe, John";
  MemberGroup& work = ItemAt<MemberGroup>(*l.MemberGroups, 1);
  work.Name = "Work, Home";
  // A blank at the start here and one at the end of Origin below. A reader that trims its values
  // would lose them.
  work.UserName = " lead";
  work.TagLine = "tag \"q\"";
  work.Origin = "trail ";
  // This is one member, not two. The list must come back with WORK.* and this text as separate
  // entries, so the comma inside a member has to be told apart from a comma between members.
  AppendString(*ItemAt<GroupMembers>(*l.GroupMemberLists, 0).Members, "RU.*, SU.*");
  l.KeyMacros->Insert(new KeyMacro("cmd a,b c", 5, 6, Keys({1})));
  AppendString(*l.NodeLists, "node list,1");
  s.Record.ArchivePack = "zip -j \"$a\", x";
  s.ColorGroupSlots[1] = " RU.*, SU.* ";
  s.ColorGroupSlots[7] = "\"Q\"";
  AppendString(*l.SortGroups, "A,B");
  s.QuickAreas[1] = "TAG,1";
  s.LeftPanel.Groups = "A,B";
  // Marks of one character: a comma that could be taken for a separator and a blank that could be
  // taken for a missing value.
  s.Record.NewMsgMark = ',';
  s.Record.PersonalMsgMark = ' ';
  s.Record.WhoTo = " All ";
  s.Record.CarbonCopy = "CC,AREA";
  // SmallSetup replaced this text with plain ASCII. Taking it from a fresh record brings back the
  // default with its bytes above 127.
  s.Record.CrossPostText = SetupRecord{}.CrossPostText;  // CP866 Cyrillic
  s.Record.ViewerGate = " 2:5020/1";
  l.Users->Insert(new NumberedString("Doe, John", 1));
  l.AddressMacros->Insert(new AddressMacro("a,b", "N \"x\"", "2:5020/1", " subj "));
  AppendString(*l.Origins, " spaced origin ");
  AppendString(*l.Taglines, "He said \"hi\"");
  l.Templates->Insert(new StringPair("Std \"x\"", "/my tpl/std.tpl "));
  // Drops MSGID and PID of the small setup, so the defaults stand first and the entry with the
  // comma comes last.
  l.Kludges->FreeAll();
  for (const std::string& k : DefaultKludges()) AppendString(*l.Kludges, k);
  AppendString(*l.Kludges, "X,Y");
  l.RobotNames->Insert(new StringPair("Robot, R", "2:5020/1"));
  l.EditCompletions->Insert(new StringPair("a\"b", "c \"d\", e"));
  l.EditMacros->Insert(new NumberedString("x\"y\"", 1));
  s.Editor.ImportBegin = "--@file, x--";
  s.Interface.MsgMark = ",";
  // All 32 bits set. A text form that goes through a signed 32-bit number could not carry it as
  // 4294967295.
  s.Interface.Interface = 0xFFFFFFFF;
  s.AppPalette.clear();
  // 37 is odd, so the 200 bytes are all different. They include characters awkward in text: 0 at
  // position 0, a comma at 188 (6956 - 27 * 256 = 44) and a line feed at 194 (7178 - 28 * 256 =
  // 10).
  for (int i = 0; i < 200; ++i) s.AppPalette += static_cast<char>(i * 37 % 256);
  for (size_t i = 0; i < s.Record.Palette.size(); ++i) {
    // Entries differ from one another, so a swapped order shows, and the parts stay within 0 to
    // 63, so clamping leaves them alone. The last, entry 15, is 15, 48, 7.
    s.Record.Palette[i] = RgbTriple{static_cast<uint8_t>(i), static_cast<uint8_t>(63 - i), 7};
  }
  ItemAt<AreaDef>(*l.AreaDefs, 3).AkaIndex = 0;  // an index past the list cannot come back
  // RU.СЫСОП, "Описание, "кавычки"" in CP866.
  l.AreaDefs->Insert(new AreaDef("RU.\x91\x9B\x91\x8E\x8F", "/fido/my jam/base",
                                 "\x8E\xAF\xA8\xE1\xA0\xAD\xA8\xA5, \"\xAA\xA0\xA2\xEB\xE7\xAA\xA8\"",
                                 kBaseJam, ' ', 0, 1, kKindEcho, 0, 0));
  // The group letter is itself a quote, the path contains one and the description is empty, so
  // quoting and empty values meet in one entry.
  l.AreaDefs->Insert(new AreaDef("BAD.ONE", "/fido/a\"b", "", kBaseSquish, '"', 0, 1, kKindBadMail, 1, 0));
  // The file name has 12 characters and fits the width of 13, so a difference after the round trip
  // cannot come from the cut made by XlatEntry.
  l.XlatCharSets->Insert(new XlatEntry("my file,.xlt", "A B", "C\"D"));
}

}  // namespace velmora::testutil
