// JamBase: reading headers and subfields, the text with its kludge lines in front,
// moving between messages and the personal scan.
#include <algorithm>
#include <ctime>

#include "core/crc32.h"
#include "core/fidoaddr.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_date.h"
#include "msgbase/jam/jam_errors.h"
#include "tv/base/cp866.h"

namespace velmora {

namespace {

constexpr size_t kAddressTextWidth = 128;
constexpr size_t kKludgeValueWidth = 240;
constexpr size_t kKludgeTextSize = 2001;
constexpr size_t kTextWindowSize = 16384;
constexpr int64_t kWindowBack = 80;
// A text up to this size is read whole by ReadText; a larger one (a damaged TxtLen as a
// rule) is read through the window as GetLine goes.
constexpr uint32_t kMaxWholeText = uint32_t{1} << 24;

std::string Cut(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }

// The address part of an address text or a MSGID value (up to its first blank), read
// whole: a point of five digits stays that point, not its boss node.
void TakeAddress(std::string_view value, FidoAddr* a) {
  value = value.substr(0, kAddressTextWidth);
  const std::string text(value.substr(0, value.find(' ')));
  (void)ParseFullAddress(text, FidoAddr{}, *a);
}

// Prefix of the kludge line that a subfield becomes; empty when it becomes none.
std::string_view KludgePrefix(uint16_t lo_id) {
  switch (lo_id) {
    case kJamSfMsgId: return "\x01MSGID: ";
    case kJamSfReplyId: return "\x01REPLY: ";
    case kJamSfPid: return "\x01PID: ";
    case kJamSfTrace: return "\x01Via ";
    case kJamSfFtsKludge: return "\x01";
    case kJamSfSeenBy2D: return "\x01SEEN-BY: ";
    case kJamSfPath2D: return "\x01PATH: ";
    case kJamSfFlags: return "\x01" "FLAGS: ";
    default: return {};
  }
}

}  // namespace

// Reads the stored header at `offset`: the fixed part and, when `subfields` is given,
// the bytes after it as they were read (in the read-ahead block: valid until the next
// read of .jhr). `stored_len` is 76 + SubfieldLen as the header claims.
int JamBase::ReadStoredHeader(uint32_t offset, JamMsgHeader* h,
                              std::span<const uint8_t>* subfields, uint32_t* stored_len) {
  std::span<const uint8_t> bytes;
  if (int rc = files_.HeaderBytes(offset, kJamMsgHeaderSize + kJamMaxSubfieldBytes, &bytes)) {
    return rc;
  }
  if (!ParseJamMsgHeader(bytes, h)) return kJamCorrupt;
  if (stored_len) *stored_len = static_cast<uint32_t>(kJamMsgHeaderSize) + h->subfield_len;
  if (subfields) *subfields = bytes.subspan(kJamMsgHeaderSize);
  return 0;
}

// Headers are looked at out of the read-ahead block of .jhr, which the walk keeps.
bool JamBase::ProbeDeleted(uint32_t offset, bool* deleted) {
  std::span<const uint8_t> bytes;
  if (int rc = files_.HeaderBytes(offset, kJamMsgHeaderSize, &bytes)) {
    InvalidateProbe();
    last_error_ = rc;
    return false;
  }
  JamMsgHeader h;
  // No whole header there: nothing to show.
  *deleted = bytes.size() < kJamMsgHeaderSize || !ParseJamMsgHeader(bytes, &h) ||
             (h.attribute & kJamAttrDeleted) != 0;
  return true;
}

// A message counts as deleted when its index record says so, when its header carries
// the deleted bit, and when its header cannot be read at all (damage is skipped like a
// deleted message instead of stopping the walk over the others).
bool JamBase::IsDeletedAt(int32_t num) {
  const JamIndexRecord* r = RecordOf(num);
  if (!r || r->deleted()) return true;
  if (last_error_ || IndexTrusted()) return false;
  bool deleted = false;
  if (!ProbeDeleted(r->hdr_offset, &deleted)) return false;
  return deleted;
}

// The kludge line of a subfield, cut where the kludge text is full.
void JamBase::AddKludgeText(std::string_view prefix, std::string_view value) {
  if (kludge_text_.size() + prefix.size() + value.size() < kKludgeTextSize) {
    kludge_text_.append(prefix).append(value) += '\r';  // the whole line fits
    return;
  }
  for (std::string_view part : {prefix, value}) {
    kludge_text_.append(part.substr(0, kKludgeTextSize - std::min(kKludgeTextSize, kludge_text_.size())));
  }
  if (kludge_text_.size() < kKludgeTextSize) kludge_text_ += '\r';
}

// One subfield of the header read, straight from its bytes: the names and the subject
// now, the addresses and kludge lines held for when they are asked for.
void JamBase::DecodeSubfield(const JamSubfieldView& s) {
  const auto cut = [&s](size_t n) { return s.data.substr(0, n); };
  switch (s.lo_id) {
    case kJamSfOAddress:
    case kJamSfDAddress: HoldSubfield(s); break;
    case kJamSfSenderName: from_.assign(cut(kJamNameWidth)); break;
    case kJamSfReceiverName: to_.assign(cut(kJamNameWidth)); break;
    case kJamSfSubject: subject_.assign(cut(kJamSubjectWidth)); break;
    case kJamSfEnclosedFile:
      if (IsFileAttach()) subject_.assign(cut(kJamSubjectWidth));
      break;
    case kJamSfEnclosedFreq:
      if (IsFileRequest()) subject_.assign(cut(kJamSubjectWidth));
      break;
    default:
      if (!KludgePrefix(s.lo_id).empty()) HoldSubfield(s);
      break;
  }
}

// Both readers of a held subfield take at most its first kKludgeValueWidth bytes (an
// address text only its first kAddressTextWidth).
void JamBase::HoldSubfield(const JamSubfieldView& s) {
  const std::string_view data = s.data.substr(0, kKludgeValueWidth);
  held_sf_.push_back(HeldSubfield{s.lo_id, static_cast<uint32_t>(held_bytes_.size()),
                                  static_cast<uint32_t>(data.size())});
  held_bytes_.append(data);
  if (s.lo_id == kJamSfOAddress || s.lo_id == kJamSfDAddress || s.lo_id == kJamSfMsgId) {
    addresses_pending_ = true;
  }
  if (!KludgePrefix(s.lo_id).empty()) kludges_pending_ = true;
}

void JamBase::ForgetHeldSubfields() {
  held_sf_.clear();
  held_bytes_.clear();
  addresses_pending_ = kludges_pending_ = false;
}

// The addresses in the order the subfields stand: a MSGID after the origin address
// subfield wins, as one before it loses.
void JamBase::DecodeAddressesNow() {
  addresses_pending_ = false;
  for (const HeldSubfield& h : held_sf_) {
    if (h.lo_id == kJamSfOAddress || h.lo_id == kJamSfMsgId) TakeAddress(HeldData(h), &orig_);
    if (h.lo_id == kJamSfDAddress) TakeAddress(HeldData(h), &dest_);
  }
}

void JamBase::BuildKludgeTextNow() {
  kludges_pending_ = false;
  for (const HeldSubfield& h : held_sf_) {
    const std::string_view prefix = KludgePrefix(h.lo_id);
    if (!prefix.empty()) AddKludgeText(prefix, HeldData(h));
  }
}

void JamBase::DecodeStoredSubfields(std::span<const uint8_t> subfields) {
  // A damaged walk keeps the subfields read before the damage.
  (void)ForEachJamSubfield(subfields, hdr_.subfield_len,
                           [this](const JamSubfieldView& s) { DecodeSubfield(s); });
}

void JamBase::ReadHeader(bool) {
  last_error_ = 0;
  composing_ = false;
  LastLineWrapped = false;
  MsgCharset.clear();
  from_.clear();
  to_.clear();
  subject_.clear();
  kludge_text_.clear();
  // A header without address subfields has no addresses: never the ones of the
  // message read before (a reply or a copy would go to them).
  orig_ = FidoAddr{};
  dest_ = FidoAddr{};
  ForgetHeldSubfields();
  // Reading the message held again shows what others changed in it since.
  if (hdr_offset_ != kJamDeletedOffset && hdr_num_ == cur_num_) InvalidateProbe();
  ForgetStoredHeader();
  if (MsgFound()) {
    const JamIndexRecord* r = RecordOf(cur_num_);
    JamMsgHeader h;
    std::span<const uint8_t> subfields;
    if (!r || r->deleted()) {
      last_error_ = kJamCorrupt;
    } else if (int rc = ReadStoredHeader(r->hdr_offset, &h, &subfields, nullptr)) {
      last_error_ = rc;
    }
    if (last_error_) {
      hdr_ = JamMsgHeader{};  // nothing of the message before shows through
    } else {
      hdr_ = h;
      HoldStoredHeader(cur_num_, r->hdr_offset);
      DecodeStoredSubfields(subfields);
    }
  }
  pending_stamp_ = hdr_.date_written;
  dates_pending_ = true;
}

void JamBase::FormatReadDates() {
  if (!dates_pending_) return;
  dates_pending_ = false;
  date_text_ = JamDateText(pending_stamp_);
  time_text_ = JamTimeText(pending_stamp_);
}

void JamBase::ReadText() {
  BuildKludgeText();
  LastLineWrapped = false;
  text_end_ = int64_t{hdr_.txt_offset} + hdr_.txt_len - 1;
  text_pos_ = kludge_text_.empty() ? int64_t{hdr_.txt_offset}
                                   : -static_cast<int64_t>(kludge_text_.size());
  window_.clear();
  win_start_ = 0;
  LoadWholeText();
}

void JamBase::LoadWholeText() {
  text_whole_ = text_short_ = false;
  if (last_error_ || hdr_.txt_len > kMaxWholeText) return;
  text_buf_.assign(kludge_text_);
  if (hdr_.txt_len > 0) {
    if (files_.AppendTextBytes(hdr_.txt_offset, hdr_.txt_len, &text_buf_)) return;
    text_short_ = text_buf_.size() < kludge_text_.size() + hdr_.txt_len;
    if (text_short_) text_buf_.push_back('\0');
  }
  text_whole_ = true;
}

// Where text_pos_ is in text_buf_; false for a position GetChar reads otherwise.
bool JamBase::TextIndex(size_t* at) const {
  const size_t kludges = kludge_text_.size();
  if (text_pos_ < 0) {
    if (-text_pos_ > static_cast<int64_t>(kludges)) return false;
    *at = static_cast<size_t>(static_cast<int64_t>(kludges) + text_pos_);
    return true;
  }
  if (text_pos_ < int64_t{hdr_.txt_offset} || text_pos_ > text_end_) return false;
  *at = kludges + static_cast<size_t>(text_pos_ - hdr_.txt_offset);
  if (text_short_) *at = std::min(*at, text_buf_.size() - 1);  // past the end: the NUL
  return true;
}

int64_t JamBase::TextPosOf(size_t at) const {
  const size_t kludges = kludge_text_.size();
  if (at < kludges) return static_cast<int64_t>(at) - static_cast<int64_t>(kludges);
  if (text_short_ && at >= text_buf_.size()) return text_end_ + 1;
  return int64_t{hdr_.txt_offset} + static_cast<int64_t>(at - kludges);
}

int JamBase::FillWindow(int64_t pos) {
  win_start_ = std::max<int64_t>(0, pos - kWindowBack);
  const int64_t want = std::min<int64_t>(kTextWindowSize, text_end_ + 1 - win_start_);
  window_.clear();
  if (want <= 0) return 0;
  return files_.ReadText(static_cast<uint32_t>(win_start_), static_cast<size_t>(want), &window_);
}

char JamBase::GetChar() {
  if (text_pos_ < 0) {
    BuildKludgeText();
    const int64_t i = static_cast<int64_t>(kludge_text_.size()) + text_pos_;
    const char c = (i >= 0 && i < static_cast<int64_t>(kludge_text_.size()))
                       ? kludge_text_[static_cast<size_t>(i)] : '\xFF';
    if (++text_pos_ == 0) text_pos_ = hdr_.txt_offset;
    return c;
  }
  if (EndOfText()) return 0;
  if (text_pos_ < win_start_ || text_pos_ >= win_start_ + static_cast<int64_t>(window_.size())) {
    if (int rc = FillWindow(text_pos_)) last_error_ = rc;
    if (text_pos_ >= win_start_ + static_cast<int64_t>(window_.size())) {
      // The text file ends before TxtLen says: the text ends here.
      text_pos_ = text_end_ + 1;
      return 0;
    }
  }
  const char c = static_cast<char>(window_[static_cast<size_t>(text_pos_ - win_start_)]);
  ++text_pos_;
  return c;
}

bool JamBase::EndOfText() {
  return text_pos_ >= 0 && (text_pos_ < int64_t{hdr_.txt_offset} || text_pos_ > text_end_);
}

namespace {

// The text of the current message as the line wrapper reads it: the kludge lines first
// (negative positions), then the bytes of .jdt.
class JamTextCursor : public TextCursor {
 public:
  JamTextCursor(JamBase& base, int64_t& pos) : base_(base), pos_(pos) {}
  bool AtEnd() override { return base_.EndOfText(); }
  uint8_t Take() override { return static_cast<uint8_t>(base_.GetChar()); }
  uint64_t Tell() override { return static_cast<uint64_t>(pos_); }
  void SeekTo(uint64_t pos) override { pos_ = static_cast<int64_t>(pos); }

 private:
  JamBase& base_;
  int64_t& pos_;
};

}  // namespace

std::string JamBase::GetLine(int32_t max_len) {
  std::string line;
  GetLineInto(line, max_len);
  return line;
}

void JamBase::GetLineInto(std::string& line, int32_t max_len) {
  BuildKludgeText();
  size_t at = 0;
  if (!text_whole_ || !TextIndex(&at)) {
    JamTextCursor cursor(*this, text_pos_);
    (void)WrapLineInto(cursor, max_len, kJamWrapPolicy, line);
    return;
  }
  WrapLineInto(text_buf_, at, max_len, kJamWrapPolicy, line);
  text_pos_ = TextPosOf(at);
}

std::string JamBase::GetFrom() { return ToLocal(from_); }
std::string JamBase::GetTo() { return ToLocal(to_); }
std::string JamBase::GetSubj() { return ToLocal(subject_); }

// The index holds the CRC of the recipient as stored (in the export set): a user name
// given in the local set is hashed as it would be stored.
uint32_t JamBase::NameHash(const std::string& name) { return JamNameCrc(ToExport(name)); }

bool JamBase::IsToAnyOf(std::span<const uint32_t> hashes) {
  const JamIndexRecord* r = RecordOf(cur_num_);
  if (!r || std::find(hashes.begin(), hashes.end(), r->user_crc) == hashes.end()) return false;
  ReadHeader(true);
  return !IsRead();
}

// Number-order moves. CurNum below BaseMsgNum or above the highest number means that
// no message was found.
void JamBase::SeekFirstFrom(int32_t n) {
  InvalidateProbe();  // a new walk sees what other programs changed meanwhile
  const int32_t base = static_cast<int32_t>(base_hdr_.base_msg_num);
  cur_num_ = std::max(n, base);
  const int32_t high = GetHighMsgNum();
  while (cur_num_ <= high && IsDeletedAt(cur_num_)) ++cur_num_;
}

void JamBase::SeekLastUpTo(int32_t n) {
  InvalidateProbe();
  const int32_t base = static_cast<int32_t>(base_hdr_.base_msg_num);
  cur_num_ = std::min(n, HighInMemory());
  if (cur_num_ < base - 1) cur_num_ = base - 1;
  while (cur_num_ >= base && IsDeletedAt(cur_num_)) --cur_num_;
}

void JamBase::StepNext() {
  int32_t high = HighInMemory();
  if (cur_num_ <= high) ++cur_num_;
  while (cur_num_ <= high && IsDeletedAt(cur_num_)) ++cur_num_;
  if (cur_num_ > high && high < GetHighMsgNum()) {
    // Messages arrived meanwhile: go on into them.
    high = HighInMemory();
    while (cur_num_ <= high && IsDeletedAt(cur_num_)) ++cur_num_;
  }
}

// What the walk of MsgBase::CountUnread counts, without its steps while the index alone
// tells deleted messages apart and the order is by number: the messages in memory after
// last_read counted straight from the index; from the last of them on, the walk goes on
// as before (into messages that arrived meanwhile), leaving the base where it leaves it.
int32_t JamBase::CountUnread(int32_t last_read, LongCollection* personal) {
  if (personal || ViewOrderActive || !IndexTrusted()) {
    return MsgBase::CountUnread(last_read, personal);
  }
  SeekMsg(last_read);
  if (!MsgFound()) return 0;
  int32_t n = GetMsgNum() != last_read ? 1 : 0;  // landed after last_read: that one counts
  // With the index trusted a message is deleted exactly when its record says so.
  const auto after = std::span(index_).subspan(IndexPos(cur_num_) + 1);
  n += static_cast<int32_t>(
      std::count_if(after.begin(), after.end(), [](const auto& r) { return !r.deleted(); }));
  cur_num_ = HighInMemory();
  for (SeekNext(); MsgFound(); SeekNext()) ++n;
  return n;
}

void JamBase::StepPrev() {
  const int32_t base = static_cast<int32_t>(base_hdr_.base_msg_num);
  cur_num_ = std::min(cur_num_, HighInMemory() + 1);
  if (cur_num_ >= base) --cur_num_;
  while (cur_num_ >= base && IsDeletedAt(cur_num_)) --cur_num_;
}

void JamBase::FindFirstTo(const std::string& name_a, const std::string& name_b) {
  scan_names_[0] = Cut(name_a, 35);
  scan_names_[1] = Cut(name_b, 35);
  for (int i = 0; i < 2; ++i) scan_crcs_[i] = JamNameCrc(scan_names_[i]);
  cur_num_ = static_cast<int32_t>(base_hdr_.base_msg_num) - 1;
  FindNextTo();
}

void JamBase::FindNextTo() {
  const std::string up_a = UpStr(scan_names_[0]), up_b = UpStr(scan_names_[1]);
  ++cur_num_;
  for (const int32_t high = GetHighMsgNum(); cur_num_ <= high && last_error_ == 0; ++cur_num_) {
    const JamIndexRecord* r = RecordOf(cur_num_);
    if (!r || r->deleted() || (r->user_crc != scan_crcs_[0] && r->user_crc != scan_crcs_[1])) {
      continue;
    }
    ReadHeader(true);
    if (IsReceived() || IsDeleted()) continue;
    const std::string to = UpStr(to_);
    if (to == up_a || to == up_b) return;
  }
}

}  // namespace velmora

namespace velmora {

// The processed date stands for the arrival (the tosser sets it when it stores).
bool JamBase::GetArrival(std::string& date, std::string& time) {
  if (hdr_.date_processed == 0) return false;
  date = JamDateText(hdr_.date_processed);
  time = JamTimeText(hdr_.date_processed);
  return true;
}

}  // namespace velmora
