// Field access, merging and encoding of the Hudson records (see hudson_format.h).
#include "msgbase/hudson/hudson_format.h"

#include <algorithm>
#include <cstring>

#include "tv/base/byteorder.h"

namespace velmora {

namespace {

// The fields a header write-back may change, as (offset, width); MsgNum and Board name
// the message and are never taken from our copy. The two attribute bytes are merged bit
// by bit instead.
struct HeaderField {
  // For a string field this is the place of its length byte.
  size_t offset;
  // For a string field the length byte is counted too: WhoTo is 1 + 35 = 36 bytes.
  size_t width;
};
// A string is compared and copied whole, so the length of one version never meets the characters
// of another.
constexpr HeaderField kMergedFields[] = {
    {kHudsonHdrPrevReply, 2},  {kHudsonHdrNextReply, 2}, {kHudsonHdrTimesRead, 2},
    {kHudsonHdrStartBlock, 2}, {kHudsonHdrNumBlocks, 2}, {kHudsonHdrDestNet, 2},
    {kHudsonHdrDestNode, 2},   {kHudsonHdrOrigNet, 2},   {kHudsonHdrOrigNode, 2},
    {kHudsonHdrDestZone, 1},   {kHudsonHdrOrigZone, 1},  {kHudsonHdrCost, 2},
    {kHudsonHdrPostTime, 1 + kHudsonTimeWidth},          {kHudsonHdrPostDate, 1 + kHudsonDateWidth},
    {kHudsonHdrWhoTo, 1 + kHudsonNameWidth},             {kHudsonHdrWhoFrom, 1 + kHudsonNameWidth},
    {kHudsonHdrSubject, 1 + kHudsonSubjectWidth},
};
constexpr size_t kAttrOffsets[] = {kHudsonHdrMsgAttr, kHudsonHdrNetAttr};

// Pads on the left with '0' to `width` (a longer text is cut to its first `width`
// characters).
std::string ZeroPadded(std::string_view s, size_t width) {
  // The result has exactly `width` characters, which lets the date and time functions set their
  // separators by position. An empty text becomes all zeros.
  std::string out(s.substr(0, std::min(s.size(), width)));
  out.insert(0, width - out.size(), '0');
  return out;
}

}  // namespace

// A length byte of 200 in a field of width 35 gives 35 characters, so a damaged length does not
// read into the next field.
std::string HudsonString(const uint8_t* field, size_t width) {
  const size_t len = std::min<size_t>(field[0], width);
  return std::string(reinterpret_cast<const char*>(field + 1), len);
}

// Writes exactly width + 1 bytes, so the field must have that room and no characters of an
// earlier, longer text remain.
void SetHudsonString(uint8_t* field, size_t width, std::string_view text, char fill) {
  const size_t len = std::min(text.size(), width);
  field[0] = static_cast<uint8_t>(len);
  std::memcpy(field + 1, text.data(), len);
  std::memset(field + 1 + len, fill, width - len);
}

HudsonInfo HudsonInfo::Fresh() {
  HudsonInfo info;
  info.SetWord(kHudsonInfoLowMsg, 1);
  return info;
}

// The offset is not tested; it must leave room for two bytes within the record.
uint16_t HudsonInfo::Word(size_t off) const { return LoadLE16(&bytes[off]); }
void HudsonInfo::SetWord(size_t off, uint16_t v) { StoreLE16(&bytes[off], v); }

uint16_t HudsonInfo::OnBoard(int board) const {
  if (board < kHudsonMinBoard || board > kHudsonMaxBoard) return 0;
  // Board 1 is at offset 6 and board 200 at 404, the last word of the 406 bytes.
  return Word(kHudsonInfoOnBoard + 2 * static_cast<size_t>(board - 1));
}

// The sum is made in 32 bits so that the clamp sees it before it could wrap: 0 with a delta of -1
// stays 0 and does not become 65535. TotalMsgs moves before the board is tested, so it changes for
// a board outside the range as well.
void HudsonInfo::CountIn(int board, int delta) {
  auto move = [delta](uint16_t v) {
    const int32_t n = std::clamp<int32_t>(int32_t{v} + delta, 0, kHudsonMaxCounter);
    return static_cast<uint16_t>(n);
  };
  SetWord(kHudsonInfoTotalMsgs, move(TotalMsgs()));
  if (board < kHudsonMinBoard || board > kHudsonMaxBoard) return;
  const size_t off = kHudsonInfoOnBoard + 2 * static_cast<size_t>(board - 1);
  SetWord(off, move(Word(off)));
}

uint16_t HudsonHeader::Word(size_t off) const { return LoadLE16(&bytes[off]); }
void HudsonHeader::SetWord(size_t off, uint16_t v) { StoreLE16(&bytes[off], v); }

// Deleted is tested first, so a message that is both received and deleted is listed as deleted.
std::string HudsonHeader::RecipientEntry() const {
  if (Deleted()) return std::string(kHudsonToDeleted);
  if (Received()) return std::string(kHudsonToReceived);
  return WhoTo();
}

// The raw field is copied, not encoded from WhoTo(), because the string drops the fill after the
// name, and encoding it again would put zeros there. Only the length byte is corrected, when it
// exceeds 35.
std::array<uint8_t, kHudsonToIdxSize> HudsonHeader::RecipientBytes() const {
  if (Deleted() || Received()) return EncodeHudsonToIdx(RecipientEntry());
  std::array<uint8_t, kHudsonToIdxSize> b{};
  std::copy_n(&bytes[kHudsonHdrWhoTo], kHudsonToIdxSize, b.begin());
  b[0] = static_cast<uint8_t>(std::min<size_t>(b[0], kHudsonNameWidth));
  return b;
}

// A three-way merge that starts from the stored bytes, so what another program changed survives
// unless we changed the same field. If TimesRead was read as 5 and is now 7 in the file, ours at 5
// leaves 7, while ours at 6 writes 6.
HudsonHeader MergeHudsonHeader(const HudsonHeader& read, const HudsonHeader& ours,
                               const HudsonHeader& stored) {
  HudsonHeader out = stored;
  for (const HeaderField& f : kMergedFields) {
    const auto* r = &read.bytes[f.offset];
    const auto* o = &ours.bytes[f.offset];
    if (std::memcmp(r, o, f.width) != 0) std::memcpy(&out.bytes[f.offset], o, f.width);
  }
  for (size_t off : kAttrOffsets) {
    // Only the bits we switched are applied. Read 40h, ours 50h, stored 41h: the set bit is 10h,
    // none is cleared, and the result 51h keeps both our received mark and the other program's
    // deleted mark.
    const uint8_t set = ours.bytes[off] & ~read.bytes[off];
    const uint8_t cleared = read.bytes[off] & ~ours.bytes[off];
    out.bytes[off] = static_cast<uint8_t>((stored.bytes[off] | set) & ~cleared);
  }
  return out;
}

HudsonIdxRecord ParseHudsonIdx(const uint8_t* p) {
  return {LoadLE16(p + kHudsonIdxMsgNum), p[kHudsonIdxBoard]};
}

std::array<uint8_t, kHudsonIdxSize> EncodeHudsonIdx(const HudsonIdxRecord& r) {
  std::array<uint8_t, kHudsonIdxSize> b{};
  StoreLE16(&b[kHudsonIdxMsgNum], r.msg_num);
  b[kHudsonIdxBoard] = r.board;
  return b;
}

// A deleted header keeps its own number in msghdr.bbs; only the index record shows the mark, still
// with the board.
HudsonIdxRecord IdxRecordOf(const HudsonHeader& h) {
  return {h.Deleted() ? kHudsonDeletedNum : h.MsgNum(), h.Board()};
}

std::array<uint8_t, kHudsonToIdxSize> EncodeHudsonToIdx(std::string_view name) {
  std::array<uint8_t, kHudsonToIdxSize> b{};
  SetHudsonString(b.data(), kHudsonNameWidth, name);
  return b;
}

std::vector<uint8_t> EncodeHudsonText(std::string_view text) {
  // 255 characters give 509 / 255 = 1 block, 256 give 510 / 255 = 2, the second holding one
  // character. The limit of kHudsonMaxBlocks is not tested here.
  const size_t blocks = std::max<size_t>(1, (text.size() + kHudsonBlockChars - 1) /
                                                kHudsonBlockChars);
  std::vector<uint8_t> out(blocks * kHudsonBlockSize, 0);
  for (size_t b = 0; b < blocks; ++b) {
    const std::string_view part = text.substr(std::min(text.size(), b * kHudsonBlockChars),
                                              kHudsonBlockChars);
    uint8_t* block = &out[b * kHudsonBlockSize];
    // A part has at most 255 characters, so its length fits the byte.
    block[0] = static_cast<uint8_t>(part.size());
    std::memcpy(block + 1, part.data(), part.size());
  }
  return out;
}

void DecodeHudsonText(std::span<const uint8_t> blocks, std::string* text) {
  text->clear();
  for (size_t at = 0; at < blocks.size(); at += kHudsonBlockSize) {
    // One byte of what is there is the length byte. A last block cut to 10 bytes has 9 characters
    // at most, even if its length byte says 200.
    const size_t present = std::min(kHudsonBlockSize, blocks.size() - at) - 1;
    const size_t len = std::min<size_t>(blocks[at], present);
    text->append(reinterpret_cast<const char*>(&blocks[at + 1]), len);
  }
}

// The separators overwrite what the padding put there: "1-2-99" becomes "001-2-99", then
// "00--2-99".
std::string HudsonDateText(std::string_view s) {
  std::string out = ZeroPadded(s, kHudsonDateWidth);
  out[2] = '-';
  out[5] = '-';
  return out;
}

// "9:05" is padded to "09:05", where the colon is already in place.
std::string HudsonTimeText(std::string_view s) {
  std::string out = ZeroPadded(s, kHudsonTimeWidth);
  out[2] = ':';
  return out;
}

}  // namespace velmora
