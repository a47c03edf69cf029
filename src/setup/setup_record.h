// The fixed setup records: the main record, the two panel records, the quick areas, the
// interface and editor blocks and the application palette, with their built-in defaults.
// Encode* writes a record into its stored bytes; Decode* reads stored bytes over a record.
//
//   SetupRecord rec;                       // built-in defaults
//   DecodeSetupRecord(stored, rec);        // a short record keeps the later defaults
//   std::vector<uint8_t> out = EncodeSetupRecord(rec);   // always 1127 bytes
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "setup/setup_format.h"

namespace velmora {

// One VGA DAC colour: red, green, blue, each 0 to 63.
struct RgbTriple {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  bool operator==(const RgbTriple&) const = default;
};
using TextPalette = std::array<RgbTriple, 16>;

// The standard VGA colours of text colours 0 to 15.
const TextPalette& StandardTextPalette();

// A window rectangle as four 32-bit numbers; all 0 means "not set".
struct StoredRect {
  int32_t AX = 0, AY = 0, BX = 0, BY = 0;
  bool operator==(const StoredRect&) const = default;
};

// One tone of the reader: frequency in hertz, length in milliseconds.
struct TonePair {
  int32_t Frequency = 0;
  int32_t Length = 0;
  bool operator==(const TonePair&) const = default;
};

// The panel settings of builds before 150, kept to convert old files.
struct OldPanelLayout {
  std::array<int32_t, 2> SortMode{1, 1};  // left, right
  std::array<std::array<uint8_t, 7>, 2> Widths{{{27, 6, 4, 2, 19, 2, 4}, {27, 6, 4, 2, 19, 2, 4}}};
  std::array<std::string, 2> Columns{"1236", "1234"};
  bool operator==(const OldPanelLayout&) const = default;
};

// The main record. Field names follow the keys the rest of the program uses.
struct SetupRecord {
  OldPanelLayout OldPanels;
  uint8_t NumberPanel = 1;
  uint8_t PlaceCenter = 39;
  TextPalette Palette = StandardTextPalette();
  uint32_t TosserCfgTime = 0;
  std::array<uint8_t, setup_format::kReserved98Size> Reserved98{0xFF, 0xFF, 0xFF, 0xFF,
                                                                 0xFF, 0xFF, 0xFF, 0xFF};
  char NewMsgMark = '*';
  std::string WhoTo = "All";
  std::string CarbonCopy;
  uint32_t CarbonCopyFlags = 0;
  std::string MsgBasePath;
  std::string ArchiveWorkDir;
  std::string ArchivePack = "arj a -y";
  std::string ArchiveUnpack = "arj x -y";
  std::array<uint8_t, setup_format::kReserved507Size> Reserved507{};
  uint32_t SoundOptions = 0x10;
  std::array<TonePair, setup_format::kSoundPairCount> SoundPairs{
      TonePair{}, TonePair{}, TonePair{}, TonePair{}, TonePair{600, 28}};
  uint32_t DefaultEchoAttr = 0x40;
  uint32_t DefaultNetAttr = 0x41;
  int32_t SaverTimeout = 0;
  uint8_t SaverMode = 0;
  std::string NodePath = "/FIDO/NODELIST";
  std::string LineUnderHeder = "1:65";
  uint32_t ViewerOptions = 9;
  uint8_t KludgeViewMode = 0;
  std::string InComeFlag;
  std::string OutComeFlag;
  // "Также послано в %s" in CP866.
  std::string CrossPostText = "\x92\xA0\xAA\xA6\xA5 \xAF\xAE\xE1\xAB\xA0\xAD\xAE \xA2 %s";
  uint8_t MsgDateSize = 0;
  uint8_t ShowMsgHead = 0;
  int32_t SetupBuild = setup_format::kDefaultBuild;
  StoredRect ViewerPos;
  std::string ViewerGate = "2:5020/1";
  StoredRect EditorPos;
  StoredRect PanelPos;
  StoredRect MsgsPos;
  int32_t AutosaveMinutes = 2;
  char PersonalMsgMark = '+';
  std::string XlatPath;
  std::string XlatImport;
  std::string XlatExport;
  std::string XlatLocalSet;

  bool operator==(const SetupRecord&) const = default;
};

// One area panel: sort order, columns, groups shown, column widths.
struct PanelSetup {
  int32_t SortMode = 1;
  std::string Columns;
  std::string Groups;
  std::array<uint8_t, setup_format::kPanelWidthCount> Widths{27, 6, 4, 2, 19, 2, 4, 2};
  bool operator==(const PanelSetup&) const = default;
};

// Message list and screen layout settings.
struct InterfaceSetup {
  uint32_t MsgOptions = 0;
  std::string MsgMark = "*";
  uint32_t Interface = 0;
  uint32_t Confirmation = 0;
  bool operator==(const InterfaceSetup&) const = default;
};

// Editor settings (and the best time of the game, which lives in the same block).
struct EditorSetup {
  std::array<uint8_t, 3> Paragraph{0, 77, 0};
  uint8_t MinesBestTime = 99;
  uint8_t Unused = 0;
  uint8_t HighlightCursorLine = 0;
  uint8_t HighlightCursorColumn = 0;
  int8_t ShowHeader = 1;
  uint32_t EditOptions = 3;
  std::string ImportBegin = "--@file--";
  std::string ImportEnd = "--@file--";
  std::string TabSize = "8";
  bool operator==(const EditorSetup&) const = default;
};

using QuickAreaTags = std::array<std::string, setup_format::kQuickAreaCount>;

// The built-in application palette (200 attribute bytes).
const std::string& DefaultAppPalette();

// Stored forms. Encode gives exactly the block size. Decode reads `stored` over the
// block image of `rec`: a shorter stored block leaves the later fields as they were,
// a longer one is cut to the block size. Length bytes above a field's width are cut.
std::vector<uint8_t> EncodeSetupRecord(const SetupRecord& rec);
void DecodeSetupRecord(std::span<const uint8_t> stored, SetupRecord& rec);
std::vector<uint8_t> EncodePanelSetup(const PanelSetup& panel);
void DecodePanelSetup(std::span<const uint8_t> stored, PanelSetup& panel);
std::vector<uint8_t> EncodeQuickAreas(const QuickAreaTags& tags);
void DecodeQuickAreas(std::span<const uint8_t> stored, QuickAreaTags& tags);
std::vector<uint8_t> EncodeInterfaceSetup(const InterfaceSetup& block);
void DecodeInterfaceSetup(std::span<const uint8_t> stored, InterfaceSetup& block);
std::vector<uint8_t> EncodeEditorSetup(const EditorSetup& block);
void DecodeEditorSetup(std::span<const uint8_t> stored, EditorSetup& block);

// A panel made from the old layout (side 0 left, 1 right): sort mode, widths 1 to 7 and
// columns from the old record; Groups and Widths 8 are left as they are.
void ConvertOldPanel(const OldPanelLayout& old, int side, PanelSetup& panel);

// The palette string as read, made usable: a short one is completed from the built-in
// table, then entries 139 to 146 and 164 are set to their built-in values.
std::string RepairAppPalette(std::string stored);

// The tab width to use for the TabSize text: the number it holds, at least 1 and at most
// 99 (the two characters of the field), so that no tab size of 0 reaches a division.
int TabSizeValue(const EditorSetup& editor);

// Brings the numeric settings read from a file into the ranges their users rely on.
void ClampSetupRecord(SetupRecord& rec);
void ClampPanelSetup(PanelSetup& panel);
void ClampEditorSetup(EditorSetup& editor);

}  // namespace velmora
