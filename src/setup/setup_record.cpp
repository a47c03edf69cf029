// Stored forms of the fixed setup records, field by field at the offsets of
// setup_format.h, and the checks that bring loaded values into their usable ranges.
#include "setup/setup_record.h"

#include <algorithm>
#include <cstring>

#include "core/strutil.h"
#include "tv/base/byteorder.h"

namespace velmora {
namespace {

namespace sf = setup_format;

// A block image: fixed-size bytes written and read at named offsets.
class Block {
 public:
  // Every byte starts as 0, so the places that no field covers are stored as zeros. The size stays
  // fixed while fields are put and read, and callers must keep offset plus width inside it.
  explicit Block(size_t size) : bytes_(size, 0) {}

  void PutU8(size_t off, uint8_t v) { bytes_[off] = v; }
  // Numbers are laid out low byte first on every platform, which keeps the files portable.
  void PutU32(size_t off, uint32_t v) { StoreLE32(&bytes_[off], v); }
  // The detour through unsigned keeps the bit pattern: -1 is stored as four bytes of 0xFF, and I32
  // turns them back into -1.
  void PutI32(size_t off, int32_t v) { PutU32(off, static_cast<uint32_t>(v)); }
  // string[n]: length byte, text, zero padding up to n.
  void PutStr(size_t off, size_t n, const std::string& s) {
    // A field takes n + 1 bytes, and n can be at most 255 because the length has one byte. With n
    // = 5 the text "ABC" gives 3, 'A', 'B', 'C', 0, 0; "ABCDEFG" is cut to 5, 'A' to 'E'.
    size_t len = std::min(s.size(), n);
    bytes_[off] = static_cast<uint8_t>(len);
    std::memcpy(&bytes_[off + 1], s.data(), len);
    // The padding makes the stored bytes depend on the text alone, not on what the field held
    // before.
    std::fill(bytes_.begin() + off + 1 + len, bytes_.begin() + off + 1 + n, 0);
  }
  // Four 32-bit numbers, 16 bytes in all, in the order that Rect reads them.
  void PutRect(size_t off, const StoredRect& r) {
    PutI32(off, r.AX);
    PutI32(off + 4, r.AY);
    PutI32(off + 8, r.BX);
    PutI32(off + 12, r.BY);
  }
  template <size_t N>
  void PutBytes(size_t off, const std::array<uint8_t, N>& a) {
    // The stored width is the length of the array type, so resizing such an array in a record also
    // changes how many bytes are stored.
    std::copy(a.begin(), a.end(), bytes_.begin() + off);
  }

  uint8_t U8(size_t off) const { return bytes_[off]; }
  uint32_t U32(size_t off) const { return LoadLE32(&bytes_[off]); }
  int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }
  // A length byte above the field's width is cut to the width.
  std::string Str(size_t off, size_t n) const {
    size_t len = std::min<size_t>(bytes_[off], n);
    return std::string(reinterpret_cast<const char*>(&bytes_[off + 1]), len);
  }
  StoredRect Rect(size_t off) const {
    return StoredRect{I32(off), I32(off + 4), I32(off + 8), I32(off + 12)};
  }
  template <size_t N>
  void GetBytes(size_t off, std::array<uint8_t, N>& a) const {
    std::copy(bytes_.begin() + off, bytes_.begin() + off + N, a.begin());
  }

  // Lays the stored bytes over the image: a short block changes only its start.
  void Overlay(std::span<const uint8_t> stored) {
    // Stored bytes beyond the image are ignored: of 120 bytes laid over an image of 100, the last
    // 20 are dropped.
    size_t n = std::min(stored.size(), bytes_.size());
    std::copy(stored.begin(), stored.begin() + n, bytes_.begin());
  }
  // Moves the bytes out instead of copying them, so this has to be the last use of the block.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Index 0 is the left panel and 1 the right. The two sort modes lie side by side, 4 bytes apart,
// while widths and columns have an offset for each side.
void PutOldPanels(Block& b, const OldPanelLayout& old) {
  b.PutI32(sf::kOldSortModes, old.SortMode[0]);
  b.PutI32(sf::kOldSortModes + 4, old.SortMode[1]);
  b.PutBytes(sf::kOldWidthsLeft, old.Widths[0]);
  b.PutBytes(sf::kOldWidthsRight, old.Widths[1]);
  b.PutStr(sf::kOldColumnsLeft, sf::kOldColumnsLen, old.Columns[0]);
  b.PutStr(sf::kOldColumnsRight, sf::kOldColumnsLen, old.Columns[1]);
}

// Has to mirror PutOldPanels offset for offset; a change to one needs the same change in the
// other.
void GetOldPanels(const Block& b, OldPanelLayout& old) {
  old.SortMode[0] = b.I32(sf::kOldSortModes);
  old.SortMode[1] = b.I32(sf::kOldSortModes + 4);
  b.GetBytes(sf::kOldWidthsLeft, old.Widths[0]);
  b.GetBytes(sf::kOldWidthsRight, old.Widths[1]);
  old.Columns[0] = b.Str(sf::kOldColumnsLeft, sf::kOldColumnsLen);
  old.Columns[1] = b.Str(sf::kOldColumnsRight, sf::kOldColumnsLen);
}

// Three bytes per colour in the order red, green, blue: entry 5 lies at kPalette + 15 to kPalette
// + 17.
void PutPalette(Block& b, const TextPalette& pal) {
  for (size_t i = 0; i < pal.size(); ++i) {
    b.PutU8(sf::kPalette + 3 * i, pal[i].Red);
    b.PutU8(sf::kPalette + 3 * i + 1, pal[i].Green);
    b.PutU8(sf::kPalette + 3 * i + 2, pal[i].Blue);
  }
}

void GetPalette(const Block& b, TextPalette& pal) {
  for (size_t i = 0; i < pal.size(); ++i) {
    pal[i] = RgbTriple{b.U8(sf::kPalette + 3 * i), b.U8(sf::kPalette + 3 * i + 1),
                       b.U8(sf::kPalette + 3 * i + 2)};
  }
}

// Each pair takes 8 bytes, the frequency before the length. Pair 2 therefore has its frequency at
// kSoundPairs + 16 and its length at kSoundPairs + 20.
void PutSound(Block& b, const SetupRecord& rec) {
  b.PutU32(sf::kSoundOptions, rec.SoundOptions);
  for (size_t i = 0; i < rec.SoundPairs.size(); ++i) {
    b.PutI32(sf::kSoundPairs + 8 * i, rec.SoundPairs[i].Frequency);
    b.PutI32(sf::kSoundPairs + 8 * i + 4, rec.SoundPairs[i].Length);
  }
}

void GetSound(const Block& b, SetupRecord& rec) {
  rec.SoundOptions = b.U32(sf::kSoundOptions);
  for (size_t i = 0; i < rec.SoundPairs.size(); ++i) {
    rec.SoundPairs[i] =
        TonePair{b.I32(sf::kSoundPairs + 8 * i), b.I32(sf::kSoundPairs + 8 * i + 4)};
  }
}

// Fields from the old panels to the archive commands.
void PutRecordHead(Block& b, const SetupRecord& rec) {
  // Fields are placed by absolute offset, so the order of these calls does not matter. What
  // matters is that each field has the same offset and width here and in GetRecordHead.
  PutOldPanels(b, rec.OldPanels);
  b.PutU8(sf::kNumberPanel, rec.NumberPanel);
  b.PutU8(sf::kPlaceCenter, rec.PlaceCenter);
  PutPalette(b, rec.Palette);
  b.PutU32(sf::kTosserCfgTime, rec.TosserCfgTime);
  // Reserved bytes are carried through unread, so saving a loaded record does not wipe them.
  b.PutBytes(sf::kReserved98, rec.Reserved98);
  // The mark is a single raw byte. The cast to unsigned, undone in GetRecordHead, lets a character
  // above 127 survive the trip.
  b.PutU8(sf::kNewMsgMark, static_cast<uint8_t>(rec.NewMsgMark));
  b.PutStr(sf::kWhoTo, sf::kWhoToLen, rec.WhoTo);
  b.PutStr(sf::kCarbonCopy, sf::kTextLen40, rec.CarbonCopy);
  b.PutU32(sf::kCarbonCopyFlags, rec.CarbonCopyFlags);
  b.PutStr(sf::kMsgBasePath, sf::kPathLen, rec.MsgBasePath);
  b.PutStr(sf::kArchiveWorkDir, sf::kPathLen, rec.ArchiveWorkDir);
  b.PutStr(sf::kArchivePack, sf::kPathLen, rec.ArchivePack);
  b.PutStr(sf::kArchiveUnpack, sf::kPathLen, rec.ArchiveUnpack);
  b.PutBytes(sf::kReserved507, rec.Reserved507);
}

// Replaces every field that PutRecordHead writes. Texts come back no longer than their stored
// width, whatever the length byte says.
void GetRecordHead(const Block& b, SetupRecord& rec) {
  GetOldPanels(b, rec.OldPanels);
  rec.NumberPanel = b.U8(sf::kNumberPanel);
  rec.PlaceCenter = b.U8(sf::kPlaceCenter);
  GetPalette(b, rec.Palette);
  rec.TosserCfgTime = b.U32(sf::kTosserCfgTime);
  b.GetBytes(sf::kReserved98, rec.Reserved98);
  rec.NewMsgMark = static_cast<char>(b.U8(sf::kNewMsgMark));
  rec.WhoTo = b.Str(sf::kWhoTo, sf::kWhoToLen);
  rec.CarbonCopy = b.Str(sf::kCarbonCopy, sf::kTextLen40);
  rec.CarbonCopyFlags = b.U32(sf::kCarbonCopyFlags);
  rec.MsgBasePath = b.Str(sf::kMsgBasePath, sf::kPathLen);
  rec.ArchiveWorkDir = b.Str(sf::kArchiveWorkDir, sf::kPathLen);
  rec.ArchivePack = b.Str(sf::kArchivePack, sf::kPathLen);
  rec.ArchiveUnpack = b.Str(sf::kArchiveUnpack, sf::kPathLen);
  b.GetBytes(sf::kReserved507, rec.Reserved507);
}

// Fields from the sound options to the date column of the message list.
void PutRecordMiddle(Block& b, const SetupRecord& rec) {
  // The sound options and tone pairs have their own helper because the pairs need computed
  // offsets; the fields after them have fixed ones.
  PutSound(b, rec);
  b.PutU32(sf::kDefaultEchoAttr, rec.DefaultEchoAttr);
  b.PutU32(sf::kDefaultNetAttr, rec.DefaultNetAttr);
  b.PutI32(sf::kSaverTimeout, rec.SaverTimeout);
  b.PutU8(sf::kSaverMode, rec.SaverMode);
  b.PutStr(sf::kNodePath, sf::kPathLen, rec.NodePath);
  b.PutStr(sf::kLineUnderHeder, sf::kTextLen40, rec.LineUnderHeder);
  b.PutU32(sf::kViewerOptions, rec.ViewerOptions);
  b.PutU8(sf::kKludgeViewMode, rec.KludgeViewMode);
  b.PutStr(sf::kInComeFlag, sf::kPathLen, rec.InComeFlag);
  b.PutStr(sf::kOutComeFlag, sf::kPathLen, rec.OutComeFlag);
  b.PutStr(sf::kCrossPostText, sf::kTextLen40, rec.CrossPostText);
  b.PutU8(sf::kMsgDateSize, rec.MsgDateSize);
  b.PutU8(sf::kShowMsgHead, rec.ShowMsgHead);
}

// The counterpart of PutRecordMiddle. Values are taken as stored, even those outside their usable
// range; ClampSetupRecord deals with these afterwards.
void GetRecordMiddle(const Block& b, SetupRecord& rec) {
  GetSound(b, rec);
  rec.DefaultEchoAttr = b.U32(sf::kDefaultEchoAttr);
  rec.DefaultNetAttr = b.U32(sf::kDefaultNetAttr);
  rec.SaverTimeout = b.I32(sf::kSaverTimeout);
  rec.SaverMode = b.U8(sf::kSaverMode);
  rec.NodePath = b.Str(sf::kNodePath, sf::kPathLen);
  rec.LineUnderHeder = b.Str(sf::kLineUnderHeder, sf::kTextLen40);
  rec.ViewerOptions = b.U32(sf::kViewerOptions);
  rec.KludgeViewMode = b.U8(sf::kKludgeViewMode);
  rec.InComeFlag = b.Str(sf::kInComeFlag, sf::kPathLen);
  rec.OutComeFlag = b.Str(sf::kOutComeFlag, sf::kPathLen);
  rec.CrossPostText = b.Str(sf::kCrossPostText, sf::kTextLen40);
  rec.MsgDateSize = b.U8(sf::kMsgDateSize);
  rec.ShowMsgHead = b.U8(sf::kShowMsgHead);
}

// Fields from the build number to the end of the record.
void PutRecordTail(Block& b, const SetupRecord& rec) {
  // The build number is an ordinary field of the record here: it is stored as given and does not
  // change how the other fields are laid out.
  b.PutI32(sf::kSetupBuild, rec.SetupBuild);
  b.PutRect(sf::kViewerPos, rec.ViewerPos);
  b.PutStr(sf::kViewerGate, sf::kViewerGateLen, rec.ViewerGate);
  b.PutRect(sf::kEditorPos, rec.EditorPos);
  b.PutRect(sf::kPanelPos, rec.PanelPos);
  b.PutRect(sf::kMsgsPos, rec.MsgsPos);
  b.PutI32(sf::kAutosaveMinutes, rec.AutosaveMinutes);
  b.PutU8(sf::kPersonalMsgMark, static_cast<uint8_t>(rec.PersonalMsgMark));
  b.PutStr(sf::kXlatPath, sf::kPathLen, rec.XlatPath);
  b.PutStr(sf::kXlatImport, sf::kCharsetLen, rec.XlatImport);
  b.PutStr(sf::kXlatExport, sf::kCharsetLen, rec.XlatExport);
  b.PutStr(sf::kXlatLocalSet, sf::kCharsetLen, rec.XlatLocalSet);
}

// Rectangles and numbers are not checked against the screen or any limit at this point.
void GetRecordTail(const Block& b, SetupRecord& rec) {
  rec.SetupBuild = b.I32(sf::kSetupBuild);
  rec.ViewerPos = b.Rect(sf::kViewerPos);
  rec.ViewerGate = b.Str(sf::kViewerGate, sf::kViewerGateLen);
  rec.EditorPos = b.Rect(sf::kEditorPos);
  rec.PanelPos = b.Rect(sf::kPanelPos);
  rec.MsgsPos = b.Rect(sf::kMsgsPos);
  rec.AutosaveMinutes = b.I32(sf::kAutosaveMinutes);
  rec.PersonalMsgMark = static_cast<char>(b.U8(sf::kPersonalMsgMark));
  rec.XlatPath = b.Str(sf::kXlatPath, sf::kPathLen);
  rec.XlatImport = b.Str(sf::kXlatImport, sf::kCharsetLen);
  rec.XlatExport = b.Str(sf::kXlatExport, sf::kCharsetLen);
  rec.XlatLocalSet = b.Str(sf::kXlatLocalSet, sf::kCharsetLen);
}

// Serves both directions: EncodeSetupRecord takes its bytes as the result, and DecodeSetupRecord
// uses it as the base under the stored bytes. A new field must be added to both the Put and the
// Get function of its part, or decoding would lose it.
Block RecordImage(const SetupRecord& rec) {
  Block b(sf::kRecordSize);
  PutRecordHead(b, rec);
  PutRecordMiddle(b, rec);
  PutRecordTail(b, rec);
  return b;
}

// The image of one panel, used for encoding and as the base for decoding, like RecordImage.
Block PanelImage(const PanelSetup& p) {
  Block b(sf::kPanelSetupSize);
  b.PutI32(sf::kPanelSortMode, p.SortMode);
  b.PutStr(sf::kPanelColumns, sf::kPanelColumnsLen, p.Columns);
  b.PutStr(sf::kPanelGroups, sf::kPanelGroupsLen, p.Groups);
  b.PutBytes(sf::kPanelWidths, p.Widths);
  return b;
}

Block QuickAreasImage(const QuickAreaTags& tags) {
  Block b(sf::kQuickAreasSize);
  for (size_t i = 0; i < tags.size(); ++i) {
    // Each tag takes kQuickAreaLen + 1 bytes, the extra one for its length, so the third tag
    // starts at 2 * (kQuickAreaLen + 1). DecodeQuickAreas has to use the same step.
    b.PutStr(i * (sf::kQuickAreaLen + 1), sf::kQuickAreaLen, tags[i]);
  }
  return b;
}

Block InterfaceImage(const InterfaceSetup& s) {
  Block b(sf::kInterfaceSetupSize);
  b.PutU32(sf::kIfMsgOptions, s.MsgOptions);
  // A string of width 1: a length byte and one character. A longer mark is cut to its first
  // character, and an empty one has length 0.
  b.PutStr(sf::kIfMsgMark, 1, s.MsgMark);
  b.PutU32(sf::kIfInterface, s.Interface);
  b.PutU32(sf::kIfConfirmation, s.Confirmation);
  return b;
}

Block EditorImage(const EditorSetup& e) {
  Block b(sf::kEditorSetupSize);
  b.PutBytes(sf::kEdParagraph, e.Paragraph);
  b.PutU8(sf::kEdMinesBestTime, e.MinesBestTime);
  b.PutU8(sf::kEdUnused, e.Unused);
  b.PutU8(sf::kEdHighlightCursorLine, e.HighlightCursorLine);
  b.PutU8(sf::kEdHighlightCursorColumn, e.HighlightCursorColumn);
  // Signed in memory but stored as a plain byte: -1 becomes 255 here, and DecodeEditorSetup casts
  // it back to -1.
  b.PutU8(sf::kEdShowHeader, static_cast<uint8_t>(e.ShowHeader));
  b.PutU32(sf::kEdEditOptions, e.EditOptions);
  b.PutStr(sf::kEdImportBegin, sf::kPathLen, e.ImportBegin);
  b.PutStr(sf::kEdImportEnd, sf::kPathLen, e.ImportEnd);
  b.PutStr(sf::kEdTabSize, sf::kTabSizeLen, e.TabSize);
  return b;
}

}  // namespace

// Sixteen colours with levels from 0 to 63, the range that ClampSetupRecord enforces. The table is
// built on the first call and lives until the program ends, so the reference can be kept.
const TextPalette& StandardTextPalette() {
  static const TextPalette kPalette{{{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}}};
  return kPalette;
}

const std::string& DefaultAppPalette() {
  // The size is passed explicitly because the data contains zero bytes; without it the string
  // would end at the first one.
  static const std::string kPalette(
      "\x71\x70\x78\x74\x20\x28\x24\x0E\x70\x78\x74\x20\x28\x24\x7E\x3F\x7F\x7A\x02\x13"
      "\x7F\x3E\x21\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7F\x7F\x7A\x13\x13\x70\x70\x7F\x7E"
      "\x8F\x8B\x9F\x78\x8E\x70\x78\x7F\x7E\x0F\x9F\x0E\x9F\x79\x31\x31\x30\x0F\x3F\x31"
      "\x8F\x9E\x8E\x30\x38\x3E\x0F\x07\x0E\x87\x8F\x8F\x8B\x8F\xF0\x87\x7F\x07\x0F\x87"
      "\x8F\x8B\x8F\xF0\x87\x8F\x8E\x30\x3E\x1E\x1D\x1E\x4F\x7F\x1B\x1B\x30\x1E\x3E\x0F"
      "\x0E\x0F\x0B\x08\x1F\x9F\x1A\x08\x3F\xF3\x3B\x87\x8F\x8B\x8F\xF0\x87\x70\x8B\x8E"
      "\x8C\x8F\x8E\xAC\x21\x8E\x00\x2D\x31\x59\x3D\xAC\x21\x42\x3F\xF5\x02\xE5\x37\x3F"
      "\x3A\x13\x13\x30\x3E\x1E\x2C\x50\x3F\x36\x8A\x82\x8E\x8C\x89\x83\x89\x8A\x8B\x8C"
      "\x8D\x8E\x8F\x3F\x8E\xAB\x21\x6A\x3F\x00\x00\x14\x31\x6A\x83\x82\x8D\x9E\x8E\x8C"
      "\x89\x07\x31\x59\x3D\x8F\x8F\x8E\x3F\x82\x02\xE4\x8B\x84\x3F\xE9\x3B\xAB\x21\x7E",
      sf::kAppPaletteSize);
  return kPalette;
}

// The result has kRecordSize bytes whatever the texts hold, as each is cut or padded to its field.
std::vector<uint8_t> EncodeSetupRecord(const SetupRecord& rec) { return RecordImage(rec).Take(); }

// The record passed in supplies the defaults. Its own image is made first and the stored bytes are
// laid over it, so fields beyond the end of a short block keep the values they had. With an empty
// block they all do, apart from texts longer than their field, which are cut.
void DecodeSetupRecord(std::span<const uint8_t> stored, SetupRecord& rec) {
  Block b = RecordImage(rec);
  // The overlay works on bytes, not fields: a block that ends two bytes into a 32-bit number
  // replaces only the low half of that number.
  b.Overlay(stored);
  GetRecordHead(b, rec);
  GetRecordMiddle(b, rec);
  GetRecordTail(b, rec);
}

std::vector<uint8_t> EncodePanelSetup(const PanelSetup& panel) { return PanelImage(panel).Take(); }

// Fill the panel with its defaults before the call, as a short block leaves the later fields
// unchanged.
void DecodePanelSetup(std::span<const uint8_t> stored, PanelSetup& panel) {
  Block b = PanelImage(panel);
  b.Overlay(stored);
  panel.SortMode = b.I32(sf::kPanelSortMode);
  panel.Columns = b.Str(sf::kPanelColumns, sf::kPanelColumnsLen);
  panel.Groups = b.Str(sf::kPanelGroups, sf::kPanelGroupsLen);
  b.GetBytes(sf::kPanelWidths, panel.Widths);
}

std::vector<uint8_t> EncodeQuickAreas(const QuickAreaTags& tags) {
  return QuickAreasImage(tags).Take();
}

// Tags that the stored bytes do not reach keep their present text, so the array must be in a
// defined state on entry.
void DecodeQuickAreas(std::span<const uint8_t> stored, QuickAreaTags& tags) {
  Block b = QuickAreasImage(tags);
  b.Overlay(stored);
  for (size_t i = 0; i < tags.size(); ++i) {
    tags[i] = b.Str(i * (sf::kQuickAreaLen + 1), sf::kQuickAreaLen);
  }
}

std::vector<uint8_t> EncodeInterfaceSetup(const InterfaceSetup& block) {
  return InterfaceImage(block).Take();
}

// Follows the same scheme as the other decoders: present values first, stored bytes over them,
// then every field read back.
void DecodeInterfaceSetup(std::span<const uint8_t> stored, InterfaceSetup& block) {
  Block b = InterfaceImage(block);
  b.Overlay(stored);
  block.MsgOptions = b.U32(sf::kIfMsgOptions);
  block.MsgMark = b.Str(sf::kIfMsgMark, 1);
  block.Interface = b.U32(sf::kIfInterface);
  block.Confirmation = b.U32(sf::kIfConfirmation);
}

std::vector<uint8_t> EncodeEditorSetup(const EditorSetup& block) {
  return EditorImage(block).Take();
}

// Only unpacks the block. Paragraph, MinesBestTime and TabSize can still be out of range
// afterwards and need ClampEditorSetup.
void DecodeEditorSetup(std::span<const uint8_t> stored, EditorSetup& block) {
  Block b = EditorImage(block);
  b.Overlay(stored);
  b.GetBytes(sf::kEdParagraph, block.Paragraph);
  block.MinesBestTime = b.U8(sf::kEdMinesBestTime);
  block.Unused = b.U8(sf::kEdUnused);
  block.HighlightCursorLine = b.U8(sf::kEdHighlightCursorLine);
  block.HighlightCursorColumn = b.U8(sf::kEdHighlightCursorColumn);
  // Without the step through int8_t a stored 255 would arrive as 255 instead of -1.
  block.ShowHeader = static_cast<int8_t>(b.U8(sf::kEdShowHeader));
  block.EditOptions = b.U32(sf::kEdEditOptions);
  block.ImportBegin = b.Str(sf::kEdImportBegin, sf::kPathLen);
  block.ImportEnd = b.Str(sf::kEdImportEnd, sf::kPathLen);
  block.TabSize = b.Str(sf::kEdTabSize, sf::kTabSizeLen);
}

// The side is 0 or 1, as in PutOldPanels. Groups is not touched and keeps its value, because
// nothing is copied to it from the old layout. The widths array of the panel must be at least as
// long as the old one; entries past the old length stay as they are.
void ConvertOldPanel(const OldPanelLayout& old, int side, PanelSetup& panel) {
  panel.SortMode = old.SortMode[side];
  std::copy(old.Widths[side].begin(), old.Widths[side].end(), panel.Widths.begin());
  panel.Columns = old.Columns[side];
}

// Taken by value, since the text is edited and returned while the caller's copy stays as it is.
std::string RepairAppPalette(std::string stored) {
  const std::string& def = DefaultAppPalette();
  // A short palette is completed from the same position in the default: 150 stored bytes are kept,
  // and the default's bytes from index 150 on follow. An empty one becomes the whole default. This
  // has to come before the loop, which writes at fixed positions that a short text might not have.
  if (stored.size() < def.size()) stored += def.substr(stored.size());
  // The positions count from 1 and both ends belong to the range, hence i - 1 for the index. These
  // entries take the default even when the stored palette had its own.
  for (size_t i = sf::kForcedPaletteFirst; i <= sf::kForcedPaletteLast; ++i) {
    stored[i - 1] = def[i - 1];
  }
  stored[sf::kForcedPaletteSingle - 1] = def[sf::kForcedPaletteSingle - 1];
  return stored;
}

// The size is kept as text, so it is turned into a number on each call. "0" gives 1 and "250"
// gives 99; the text itself is not changed.
int TabSizeValue(const EditorSetup& editor) {
  return static_cast<int>(std::clamp(StrToInt(editor.TabSize), 1, 99));
}

// Works in place, and only on the fields named below. Running it twice gives the same result as
// running it once.
void ClampSetupRecord(SetupRecord& rec) {
  rec.NumberPanel = std::min<uint8_t>(rec.NumberPanel, 1);
  rec.PlaceCenter = std::min<uint8_t>(rec.PlaceCenter, 80);
  for (RgbTriple& c : rec.Palette) {
    // Each part is limited on its own, so {70, 10, 64} becomes {63, 10, 63}.
    c = RgbTriple{std::min<uint8_t>(c.Red, 63), std::min<uint8_t>(c.Green, 63),
                  std::min<uint8_t>(c.Blue, 63)};
  }
  // An unknown mode falls back to 0 instead of the nearest valid one: 7 becomes 0, not 2.
  if (rec.KludgeViewMode > 2) rec.KludgeViewMode = 0;
  rec.MsgDateSize = std::min<uint8_t>(rec.MsgDateSize, 9);
  // Only negative values change; there is no upper limit here, unlike for AutosaveMinutes below.
  rec.SaverTimeout = std::max(rec.SaverTimeout, 0);
  rec.AutosaveMinutes = std::clamp(rec.AutosaveMinutes, 0, 99);
}

void ClampPanelSetup(PanelSetup& panel) {
  // The modes run from 1 to 6, so 0 is invalid too and becomes 1, the same as anything above 6.
  if (panel.SortMode < 1 || panel.SortMode > 6) panel.SortMode = 1;
  // A width of 0 is raised to 2 and one of 200 lowered to 80.
  for (uint8_t& w : panel.Widths) w = std::clamp<uint8_t>(w, 2, 80);
}

void ClampEditorSetup(EditorSetup& editor) {
  // Zero counts as no value here and becomes 99; other values are left alone.
  if (editor.MinesBestTime == 0) editor.MinesBestTime = 99;
  auto& p = editor.Paragraph;
  // The middle value has to be settled first, as the other two are compared with it. Were it still
  // 0, any nonzero neighbour would be reset. With {70, 65, 3} only the first is too large, which
  // gives {0, 65, 3}.
  if (p[1] == 0) p[1] = EditorSetup{}.Paragraph[1];
  if (p[0] > p[1]) p[0] = 0;
  if (p[2] > p[1]) p[2] = 0;
  int tab = TabSizeValue(editor);
  // The text is rewritten only when its number was out of range: "120" becomes "99", while a valid
  // entry stays exactly as it was typed.
  if (StrToInt(editor.TabSize) != tab) editor.TabSize = std::to_string(tab);
}

}  // namespace velmora
