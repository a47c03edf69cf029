// The fixed setup blocks against bytes computed by hand from the published layout.
#include "setup/setup_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/setup_bytes_testutil.h"

namespace velmora {
namespace {

using testutil::Bytes;
using testutil::ExpectBytesAt;
using testutil::Str;

TEST(SetupRecord, DefaultRecordHasItsFieldsAtThePublishedOffsets) {
  // Encoding an untouched record pins the default values and the offsets at once.
  std::vector<uint8_t> b = EncodeSetupRecord(SetupRecord{});
  ASSERT_EQ(b.size(), 1127u);
  struct Case {
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  // Palette entries take three bytes from offset 46, so colour 6 starts at 46 + 18 = 64 and colour
  // 15 ends just before offset 94. Text fields start with a length byte. The literals are split
  // after it because a hex escape would otherwise swallow the digits that follow.
  const Case cases[] = {
      {0, {1, 0, 0, 0, 1, 0, 0, 0}},                   // old sort modes 1, 1
      {8, {27, 6, 4, 2, 19, 2, 4, 27, 6, 4, 2, 19, 2, 4}},  // old widths L, R
      {22, Str("\x04" "1236")},
      {33, Str("\x04" "1234")},
      {44, {1, 39}},                                    // NumberPanel, PlaceCenter
      {46, {0, 0, 0, 0, 0, 42}},                        // colours 0 and 1
      {46 + 6 * 3, {42, 21, 0}},                        // colour 6 is brown
      {46 + 15 * 3, {63, 63, 63}},
      {94, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, '*'}},
      {107, Str("\x03" "All")},
      {138, {0}},                                       // CarbonCopy empty
      {345, Str("\x08" "arj a -y")},
      {426, Str("\x08" "arj x -y")},
      {507, std::vector<uint8_t>(23, 0)},
      {530, {0x10, 0, 0, 0}},
      {534 + 32, {0x58, 0x02, 0, 0, 0x1C, 0, 0, 0}},    // fifth tone 600 Hz, 28 ms
      {574, {0x40, 0, 0, 0, 0x41, 0, 0, 0}},            // echo and net attributes
      {587, Str("\x0E" "/FIDO/NODELIST")},
      {668, Str("\x04" "1:65")},
      {709, {9, 0, 0, 0, 0}},                           // ViewerOptions, KludgeViewMode
      {876, Bytes("12 92 A0 AA A6 A5 20 AF AE E1 AB A0 AD AE 20 A2 20 25 73")},
      {917, {0, 0, 138, 0, 0, 0}},                      // date size, head, build 138
      {1008, {2, 0, 0, 0, '+', 0}},
      {1116, std::vector<uint8_t>(11, 0)},
  };
  for (const Case& c : cases) ExpectBytesAt(b, c.offset, c.bytes);
}

TEST(SetupRecord, PaddingOfFixedStringsIsZeroAndTextIsCutToTheWidth) {
  SetupRecord rec;
  // Ten characters too many for the field. It occupies 31 bytes: the length at 107 and the text at
  // 108 to 137, so an uncut text would run into CarbonCopy at 138.
  rec.WhoTo = std::string(40, 'x');  // string[30]
  rec.ViewerGate = "2:5020/1";
  std::vector<uint8_t> b = EncodeSetupRecord(rec);
  EXPECT_EQ(b[107], 30);
  EXPECT_EQ(b[107 + 30], 'x');
  EXPECT_EQ(b[138], 0);  // the next field starts right after
  ExpectBytesAt(b, 939, Str("\x08" "2:5020/1"));
  // The gate's eight characters end at 947. The unused rest of the field must be zero, so equal
  // records give equal bytes.
  ExpectBytesAt(b, 948, std::vector<uint8_t>(12, 0));
}

TEST(SetupRecord, ShortStoredRecordKeepsTheLaterFieldsAsTheyWere) {
  SetupRecord written;
  written.WhoTo = "Sysop";
  written.SetupBuild = 140;
  written.AutosaveMinutes = 7;
  std::vector<uint8_t> stored = EncodeSetupRecord(written);
  // Cutting the bytes imitates a record stored by a build that had fewer fields.
  stored.resize(1000);  // ends inside the window rectangles

  SetupRecord rec;
  // These values differ from the stored ones (7 minutes before the cut), so the checks can tell a
  // field that was read from one that was left alone.
  rec.AutosaveMinutes = 5;
  rec.MsgsPos = StoredRect{1, 2, 3, 4};
  DecodeSetupRecord(stored, rec);
  EXPECT_EQ(rec.WhoTo, "Sysop");
  EXPECT_EQ(rec.SetupBuild, 140);
  EXPECT_EQ(rec.AutosaveMinutes, 5);  // beyond the stored bytes
  // The first two coordinates lie before byte 1000 and are overwritten with the stored zeros. The
  // last two lie behind it and keep 3 and 4, so decoding stops in the middle of a field, not at
  // its start.
  EXPECT_EQ(rec.MsgsPos, (StoredRect{0, 0, 3, 4}));  // half of it was stored
}

TEST(SetupRecord, LongerStoredRecordIsCutAndLengthBytesAboveTheWidthAreCut) {
  std::vector<uint8_t> stored = EncodeSetupRecord(SetupRecord{});
  stored[107] = 200;  // WhoTo claims 200 characters in a string[30]
  // 1300 bytes are 173 more than the record has. The filler is not zero, so it would show if it
  // reached a field.
  stored.resize(1300, 0xEE);
  SetupRecord rec;
  DecodeSetupRecord(stored, rec);
  // The length byte is cut to 30 instead of being believed. Otherwise the text would take in the
  // bytes of the following fields.
  EXPECT_EQ(rec.WhoTo.size(), 30u);
  EXPECT_EQ(rec.WhoTo.substr(0, 3), "All");
  EXPECT_EQ(rec.XlatLocalSet, "");
}

TEST(SetupRecord, EveryFieldSurvivesEncodeAndDecode) {
  // The values differ from the defaults, so a field that is not carried over shows up in the final
  // comparison. Last array elements, negative coordinates and a negative tone value are included
  // to catch short loops and lost signs. Offsets are not proved here, since encoder and decoder
  // could agree on a wrong one.
  SetupRecord rec;
  rec.OldPanels.SortMode = {3, 4};
  rec.OldPanels.Columns = {"12", "8765"};
  rec.OldPanels.Widths[1][6] = 9;
  rec.NumberPanel = 0;
  rec.Palette[6] = RgbTriple{1, 2, 3};
  rec.TosserCfgTime = 0x5A3C2B11;
  rec.Reserved98[3] = 7;
  rec.NewMsgMark = '#';
  rec.CarbonCopy = "CC.AREA";
  rec.CarbonCopyFlags = 5;
  rec.Reserved507[22] = 0x42;
  rec.SoundPairs[2] = TonePair{-1, 1000};
  rec.SaverTimeout = 60000;
  rec.SaverMode = 2;
  rec.KludgeViewMode = 2;
  rec.InComeFlag = "/var/spool/in.flg";
  rec.SetupBuild = 152;
  rec.ViewerPos = StoredRect{0, 1, 80, 24};
  rec.PanelPos = StoredRect{-1, -2, -3, -4};
  rec.PersonalMsgMark = 'P';
  rec.XlatImport = "CP866";
  std::vector<uint8_t> b = EncodeSetupRecord(rec);
  SetupRecord back;
  DecodeSetupRecord(b, back);
  EXPECT_EQ(back, rec);
}

TEST(SetupBlocks, PanelInterfaceEditorAndQuickAreasAtTheirOffsets) {
  PanelSetup panel;
  panel.SortMode = 3;
  panel.Columns = "1236";
  panel.Groups = "*";
  std::vector<uint8_t> p = EncodePanelSetup(panel);
  ASSERT_EQ(p.size(), 54u);
  // The explicit length of 9 is needed because the literal contains zero bytes: four for the sort
  // mode, one for the text length and four for the columns.
  ExpectBytesAt(p, 0, Str("\x03\0\0\0\x04" "1236", 9));
  ExpectBytesAt(p, 15, Str("\x01*"));
  ExpectBytesAt(p, 46, {27, 6, 4, 2, 19, 2, 4, 2});

  std::vector<uint8_t> i = EncodeInterfaceSetup(InterfaceSetup{});
  EXPECT_EQ(i, Str("\0\0\0\0\x01*\0\0\0\0\0\0\0\0", 14));

  std::vector<uint8_t> e = EncodeEditorSetup(EditorSetup{});
  ASSERT_EQ(e.size(), 177u);
  // The last of these bytes, 9 at offset 12, is the length of the text checked next at 13. The
  // second text has its length at 93, which is 81 bytes further on, and the tab size follows after
  // another 81 at 174.
  ExpectBytesAt(e, 0, {0, 77, 0, 99, 0, 0, 0, 1, 3, 0, 0, 0, 9});
  ExpectBytesAt(e, 13, Str("--@file--"));
  ExpectBytesAt(e, 93, Str("\x09--@file--"));
  ExpectBytesAt(e, 174, Str("\x01" "8\0", 3));

  QuickAreaTags tags;
  tags[8] = "R50.SYSOP";
  std::vector<uint8_t> q = EncodeQuickAreas(tags);
  ASSERT_EQ(q.size(), 279u);
  // Nine tags of 31 bytes make 279. Setting the last one, at 8 * 31 = 248, proves the spacing of
  // those before it.
  ExpectBytesAt(q, 8 * 31, Str("\x09R50.SYSOP"));
  QuickAreaTags back;
  DecodeQuickAreas(q, back);
  EXPECT_EQ(back, tags);
}

TEST(SetupBlocks, OldPanelLayoutConvertsSortWidthsAndColumns) {
  OldPanelLayout old;
  old.SortMode = {2, 5};
  // The old layout holds both panels, and index 1 selects the second. It has seven widths where
  // the new panel has eight.
  old.Widths[1] = {10, 11, 12, 13, 14, 15, 16};
  PanelSetup panel;
  panel.Widths[7] = 9;
  panel.Groups = "AB";
  // The sort mode 5 and the seven widths come from the second entries, and the columns 1234 are
  // that panel's default. Whatever the old layout does not know, the eighth width and the groups,
  // keeps the value it had.
  ConvertOldPanel(old, 1, panel);
  EXPECT_EQ(panel.SortMode, 5);
  EXPECT_EQ(panel.Columns, "1234");
  EXPECT_EQ(panel.Widths, (std::array<uint8_t, 8>{10, 11, 12, 13, 14, 15, 16, 9}));
  EXPECT_EQ(panel.Groups, "AB");
}

// The built-in palette as published, typed in separately from the code's table.
const char kPublishedPalette[] =
    "71 70 78 74 20 28 24 0E 70 78 74 20 28 24 7E 3F 7F 7A 02 13 7F 3E 21 3F 70 7F 7A 13 "
    "13 70 7F 7F 7F 7A 13 13 70 70 7F 7E 8F 8B 9F 78 8E 70 78 7F 7E 0F 9F 0E 9F 79 31 31 "
    "30 0F 3F 31 8F 9E 8E 30 38 3E 0F 07 0E 87 8F 8F 8B 8F F0 87 7F 07 0F 87 8F 8B 8F F0 "
    "87 8F 8E 30 3E 1E 1D 1E 4F 7F 1B 1B 30 1E 3E 0F 0E 0F 0B 08 1F 9F 1A 08 3F F3 3B 87 "
    "8F 8B 8F F0 87 70 8B 8E 8C 8F 8E AC 21 8E 00 2D 31 59 3D AC 21 42 3F F5 02 E5 37 3F "
    "3A 13 13 30 3E 1E 2C 50 3F 36 8A 82 8E 8C 89 83 89 8A 8B 8C 8D 8E 8F 3F 8E AB 21 6A "
    "3F 00 00 14 31 6A 83 82 8D 9E 8E 8C 89 07 31 59 3D 8F 8F 8E 3F 82 02 E4 8B 84 3F E9 "
    "3B AB 21 7E";

TEST(AppPalette, BuiltInTableAndTheForcedEntries) {
  std::vector<uint8_t> published = Bytes(kPublishedPalette);
  ASSERT_EQ(published.size(), 200u);
  EXPECT_EQ(Str(DefaultAppPalette()), published);

  // A uniform fill makes any changed byte visible. Only 138 to 145 and 163 may differ after the
  // repair, and the bytes on both sides of these two places are checked.
  std::string stored(200, '\x11');
  std::string fixed = RepairAppPalette(stored);
  ASSERT_EQ(fixed.size(), 200u);
  EXPECT_EQ(Str(fixed.substr(138, 8)), Bytes("37 3F 3A 13 13 30 3E 1E"));
  EXPECT_EQ(static_cast<uint8_t>(fixed[163]), 0x3F);
  EXPECT_EQ(fixed[137], '\x11');  // next to the forced parts nothing changes
  EXPECT_EQ(fixed[146], '\x11');
  EXPECT_EQ(fixed[162], '\x11');
  EXPECT_EQ(fixed[164], '\x11');

  // A palette cut short (damaged file) is completed from the built-in table.
  std::string cut = RepairAppPalette(std::string(10, '\x22'));
  ASSERT_EQ(cut.size(), 200u);
  EXPECT_EQ(cut.substr(0, 10), std::string(10, '\x22'));
  // The forced places lie in this completed part too, so the comparison also shows that their
  // values agree with the built-in table.
  EXPECT_EQ(cut.substr(10), DefaultAppPalette().substr(10));
}

TEST(SetupClamp, NumericSettingsAreBroughtIntoTheirRanges) {
  struct TabCase {
    const char* text;
    int value;
    const char* stored;
  };
  // Text that is empty, not a number or below 1 counts as 1 and is rewritten. A leading $ marks a
  // hexadecimal number: $F is 15, lies in range and keeps its spelling.
  const TabCase tabs[] = {{"8", 8, "8"}, {"0", 1, "1"}, {"", 1, "1"}, {"x", 1, "1"},
                          {"-5", 1, "1"}, {"99", 99, "99"}, {"$F", 15, "$F"}, {"12", 12, "12"}};
  for (const TabCase& c : tabs) {
    EditorSetup e;
    e.TabSize = c.text;
    // Asked before the clamp, so the value is already usable while the text is still the unchecked
    // one.
    EXPECT_EQ(TabSizeValue(e), c.value) << c.text;
    ClampEditorSetup(e);
    EXPECT_EQ(e.TabSize, c.stored) << c.text;
  }

  EditorSetup e;
  e.MinesBestTime = 0;
  // The result is 0, 77, 0, the same bytes that open the default editor block. 80 and 90 are not
  // moved to the nearest limit.
  e.Paragraph = {80, 0, 90};
  ClampEditorSetup(e);
  EXPECT_EQ(e.MinesBestTime, 99);
  EXPECT_EQ(e.Paragraph, (std::array<uint8_t, 3>{0, 77, 0}));

  SetupRecord r;
  // Two kinds of correction meet here. PlaceCenter goes to its nearest limit, 200 to 80, and
  // negative times go to 0, while KludgeViewMode 9 falls back to 0 and MsgDateSize 50 to 9.
  r.NumberPanel = 7;
  r.PlaceCenter = 200;
  r.KludgeViewMode = 9;
  r.MsgDateSize = 50;
  r.SaverTimeout = -3;
  r.AutosaveMinutes = -1;
  // Colour parts range from 0 to 63. 64 is the first value above the range, and 10 shows that a
  // valid neighbour stays.
  r.Palette[2] = RgbTriple{64, 255, 10};
  ClampSetupRecord(r);
  EXPECT_EQ(r.NumberPanel, 1);
  EXPECT_EQ(r.PlaceCenter, 80);
  EXPECT_EQ(r.KludgeViewMode, 0);
  EXPECT_EQ(r.MsgDateSize, 9);
  EXPECT_EQ(r.SaverTimeout, 0);
  EXPECT_EQ(r.AutosaveMinutes, 0);
  EXPECT_EQ(r.Palette[2], (RgbTriple{63, 63, 10}));

  PanelSetup p;
  p.SortMode = 0;
  // Widths run from 2 to 80. The values 2, 80, 1 and 81 test both limits and the steps just
  // outside them.
  p.Widths = {0, 1, 2, 3, 200, 80, 81, 4};
  ClampPanelSetup(p);
  EXPECT_EQ(p.SortMode, 1);
  EXPECT_EQ(p.Widths, (std::array<uint8_t, 8>{2, 2, 2, 3, 80, 80, 80, 4}));
}

}  // namespace
}  // namespace velmora
