// Reading fastecho.cfg (layout in fastecho_format.h). Every count, record size and block
// length is checked against the file before it is used: a damaged file is an error,
// never a read past its end or an allocation its counts ask for.
#include <algorithm>

#include "tv/base/byteorder.h"
#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "platform/paths.h"
#include "setup/fastecho_format.h"
#include "setup/tosser_import.h"

namespace velmora {
namespace {

namespace fe = fastecho_format;

// A text field: its bytes up to the first NUL, trailing blanks removed.
std::string TextField(std::span<const uint8_t> bytes, size_t offset, size_t len) {
  // subspan does not check its arguments, so the caller has to make sure that offset + len lies
  // within `bytes`. `len` also bounds the read when the field has no NUL.
  ByteReader r(bytes.subspan(offset, len));
  return TrimRightBlanks(r.CString(len));
}

char GroupLetter(uint8_t group) {
  // Numbers below kFirstDigitGroup count up from 'A' (0 is 'A', 2 is 'C'); from there on they
  // count up from '1'.
  if (group < fe::kFirstDigitGroup) return static_cast<char>('A' + group);
  return static_cast<char>('1' + (group - fe::kFirstDigitGroup));
}

// The counts and sizes that locate everything behind the fixed header. They are taken as the file
// gives them; each reader compares them with the bytes present before using them.
struct Header {
  uint16_t nodes = 0;
  uint16_t areas = 0;
  uint8_t addresses = 0;
  uint8_t groupNames = 0;
  uint16_t nodeSize = 0;
  uint32_t extensionSize = 0;
};

// Reads at fixed offsets without checking, so ParseFastEchoCfg has to test the length first. It
// also sets MsgBasePath, which ReadArea later uses as the path of Hudson areas.
Header ReadHeader(std::span<const uint8_t> b, TosserConfig& cfg) {
  Header h;
  h.nodes = LoadLE16(&b[fe::kNodeCount]);
  h.areas = LoadLE16(&b[fe::kAreaCount]);
  h.addresses = b[fe::kAddressCount];
  h.groupNames = b[fe::kGroupNameCount];
  h.nodeSize = LoadLE16(&b[fe::kNodeRecordSize]);
  h.extensionSize = LoadLE32(&b[fe::kExtensionSize]);
  cfg.NetmailDir = NativePath(TextField(b, fe::kNetmailDir, fe::kPathLen));
  cfg.MsgBasePath = NativePath(TextField(b, fe::kMsgBaseDir, fe::kPathLen));
  cfg.Sysop = TextField(b, fe::kSysop, fe::kSysopLen);
  return h;
}

// Block 7: the own addresses in record order; recordToList maps a record's index (the
// areas count in records) to its place in the list, -1 for an empty record.
bool ReadAddressBlock(std::span<const uint8_t> data, const Header& h, TosserConfig& cfg,
                      std::vector<int>& recordToList, std::string& error) {
  // The count comes from the header and the length from the block, so the two can disagree. Bytes
  // beyond the counted records are ignored.
  if (size_t{h.addresses} * fe::kAddressRecordSize > data.size()) {
    error = "the address block is shorter than its records";
    return false;
  }
  // Starting afresh makes a repeated address block replace the earlier one instead of adding to
  // it.
  cfg.Addresses.clear();
  recordToList.assign(h.addresses, -1);
  for (size_t i = 0; i < h.addresses; ++i) {
    ByteReader r(data.subspan(i * fe::kAddressRecordSize, kFidoAddrSize));
    const FidoAddr a = ReadFidoAddr(r);
    if (a.zone == 0 && a.net == 0 && a.node == 0) continue;
    // Taken before the push, so it is the new address's own place. With records 0 and 2 filled and
    // 1 empty, the map becomes 0, -1, 1.
    recordToList[i] = static_cast<int>(cfg.Addresses.size());
    cfg.Addresses.push_back(AddrToStr(a));
  }
  cfg.AddressesGiven = true;
  return true;
}

bool ReadGroupNameBlock(std::span<const uint8_t> data, const Header& h, TosserConfig& cfg,
                        std::string& error) {
  if (size_t{h.groupNames} * fe::kGroupNameLen > data.size()) {
    error = "the group name block is shorter than its names";
    return false;
  }
  cfg.GroupNames.clear();
  for (size_t i = 0; i < h.groupNames; ++i) {
    // Empty names are kept, so that a name's place in the list remains its number in the block.
    cfg.GroupNames.push_back(TextField(data, i * fe::kGroupNameLen, fe::kGroupNameLen));
  }
  cfg.GroupNamesGiven = true;
  return true;
}

// Walks the extension blocks; `pos` ends after them.
bool ReadBlocks(std::span<const uint8_t> b, const Header& h, TosserConfig& cfg,
                std::vector<int>& recordToList, size_t& pos, std::string& error) {
  // The subtraction cannot wrap, as the file is known to hold the header; adding the 32-bit size
  // to an offset first could overflow where size_t is 32 bits.
  if (h.extensionSize > b.size() - fe::kHeaderSize) {
    error = "the extension blocks run past the end of the file";
    return false;
  }
  const size_t end = fe::kHeaderSize + h.extensionSize;
  for (pos = fe::kHeaderSize; pos < end;) {
    if (end - pos < fe::kBlockHeaderSize) {
      error = "an extension block is cut short";
      return false;
    }
    const uint16_t type = LoadLE16(&b[pos]);
    const uint32_t len = LoadLE32(&b[pos + 2]);
    // Compared with what is left after the block's own header, which the test above has shown to
    // be there, so the subtraction stays at zero or more.
    if (len > end - pos - fe::kBlockHeaderSize) {
      error = "an extension block is longer than the blocks";
      return false;
    }
    std::span<const uint8_t> data = b.subspan(pos + fe::kBlockHeaderSize, len);
    if (type == fe::kBlockAddresses && !ReadAddressBlock(data, h, cfg, recordToList, error)) {
      return false;
    }
    if (type == fe::kBlockGroupNames && !ReadGroupNameBlock(data, h, cfg, error)) return false;
    // Blocks of other types are passed over by their length. Each step is at least a block header
    // long, so even blocks of length 0 bring the loop to its end.
    pos += fe::kBlockHeaderSize + len;
  }
  return true;
}

// One area record; false when it describes no area to list.
bool ReadArea(std::span<const uint8_t> rec, const TosserConfig& cfg,
              const std::vector<int>& recordToList, TosserArea& area) {
  // Two values in one word: the high byte is the group, the low seven bits the address record.
  // 0x0203 means group 2, address record 3.
  const uint16_t akaGroup = LoadLE16(&rec[fe::kAreaAkaGroup]);
  const uint16_t typeKind = LoadLE16(&rec[fe::kAreaTypeKind]);
  // The low four bits are the base type, the next four the kind: 0x0031 gives type 1 and kind 3.
  const uint8_t type = typeKind & 0x0F;
  // Set before any return, since ReadAreas names a skipped area by its tag.
  area.Tag = TextField(rec, fe::kAreaTag, fe::kAreaTagLen);
  if (type == fe::kTypePassThrough || area.Tag.empty()) return false;
  if (type == fe::kTypeHudson) {
    const uint16_t board = LoadLE16(&rec[fe::kAreaBoard]);
    if (board == 0 || board > fe::kMaxHudsonBoard) return false;
    area.BaseType = static_cast<uint8_t>(kBaseHudson + board);
    area.Path = cfg.MsgBasePath.value_or("");
  } else {
    area.BaseType = type;
    area.Path = NativePath(TextField(rec, fe::kAreaPath, fe::kAreaPathLen));
  }
  area.Description = TextField(rec, fe::kAreaDescription, fe::kAreaDescriptionLen);
  if (area.Description.empty()) area.Description = area.Tag;
  area.Group = GroupLetter(static_cast<uint8_t>(akaGroup >> 8));
  area.Kind = static_cast<uint8_t>((typeKind >> 4) & 0x0F);
  // An index into the address records; a record that is empty or missing means the
  // main address.
  const size_t record = akaGroup & 0x7F;
  int index = static_cast<int>(record);
  // With the map 0, -1, 1, record 2 gives 1, while record 1 (empty) and record 7 (missing) give
  // -1, which the next line turns into 0. Without an address block the record number is used as it
  // stands.
  if (cfg.AddressesGiven) index = record < recordToList.size() ? recordToList[record] : -1;
  area.AkaIndex = static_cast<uint8_t>(std::max(index, 0));
  return true;
}

bool ReadAreas(std::span<const uint8_t> b, const Header& h, size_t pos, TosserConfig& cfg,
               const std::vector<int>& recordToList, std::string& error) {
  // The node records are only stepped over, but their total size has to be right, as the area
  // records begin directly behind them.
  const size_t nodeBytes = size_t{h.nodes} * h.nodeSize;
  if (nodeBytes > b.size() - pos) {
    error = "the node records run past the end of the file";
    return false;
  }
  pos += nodeBytes;
  if (size_t{h.areas} * fe::kAreaRecordSize > b.size() - pos) {
    error = "the area records run past the end of the file";
    return false;
  }
  for (size_t i = 0; i < h.areas; ++i, pos += fe::kAreaRecordSize) {
    TosserArea area;
    if (ReadArea(b.subspan(pos, fe::kAreaRecordSize), cfg, recordToList, area)) {
      cfg.Areas.push_back(std::move(area));
    } else if (!area.Tag.empty() && (LoadLE16(&b[pos + fe::kAreaTypeKind]) & 0x0F) == fe::kTypeHudson) {
      // A tagged Hudson area can only have been refused for its board number, so the note gives
      // that reason. Pass-through areas and records without a tag are dropped without a note.
      cfg.Notes.push_back("area " + area.Tag + " skipped: its Hudson board is not 1 to 200");
    }
  }
  return true;
}

}  // namespace

// The parts are read in file order, because each needs the one before: the header gives the
// counts, the block walk fills the address map and leaves `pos` at the node records, and the areas
// use both. The first failure stops the reading with `error` set; `cfg` then keeps whatever was
// read up to that point.
bool ParseFastEchoCfg(std::span<const uint8_t> bytes, TosserConfig& cfg, std::string& error) {
  cfg.Format = TosserFormat::kFastEcho;
  if (bytes.size() < fe::kHeaderSize) {
    error = "shorter than its header";
    return false;
  }
  const Header h = ReadHeader(bytes, cfg);
  std::vector<int> recordToList;
  size_t pos = 0;
  return ReadBlocks(bytes, h, cfg, recordToList, pos, error) &&
         ReadAreas(bytes, h, pos, cfg, recordToList, error);
}

}  // namespace velmora
