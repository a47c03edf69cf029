// Byte layout of the setup file velmora.cfg: the fixed blocks at its start, field by
// field, as named offsets. The collections that follow the fixed blocks are stored by the
// stream layer (setup_collections.h); this file states only where the fixed parts lie.
//
// All numbers are little-endian; 32-bit numbers are signed unless said otherwise.
// A string[n] is a fixed block of n + 1 bytes: a length byte (0 to n), the text, then
// unused bytes up to n (written as 0). A counted string is a length byte followed by
// exactly that many bytes.
//
// The file, in order:
//   size      content
//   14        signature "Velmora /W32" 1Ah 0Dh (no length byte)
//   2         N, unsigned: length of the stored main record (written as 1127)
//   N         main record (table below)
//   4         P, 32-bit: length of one panel record (written as 54); only from build 150
//   P + P     left panel record, right panel record; only with P
//   279       quick areas: nine string[30]
//   1 + n     tosser configuration directory: counted string, at most 80
//   14        interface block (table below)
//   177       editor block (table below)
//   1 + n     application palette: counted string (200 bytes when written by us)
//   rest      21 collections (Count, Limit, Delta, items; sorted ones + Duplicates byte)
//
// Main record (1127 bytes):
//   offset size  field
//   0      44    old panel layout: sort modes L,R (2 x 32-bit); 7 widths L; 7 widths R;
//                column string L (string[10]); column string R (string[10])
//   44     1     NumberPanel           45   1   PlaceCenter
//   46     48    Palette: 16 RGB triples (0..63 each)
//   94     4     TosserCfgTime (DOS packed time; 0 never imported, 1 -NOFE)
//   98     8     reserved (FFh x 8)
//   106    1     NewMsgMark            107  31  WhoTo (string[30])
//   138    41    CarbonCopy (string[40])
//   179    4     CarbonCopyFlags       183  81  MsgBasePath (string[80])
//   264    81    ArchiveWorkDir        345  81  ArchivePack     426  81  ArchiveUnpack
//   507    23    reserved (zero)
//   530    4     SoundOptions          534  40  five tone pairs (frequency, length)
//   574    4     DefaultEchoAttr       578  4   DefaultNetAttr
//   582    4     SaverTimeout (ms)     586  1   SaverMode
//   587    81    NodePath              668  41  LineUnderHeder (string[40])
//   709    4     ViewerOptions         713  1   KludgeViewMode
//   714    81    InComeFlag            795  81  OutComeFlag
//   876    41    CrossPostText         917  1   MsgDateSize     918  1   ShowMsgHead
//   919    4     SetupBuild            923  16  ViewerPos (4 x 32-bit)
//   939    21    ViewerGate (string[20])
//   960    16    EditorPos             976  16  PanelPos        992  16  MsgsPos
//   1008   4     AutosaveMinutes       1012 1   PersonalMsgMark
//   1013   81    XlatPath              1094 11  XlatImport (string[10])
//   1105   11    XlatExport            1116 11  XlatLocalSet
//
// Panel record (54 bytes): 0 SortMode (32-bit); 4 Columns (string[10]);
//   15 Groups (string[30]); 46 Widths (8 bytes, column codes 1 to 8).
// Interface block (14 bytes): 0 MsgOptions (32-bit); 4 MsgMark (string[1]);
//   6 Interface (32-bit); 10 Confirmation (32-bit).
// Editor block (177 bytes): 0 Paragraph (3 bytes); 3 MinesBestTime; 4 unused byte;
//   5 HighlightCursorLine; 6 HighlightCursorColumn; 7 ShowHeader (signed byte);
//   8 EditOptions (32-bit); 12 ImportBegin (string[80]); 93 ImportEnd (string[80]);
//   174 TabSize (string[2]).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora::setup_format {

// The file's first 14 bytes.
inline constexpr std::string_view kSignature{"Velmora /W32\x1A\x0D", 14};

// Build numbers of the stored layout.
inline constexpr int32_t kCurrentBuild = 152;
inline constexpr int32_t kDefaultBuild = 138;      // the record's built-in value
inline constexpr int32_t kBuildKeyFlagsWord = 139;  // KeyMacro flags: 16 bits from here
inline constexpr int32_t kBuildRouteMask = 140;     // AkaRecord RouteMask from here
inline constexpr int32_t kBuildGroupMembers = 149;  // GroupMemberLists from here
inline constexpr int32_t kBuildPanelSetup = 150;    // panel records from here
inline constexpr int32_t kBuildXlatCharSets = 152;  // XlatCharSets from here

// Main record.
inline constexpr size_t kRecordSize = 1127;
inline constexpr size_t kOldSortModes = 0;       // 2 x 32-bit
inline constexpr size_t kOldWidthsLeft = 8;      // 7 bytes
inline constexpr size_t kOldWidthsRight = 15;    // 7 bytes
inline constexpr size_t kOldColumnsLeft = 22;    // string[10]
inline constexpr size_t kOldColumnsRight = 33;   // string[10]
inline constexpr size_t kOldPanelLayoutSize = 44;
inline constexpr size_t kOldWidthCount = 7;
inline constexpr size_t kNumberPanel = 44;
inline constexpr size_t kPlaceCenter = 45;
inline constexpr size_t kPalette = 46;  // 16 x (R, G, B)
inline constexpr size_t kTosserCfgTime = 94;
inline constexpr size_t kReserved98 = 98;
inline constexpr size_t kReserved98Size = 8;
inline constexpr size_t kNewMsgMark = 106;
inline constexpr size_t kWhoTo = 107;  // string[30]
inline constexpr size_t kCarbonCopy = 138;  // string[40]
inline constexpr size_t kCarbonCopyFlags = 179;
inline constexpr size_t kMsgBasePath = 183;  // string[80]
inline constexpr size_t kArchiveWorkDir = 264;
inline constexpr size_t kArchivePack = 345;
inline constexpr size_t kArchiveUnpack = 426;
inline constexpr size_t kReserved507 = 507;
inline constexpr size_t kReserved507Size = 23;
inline constexpr size_t kSoundOptions = 530;
inline constexpr size_t kSoundPairs = 534;  // 5 x (32-bit frequency, 32-bit length)
inline constexpr size_t kSoundPairCount = 5;
inline constexpr size_t kDefaultEchoAttr = 574;
inline constexpr size_t kDefaultNetAttr = 578;
inline constexpr size_t kSaverTimeout = 582;
inline constexpr size_t kSaverMode = 586;
inline constexpr size_t kNodePath = 587;        // string[80]
inline constexpr size_t kLineUnderHeder = 668;  // string[40]
inline constexpr size_t kViewerOptions = 709;
inline constexpr size_t kKludgeViewMode = 713;
inline constexpr size_t kInComeFlag = 714;     // string[80]
inline constexpr size_t kOutComeFlag = 795;    // string[80]
inline constexpr size_t kCrossPostText = 876;  // string[40]
inline constexpr size_t kMsgDateSize = 917;
inline constexpr size_t kShowMsgHead = 918;
inline constexpr size_t kSetupBuild = 919;
inline constexpr size_t kViewerPos = 923;   // 4 x 32-bit
inline constexpr size_t kViewerGate = 939;  // string[20]
inline constexpr size_t kEditorPos = 960;
inline constexpr size_t kPanelPos = 976;
inline constexpr size_t kMsgsPos = 992;
inline constexpr size_t kAutosaveMinutes = 1008;
inline constexpr size_t kPersonalMsgMark = 1012;
inline constexpr size_t kXlatPath = 1013;    // string[80]
inline constexpr size_t kXlatImport = 1094;  // string[10]
inline constexpr size_t kXlatExport = 1105;
inline constexpr size_t kXlatLocalSet = 1116;

// Widths of the string[n] fields (the text part; the block is n + 1 bytes).
inline constexpr size_t kPathLen = 80;
inline constexpr size_t kWhoToLen = 30;
inline constexpr size_t kTextLen40 = 40;
inline constexpr size_t kViewerGateLen = 20;
inline constexpr size_t kCharsetLen = 10;
inline constexpr size_t kOldColumnsLen = 10;

// Panel record.
inline constexpr size_t kPanelSetupSize = 54;
inline constexpr size_t kPanelSortMode = 0;
inline constexpr size_t kPanelColumns = 4;  // string[10]
inline constexpr size_t kPanelGroups = 15;  // string[30]
inline constexpr size_t kPanelWidths = 46;  // 8 bytes
inline constexpr size_t kPanelColumnsLen = 10;
inline constexpr size_t kPanelGroupsLen = 30;
inline constexpr size_t kPanelWidthCount = 8;

// Quick areas: nine string[30].
inline constexpr size_t kQuickAreaCount = 9;
inline constexpr size_t kQuickAreaLen = 30;
inline constexpr size_t kQuickAreasSize = kQuickAreaCount * (kQuickAreaLen + 1);

// Tosser configuration directory (counted string).
inline constexpr size_t kFastEchoPathLen = 80;

// Interface block.
inline constexpr size_t kInterfaceSetupSize = 14;
inline constexpr size_t kIfMsgOptions = 0;
inline constexpr size_t kIfMsgMark = 4;  // string[1]
inline constexpr size_t kIfInterface = 6;
inline constexpr size_t kIfConfirmation = 10;

// Editor block.
inline constexpr size_t kEditorSetupSize = 177;
inline constexpr size_t kEdParagraph = 0;  // 3 bytes
inline constexpr size_t kEdMinesBestTime = 3;
inline constexpr size_t kEdUnused = 4;
inline constexpr size_t kEdHighlightCursorLine = 5;
inline constexpr size_t kEdHighlightCursorColumn = 6;
inline constexpr size_t kEdShowHeader = 7;
inline constexpr size_t kEdEditOptions = 8;
inline constexpr size_t kEdImportBegin = 12;  // string[80]
inline constexpr size_t kEdImportEnd = 93;    // string[80]
inline constexpr size_t kEdTabSize = 174;     // string[2]
inline constexpr size_t kTabSizeLen = 2;

// Application palette: attribute bytes by palette entry number.
inline constexpr size_t kAppPaletteSize = 200;
// Entries forced back to the built-in values on every load (counted from 1).
inline constexpr size_t kForcedPaletteFirst = 139;
inline constexpr size_t kForcedPaletteLast = 146;
inline constexpr size_t kForcedPaletteSingle = 164;

}  // namespace velmora::setup_format
