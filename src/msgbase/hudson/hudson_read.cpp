// HudsonBase: moving over the board's messages in number order, reading headers and
// texts, the addresses of netmail, and the personal count and scan.
#include <algorithm>

#include "tv/base/cp866.h"
#include "core/crc32.h"
#include "core/strutil.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"

namespace velmora {

namespace {

constexpr uint32_t kToIdxBlockRecords = 1820;  // about 64 KB of msgtoidx.bbs
constexpr char kCr = '\r';

bool IsAddressKludge(std::string_view line) {
  for (std::string_view tag : {"\x01INTL", "\x01" "FMPT", "\x01TOPT"}) {
    if (line.substr(0, tag.size()) == tag) return true;
  }
  return false;
}

}  // namespace

// Moves. A seek from a number first takes in what other programs changed; a step goes
// on from the place in the board's list, or from the number when that place is gone.
void HudsonBase::LandAt(size_t pos) {
  pos_ = pos;
  found_ = true;
  cur_num_ = index_.NumAt(pos);
  hdr_rec_ = index_.RecAt(pos);
}

void HudsonBase::LandNowhere(int32_t n) {
  found_ = false;
  pos_ = HudsonIndex::kNone;
  cur_num_ = std::clamp<int32_t>(n, 0, kHudsonDeletedNum);
}

void HudsonBase::SeekFirstFrom(int32_t n) {
  if (opened_ && lock_count_ == 0) {
    if (int rc = RefreshIndex()) last_error_ = rc;
  }
  const size_t pos = index_.FirstFrom(std::max(n, 1));
  if (pos < index_.count()) LandAt(pos); else LandNowhere(n);
}

void HudsonBase::SeekLastUpTo(int32_t n) {
  if (opened_ && lock_count_ == 0) {
    if (int rc = RefreshIndex()) last_error_ = rc;
  }
  const size_t above = index_.FirstFrom(std::clamp<int32_t>(n, 0, kHudsonDeletedNum) + 1);
  if (above > 0) LandAt(above - 1); else LandNowhere(0);
}

void HudsonBase::StepNext() {
  const bool placed = found_ && pos_ < index_.count() && index_.RecAt(pos_) == hdr_rec_;
  size_t pos = placed ? pos_ + 1 : index_.FirstFrom(cur_num_ + 1);
  if (pos >= index_.count() && opened_ && lock_count_ == 0) {
    // The end of the board: go on into messages that arrived meanwhile.
    if (int rc = RefreshIndex()) last_error_ = rc;
    pos = index_.FirstFrom(cur_num_ + 1);
  }
  if (pos < index_.count()) LandAt(pos); else LandNowhere(cur_num_ + 1);
}

void HudsonBase::StepPrev() {
  const bool placed = found_ && pos_ < index_.count() && index_.RecAt(pos_) == hdr_rec_;
  const size_t pos = placed ? pos_ : index_.FirstFrom(cur_num_);
  if (pos > 0) LandAt(pos - 1); else LandNowhere(0);
}

void HudsonBase::SetPosition(int32_t p) {
  hdr_rec_ = static_cast<uint32_t>(std::max(p, 0));
  const bool there = hdr_rec_ < index_.records() && index_.At(hdr_rec_).board == board_ &&
                     !index_.At(hdr_rec_).deleted();
  if (!there) {
    LandNowhere(0);
    return;
  }
  cur_num_ = index_.At(hdr_rec_).msg_num;
  found_ = true;
  pos_ = index_.Find(cur_num_, hdr_rec_);
}

// Headers. The record the index names must still hold that number on this board; when
// it does not (a packer moved the records since the index was read), the index is read
// again and the number found anew.
void HudsonBase::Hold(uint32_t record, uint16_t num) {
  held_ = {true, record, num};
  hdr_read_ = hdr_;
}

int HudsonBase::ReadHeldHeader() {
  if (int rc = files_.ReadHeader(hdr_rec_, &hdr_)) {
    return rc == kDosReadPastEnd ? kHudsonMsgMoved : rc;  // the file was cut meanwhile
  }
  return hdr_.MsgNum() == cur_num_ && hdr_.Board() == board_ ? 0 : kHudsonMsgMoved;
}

void HudsonBase::ReadHeader(bool) {
  MsgCharset.clear();
  composing_ = false;
  held_ = Held{};
  text_loaded_ = false;
  addresses_known_ = false;
  last_error_ = 0;
  const bool wanted = found_;  // a header to read, not a seek that found nothing
  int rc = found_ ? ReadHeldHeader() : kHudsonMsgMoved;
  if (rc == kHudsonMsgMoved && found_ && lock_count_ == 0) {
    seen_ = HudsonStamp{};  // forces the index to be read again; the number stays
    if (int again = RefreshIndex()) last_error_ = again;
    rc = found_ ? ReadHeldHeader() : kHudsonMsgMoved;
  }
  if (rc) {
    if (wanted) last_error_ = rc;
    hdr_ = HudsonHeader{};  // nothing of another message shows through
    hdr_read_ = hdr_;
    return;
  }
  Hold(hdr_rec_, static_cast<uint16_t>(cur_num_));
}

std::string HudsonBase::GetFrom() {
  return ToLocal(hdr_.Text(kHudsonHdrWhoFrom, kHudsonNameWidth));
}
std::string HudsonBase::GetTo() { return ToLocal(hdr_.Text(kHudsonHdrWhoTo, kHudsonNameWidth)); }
std::string HudsonBase::GetSubj() {
  return ToLocal(hdr_.Text(kHudsonHdrSubject, kHudsonSubjectWidth));
}

// Texts: at most 192 blocks, read in one piece and kept as the characters they hold; a
// text that runs past the end of msgtxt.bbs is read as far as the file goes.
void HudsonBase::LoadText() {
  text_loaded_ = true;
  text_.clear();
  if (!held_.valid) return;
  const size_t blocks = std::min<size_t>(hdr_.NumBlocks(), kHudsonMaxBlocks);
  std::vector<uint8_t> bytes;
  const uint64_t at = uint64_t{hdr_.StartBlock()} * kHudsonBlockSize;
  if (int rc = files_.ReadAt(HudsonFile::kText, at, blocks * kHudsonBlockSize, &bytes)) {
    last_error_ = rc;
  }
  DecodeHudsonText(bytes, &text_);
}

void HudsonBase::ReadText() {
  LastLineWrapped = false;
  if (!text_loaded_) LoadText();
  text_pos_ = 0;
  text_end_ = false;
}

char HudsonBase::GetChar() {
  if (text_pos_ >= text_.size()) {
    text_end_ = true;
    return 0;
  }
  return text_[text_pos_++];
}

// EndOfText becomes true only at a GetLine that finds no character at all, so a text
// without a final CR gives its last line first.
std::string HudsonBase::GetLine(int32_t max_len) {
  BufferTextCursor cursor(text_);
  cursor.SeekTo(text_pos_);
  WrapResult r = WrapLineEx(cursor, max_len, kHudsonWrapPolicy);
  text_pos_ = static_cast<size_t>(cursor.Tell());
  if (!r.took_any) text_end_ = true;
  return std::move(r.line);
}

void HudsonBase::SetTextPos(int32_t p) {
  text_pos_ = std::min(static_cast<size_t>(std::max(p, 0)), text_.size());
  text_end_ = false;
}

// Addresses. The header holds the zone's low byte, net and node; the points of a netmail
// (and zones above 255) travel in its INTL, FMPT and TOPT lines, which every Hudson
// tosser writes, so that an answer reaches the point and not its boss node.
void HudsonBase::LoadAddressKludges() {
  if (addresses_known_) return;
  addresses_known_ = true;
  orig_ = {hdr_.Byte(kHudsonHdrOrigZone), hdr_.Word(kHudsonHdrOrigNet),
           hdr_.Word(kHudsonHdrOrigNode), 0};
  dest_ = {hdr_.Byte(kHudsonHdrDestZone), hdr_.Word(kHudsonHdrDestNet),
           hdr_.Word(kHudsonHdrDestNode), 0};
  if (!held_.valid || !hdr_.Bit(kHudsonHdrMsgAttr, kHudsonMsgNetmail)) return;
  if (!text_loaded_) LoadText();
  std::string_view rest = text_;
  while (!rest.empty()) {
    const size_t cr = rest.find(kCr);
    std::string_view line = rest.substr(0, cr);
    rest = cr == std::string_view::npos ? std::string_view() : rest.substr(cr + 1);
    while (!line.empty() && line.front() == '\n') line.remove_prefix(1);
    if (IsAddressKludge(line)) ParseAddrKludge(line, orig_, dest_);
  }
}

void HudsonBase::GetOrig(FidoAddr& a) {
  LoadAddressKludges();
  a = orig_;
}

void HudsonBase::GetDest(FidoAddr& a) {
  LoadAddressKludges();
  a = dest_;
}

// The recipient entries. msgtoidx.bbs holds names as stored (the export set): a name
// given in the local set is hashed and compared as it would be stored.
int HudsonBase::ToIdxEntry(uint32_t record, std::string* name) {
  const uint32_t held = static_cast<uint32_t>(toidx_block_.size() / kHudsonToIdxSize);
  if (record < toidx_first_ || record >= toidx_first_ + held) {
    // Walking backwards, the block ends at this record; otherwise it starts there.
    const bool back = !toidx_block_.empty() && record < toidx_first_;
    const uint32_t first = back ? record + 1 - std::min(record + 1, kToIdxBlockRecords) : record;
    if (int rc = files_.ReadAt(HudsonFile::kToIdx, uint64_t{first} * kHudsonToIdxSize,
                               kToIdxBlockRecords * kHudsonToIdxSize, &toidx_block_)) {
      toidx_block_.clear();
      return rc;
    }
    toidx_first_ = first;
    if (record >= first + toidx_block_.size() / kHudsonToIdxSize) return kDosReadPastEnd;
  }
  *name = HudsonString(&toidx_block_[(record - toidx_first_) * kHudsonToIdxSize],
                       kHudsonNameWidth);
  return 0;
}

uint32_t HudsonBase::NameHash(const std::string& name) { return JamNameCrc(ToExport(name)); }

bool HudsonBase::IsToAnyOf(std::span<const uint32_t> hashes) {
  std::string to;
  if (!found_ || ToIdxEntry(hdr_rec_, &to) != 0) return false;
  if (std::find(hashes.begin(), hashes.end(), JamNameCrc(to)) == hashes.end()) return false;
  ReadHeader(true);
  return !IsRead();
}

// The personal scan: the board's messages whose recipient entry equals either name
// (without regard to case), not yet received.
void HudsonBase::FindFirstTo(const std::string& name_a, const std::string& name_b) {
  scan_names_[0] = CutField(UpStr(Trim(ToExport(name_a))), kHudsonNameWidth);
  scan_names_[1] = CutField(UpStr(Trim(ToExport(name_b))), kHudsonNameWidth);
  scan_next_ = 0;
  if (opened_ && lock_count_ == 0) {
    if (int rc = RefreshIndex()) last_error_ = rc;
  }
  FindNextTo();
}

void HudsonBase::FindNextTo() {
  found_to_ = false;
  for (; scan_next_ < index_.records(); ++scan_next_) {
    const HudsonIdxRecord r = index_.At(scan_next_);
    if (r.board != board_ || r.deleted() || r.msg_num == 0) continue;
    std::string to;
    if (int rc = ToIdxEntry(scan_next_, &to)) {
      last_error_ = rc;
      break;
    }
    to = UpStr(to);
    const bool named = (!scan_names_[0].empty() && to == scan_names_[0]) ||
                       (!scan_names_[1].empty() && to == scan_names_[1]);
    if (!named) continue;
    SetPosition(static_cast<int32_t>(scan_next_));
    ReadHeader(true);
    if (last_error_ == 0 && !IsReceived()) {
      ++scan_next_;  // the next call goes on after this one
      found_to_ = true;
      return;
    }
  }
}

}  // namespace velmora
