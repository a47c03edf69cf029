// JamBase: composing a message, kludges turned into subfields, saving, rewriting,
// writing headers back and deleting.
//
// Every update runs under UpdateLock (byte 0 of .jhr): the counters and the index
// are re-read once the lock is held, the text is appended first, then the header, then
// the index record, and the counters are raised only after every write succeeded.
//
// Results say what is on disk. A save is stored once its index record is written: a
// failure to write the counters or release the lock after that is
// kMsgBaseStoredCountersFailed (the next update corrects the counters), never a
// failure that would make the caller store the message twice. A rewrite is stored once
// the header (or, for a header that moved, the index record) points at the new text;
// any earlier failure leaves the message as it was. On a base opened read-only every
// write is kMsgBaseReadOnly and touches nothing.
#include <algorithm>

#include "core/crc32.h"
#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/update_lock.h"
#include "msgbase/jam/jam_date.h"
#include "msgbase/jam/jam_errors.h"

namespace velmora {

namespace {

constexpr size_t kFlagsWidth = 255;

// True when `rest` is the kludge `tag` followed by ':', a blank or nothing; `value` is
// what follows, without one leading ':' and without blanks at both ends.
bool KludgeIs(const std::string& rest, std::string_view tag, std::string* value) {
  if (rest.compare(0, tag.size(), tag) != 0) return false;
  if (rest.size() > tag.size() && rest[tag.size()] != ':' && rest[tag.size()] != ' ') {
    return false;
  }
  std::string v = rest.substr(tag.size());
  if (!v.empty() && v[0] == ':') v.erase(0, 1);
  *value = Trim(v);
  return true;
}

uint32_t AreaTypeBit(AreaKind kind) {
  switch (kind) {
    case AreaKind::kLocal: return kJamAttrTypeLocal;
    case AreaKind::kEcho: return kJamAttrTypeEcho;
    case AreaKind::kNet: return kJamAttrTypeNet;
  }
  return 0;
}

bool IsZero(const FidoAddr& a) { return a == FidoAddr{}; }

// The header to write back: what is stored now (another program may have linked a
// reply or counted a read since the header was read), with the fields changed here
// since then. Attribute bits are taken one by one: those set or cleared here.
JamMsgHeader MergeHeaderChanges(const JamMsgHeader& read, const JamMsgHeader& ours,
                                const JamMsgHeader& stored) {
  JamMsgHeader out = stored;
  auto take = [](uint32_t was, uint32_t now, uint32_t* field) {
    if (now != was) *field = now;
  };
  take(read.times_read, ours.times_read, &out.times_read);
  take(read.msgid_crc, ours.msgid_crc, &out.msgid_crc);
  take(read.reply_crc, ours.reply_crc, &out.reply_crc);
  take(read.reply_to, ours.reply_to, &out.reply_to);
  take(read.reply_1st, ours.reply_1st, &out.reply_1st);
  take(read.reply_next, ours.reply_next, &out.reply_next);
  take(read.date_written, ours.date_written, &out.date_written);
  take(read.date_received, ours.date_received, &out.date_received);
  take(read.date_processed, ours.date_processed, &out.date_processed);
  take(read.message_number, ours.message_number, &out.message_number);
  take(read.attribute2, ours.attribute2, &out.attribute2);
  take(read.txt_offset, ours.txt_offset, &out.txt_offset);
  take(read.txt_len, ours.txt_len, &out.txt_len);
  take(read.password_crc, ours.password_crc, &out.password_crc);
  take(read.cost, ours.cost, &out.cost);
  const uint32_t set = ours.attribute & ~read.attribute;
  const uint32_t cleared = read.attribute & ~ours.attribute;
  out.attribute = (stored.attribute | set) & ~cleared;
  return out;
}

}  // namespace

void JamBase::NewMsg() {
  composing_ = true;
  hdr_ = JamMsgHeader{};
  ForgetStoredHeader();
  composed_sf_.clear();
  composed_sf_len_ = 0;
  composed_text_.clear();
  composed_ends_cr_ = false;
  kludge_text_.clear();
  ForgetHeldSubfields();
  from_.clear();
  to_.clear();
  subject_.clear();
  orig_ = FidoAddr{};
  dest_ = FidoAddr{};
  dates_pending_ = false;
  date_text_ = JamNowDateText();
  time_text_ = JamNowTimeText();
}

void JamBase::SetFrom(const std::string& name) { from_ = CutField(ToExport(name), kJamNameWidth); }
void JamBase::SetTo(const std::string& name) { to_ = CutField(ToExport(name), kJamNameWidth); }
void JamBase::SetSubj(const std::string& s) { subject_ = CutField(ToExport(s), kJamSubjectWidth); }

void JamBase::SetKfs(bool b) {
  SetAttr(kJamAttrKillFile, b);
  if (b) FlagsKludge = (FlagsKludge + " KFS").substr(0, kFlagsWidth);
}

void JamBase::PutChar(char c) {
  composed_text_ += c;
  if (c == '\r') {
    composed_ends_cr_ = true;
  } else if (c != '\n') {
    composed_ends_cr_ = false;
  }
}

void JamBase::AddComposedSubfield(uint16_t lo_id, const std::string& data) {
  (void)AppendJamSubfield(&composed_sf_, &composed_sf_len_, lo_id, data);
}

void JamBase::PutKludge(const std::string& line) {
  std::string rest = line;
  if (!rest.empty() && rest[0] == '\x01') rest.erase(0, 1);
  std::string value;
  if (KludgeIs(rest, "PID", &value)) {
    AddComposedSubfield(kJamSfPid, value.substr(0, kJamPidWidth));
  } else if (KludgeIs(rest, "MSGID", &value)) {
    value = value.substr(0, kJamIdWidth);
    AddComposedSubfield(kJamSfMsgId, value);
    hdr_.msgid_crc = JamNameCrc(value);
  } else if (KludgeIs(rest, "INTL", &value) || KludgeIs(rest, "TOPT", &value) ||
             KludgeIs(rest, "FMPT", &value)) {
    // The addresses travel in subfields 0 and 1.
  } else if (KludgeIs(rest, "REPLY", &value)) {
    value = value.substr(0, kJamIdWidth);
    AddComposedSubfield(kJamSfReplyId, value);
    hdr_.reply_crc = JamNameCrc(value);
  } else if (KludgeIs(rest, "PATH", &value)) {
    AddComposedSubfield(kJamSfPath2D, value);
  } else if (KludgeIs(rest, "SEEN-BY", &value)) {
    AddComposedSubfield(kJamSfSeenBy2D, value);
  } else {
    AddComposedSubfield(kJamSfFtsKludge, Trim(rest));
  }
}

// The subfields PutKludge made, then the names, subject and addresses.
void JamBase::FinishComposedHeader(std::vector<uint8_t>* subfields) {
  *subfields = composed_sf_;
  uint32_t total = composed_sf_len_;
  auto add = [&](uint16_t id, const std::string& s) {
    (void)AppendJamSubfield(subfields, &total, id, s);
  };
  if (!to_.empty()) add(kJamSfReceiverName, to_);
  if (!from_.empty()) add(kJamSfSenderName, from_);
  if (IsFileRequest()) {
    add(kJamSfEnclosedFreq, subject_);
  } else if (!subject_.empty()) {
    add(kJamSfSubject, subject_);
  }
  if (!IsZero(dest_)) add(kJamSfDAddress, AddrToStr(dest_));
  if (!IsZero(orig_)) add(kJamSfOAddress, AddrToStr(orig_));
}

// Steps 1 and 2 of a save: the closing CR LF and the fixed fields.
void JamBase::PrepareComposed() {
  if (!composed_ends_cr_) {
    composed_text_ += "\r\n";
    composed_ends_cr_ = true;  // a second attempt adds no second line end
  }
  hdr_.revision = kJamRevision;
  hdr_.attribute |= AreaTypeBit(kind_);
  hdr_.date_processed = JamStampNow();
  FormatReadDates();
  hdr_.date_written = JamStampOf(date_text_, time_text_);
  hdr_.password_crc = kJamNoCrc;
}

int JamBase::AppendComposedText() {
  hdr_.txt_len = static_cast<uint32_t>(composed_text_.size());
  const auto* p = reinterpret_cast<const uint8_t*>(composed_text_.data());
  return files_.AppendText(std::span(p, composed_text_.size()), &hdr_.txt_offset);
}

MsgBaseCode JamBase::SaveNewMsg() {
  if (files_.read_only()) return kMsgBaseReadOnly;
  PrepareComposed();
  UpdateLock lock(this);
  if (!lock.ok()) return kJamLockFailed;
  hdr_.message_number = static_cast<uint32_t>(GetHighMsgNum() + 1);
  if (int rc = AppendComposedText()) return rc;
  std::vector<uint8_t> subfields;
  FinishComposedHeader(&subfields);
  const std::vector<uint8_t> bytes = EncodeJamHeaderWithSubfields(hdr_, subfields);
  hdr_.subfield_len = static_cast<uint32_t>(subfields.size());
  JamIndexRecord rec{JamNameCrc(to_), 0};
  // The header goes first: a failed write never leaves an index record pointing past
  // the end of .jhr.
  if (int rc = files_.AppendHeader(bytes, &rec.hdr_offset)) return rc;
  if (int rc = files_.AppendIndex(rec)) return rc;
  // Stored from here on.
  index_.push_back(rec);
  cur_num_ = static_cast<int32_t>(hdr_.message_number);
  HoldStoredHeader(cur_num_, rec.hdr_offset);
  index_bytes_ += kJamIndexRecordSize;
  ++live_records_;
  if (live_count_valid_) ++live_count_;
  ++base_hdr_.active_msgs;
  ++base_hdr_.mod_counter;
  composing_ = false;
  InvalidateProbe();
  return lock.Release() ? 0 : kMsgBaseStoredCountersFailed;
}

MsgBaseCode JamBase::RewriteMsg() {
  if (files_.read_only()) return kMsgBaseReadOnly;
  PrepareComposed();
  UpdateLock lock(this);
  if (!lock.ok()) return kJamLockFailed;
  composing_ = false;
  const int rc = RewriteUnderLock();
  InvalidateProbe();
  if (rc) {
    last_error_ = rc;
    return rc;
  }
  return lock.Release() ? 0 : kMsgBaseStoredCountersFailed;
}

int JamBase::RewriteUnderLock() {
  const JamIndexRecord* found = RecordOf(cur_num_);
  if (!found || found->deleted()) return kJamCorrupt;
  JamIndexRecord rec = *found;
  JamMsgHeader old;
  uint32_t old_len = 0;
  if (int rc = ReadStoredHeader(rec.hdr_offset, &old, nullptr, &old_len)) return rc;
  hdr_.message_number = static_cast<uint32_t>(cur_num_);
  // The composer does not know the answers to this message: their links stay.
  if (hdr_.reply_1st == 0) hdr_.reply_1st = old.reply_1st;
  if (hdr_.reply_next == 0) hdr_.reply_next = old.reply_next;
  if (int rc = AppendComposedText()) return rc;  // the old text stays unused
  std::vector<uint8_t> subfields;
  FinishComposedHeader(&subfields);
  hdr_.subfield_len = static_cast<uint32_t>(subfields.size());
  const std::vector<uint8_t> bytes = EncodeJamHeaderWithSubfields(hdr_, subfields);
  if (bytes.size() != old_len) return MoveRewrittenHeader(rec, old, bytes);
  // The recipient's CRC first: when the header then cannot be written, the old one is
  // put back and the message stays as it was.
  const JamIndexRecord before = rec;
  rec.user_crc = JamNameCrc(to_);
  if (rec.user_crc != before.user_crc) {
    if (int rc = files_.WriteIndexAt(IndexPos(cur_num_), rec)) return rc;
  }
  if (int rc = files_.WriteHeaderAt(rec.hdr_offset, bytes)) {
    if (rec.user_crc != before.user_crc) (void)files_.WriteIndexAt(IndexPos(cur_num_), before);
    return rc;
  }
  *IndexEntry(cur_num_) = rec;
  HoldStoredHeader(cur_num_, rec.hdr_offset);
  return 0;
}

// A header of another length never overruns the next one: it is appended and the index
// pointed at it (the moment the rewrite is stored); then the old copy is marked deleted,
// which only frees it: a failure there is no failure of the rewrite.
int JamBase::MoveRewrittenHeader(JamIndexRecord rec, JamMsgHeader old,
                                 const std::vector<uint8_t>& bytes) {
  const uint32_t old_offset = rec.hdr_offset;
  if (int rc = files_.AppendHeader(bytes, &rec.hdr_offset)) return rc;
  rec.user_crc = JamNameCrc(to_);
  if (int rc = files_.WriteIndexAt(IndexPos(cur_num_), rec)) return rc;
  *IndexEntry(cur_num_) = rec;
  HoldStoredHeader(cur_num_, rec.hdr_offset);
  ++base_hdr_.mod_counter;  // the header moved: readers must see the new index
  old.attribute |= kJamAttrDeleted;
  (void)files_.WriteHeaderAt(old_offset, EncodeJamMsgHeader(old));
  return 0;
}

// Writes the fixed part of the current header back in place. Refused while a message
// is being composed (the header fields then hold the composed message), when the
// header held is not the one of the current message (a seek without ReadHeader, or
// another program moved it meanwhile) and when the stored header no longer has the
// length of the one read.
int JamBase::WriteHeaderUnderLock(bool* was_deleted) {
  if (composing_) return kJamBusyComposing;
  const JamIndexRecord* rec = RecordOf(cur_num_);
  if (!rec || rec->deleted()) return kJamCorrupt;
  if (hdr_num_ != cur_num_ || hdr_offset_ != rec->hdr_offset) return kJamCorrupt;
  JamMsgHeader stored;
  if (int rc = ReadStoredHeader(rec->hdr_offset, &stored, nullptr, nullptr)) return rc;
  if (stored.subfield_len != hdr_.subfield_len) return kJamCorrupt;
  if (was_deleted) *was_deleted = (stored.attribute & kJamAttrDeleted) != 0;
  InvalidateProbe();
  const JamMsgHeader merged = MergeHeaderChanges(hdr_read_, hdr_, stored);
  if (int rc = files_.WriteHeaderAt(rec->hdr_offset, EncodeJamMsgHeader(merged))) return rc;
  hdr_ = merged;
  hdr_read_ = merged;
  return 0;
}

MsgBaseCode JamBase::WriteHeader() {
  if (files_.read_only()) return kMsgBaseReadOnly;
  UpdateLock lock(this);
  if (!lock.ok()) return kJamLockFailed;
  last_error_ = WriteHeaderUnderLock();
  if (!lock.Release() && last_error_ == 0) last_error_ = kJamLockFailed;
  return last_error_;
}

MsgBaseCode JamBase::DeleteMsg() {
  if (composing_) return kJamBusyComposing;
  if (IsDeleted()) return 0;
  if (files_.read_only()) return kMsgBaseReadOnly;
  UpdateLock lock(this);
  if (!lock.ok()) return kJamLockFailed;
  hdr_.attribute |= kJamAttrDeleted;
  bool was_deleted = false;  // another program marked the header meanwhile
  if (int rc = WriteHeaderUnderLock(&was_deleted)) {
    hdr_.attribute &= ~kJamAttrDeleted;
    last_error_ = rc;
    return rc;
  }
  if (!was_deleted && base_hdr_.active_msgs > 0) --base_hdr_.active_msgs;
  ++base_hdr_.mod_counter;
  const JamIndexRecord gone{kJamDeletedOffset, kJamDeletedOffset};
  if (int rc = files_.WriteIndexAt(IndexPos(cur_num_), gone)) {
    last_error_ = rc;
    return rc;
  }
  *IndexEntry(cur_num_) = gone;
  if (live_records_ > 0) --live_records_;
  if (live_count_valid_ && !was_deleted && live_count_ > 0) --live_count_;
  return lock.Release() ? 0 : kJamLockFailed;
}

MsgBaseCode JamBase::MarkRead(bool save) {
  if (hdr_.times_read == 0) hdr_.times_read = 1;
  if (save) return WriteHeader();
  return files_.read_only() ? kMsgBaseReadOnly : 0;
}

}  // namespace velmora
