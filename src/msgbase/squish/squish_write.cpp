// SquishBase: composing, saving, rewriting, writing headers back, the read mark, deleting,
// the MaxMsg purge and the free chain.
//
// Every change runs under UpdateLock (byte 0 of .sqd) and goes through one
// SquishUpdate: the frames it links to are read and checked, the change is worked out in
// memory, then written (new frame, neighbours' links, index, base header) and undone when
// a write fails. Only then does memory follow (ApplyUpdate).
#include <algorithm>

#include "core/datetime.h"
#include "core/strutil.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "msgbase/squish/squish_update.h"
#include "msgbase/update_lock.h"

namespace velmora {

namespace {

constexpr size_t kFreeCacheSize = 500;
constexpr uint32_t kLargestNumber = 0x7FFFFFFFu;

// The characters of `s` from `pos`, at most `n` (empty when `s` is shorter).
std::string Part(const std::string& s, size_t pos, size_t n) {
  return pos < s.size() ? s.substr(pos, n) : std::string();
}

// A chain position taken from a frame agrees with the base header: a frame without a
// predecessor must be its chain's head, one without a successor its tail.
bool ChainEndsAgree(uint32_t ofs, const SquishFrameHeader& f, uint32_t head, uint32_t tail) {
  if (f.prev_frame == ofs || f.next_frame == ofs) return false;
  if (f.prev_frame != 0 && f.prev_frame == f.next_frame) return false;
  return (f.prev_frame != 0 || head == ofs) && (f.next_frame != 0 || tail == ofs);
}

// A neighbour in the message chain (none at its ends) must be a message frame: linking a
// free frame into it would put one frame on both chains.
bool OnMessageChain(const SquishFrameHeader* f) {
  return f == nullptr || f->frame_type == kSqFrameMessage;
}

}  // namespace

void SquishBase::NewMsg() {
  composing_ = true;
  xmsg_ = SquishMsgHeader{};
  frame_ = SquishFrameHeader{};
  compose_text_.clear();
  ClearText();
  // A message saved without SetDate and SetTime is dated now.
  const PackedDateTime now = GetPackedNow();
  compose_date_ = PackedDateStr(now);
  compose_time_ = PackedTimeStr(now).substr(0, 5);
}

void SquishBase::SetFrom(const std::string& name) {
  xmsg_.from = CutField(ToExport(name), kSquishNameWidth);
}
void SquishBase::SetTo(const std::string& name) {
  xmsg_.to = CutField(ToExport(name), kSquishNameWidth);
}
void SquishBase::SetSubj(const std::string& s) {
  xmsg_.subj = CutField(ToExport(s), kSquishSubjectWidth);
}

// The dates of the composed message from SetDate ("MM-DD-YY") and SetTime ("HH:MM").
void SquishBase::StampComposed() {
  DateTimeRec r;
  const int32_t yy = StrToNum(Part(compose_date_, 6, 2));
  r.year = yy < 80 ? 2000 + yy : 1900 + yy;
  r.month = StrToNum(Part(compose_date_, 0, 2));
  r.day = StrToNum(Part(compose_date_, 3, 2));
  r.hour = StrToNum(Part(compose_time_, 0, 2));
  r.min = StrToNum(Part(compose_time_, 3, 2));
  r.sec = 0;
  xmsg_.ftsc_date = (FormatDateTime("DD NNN YY  ", r) + Part(compose_time_, 0, 5) + ":00")
                        .substr(0, kSquishFtscDateWidth);
  xmsg_.date_written = SquishSwapHalves(PackDateTime(r));
  xmsg_.date_arrived = SquishSwapHalves(GetPackedNow());
  xmsg_.utc_ofs = 0;
  xmsg_.umsgid = 0;
}

// Frame header, padding to the base's frame header length, message header, the text and
// the NUL that ends it.
std::vector<uint8_t> SquishBase::ComposedFrame(const SquishFrameHeader& fh) const {
  const auto fb = EncodeSquishFrameHeader(fh);
  const auto xb = EncodeSquishMsgHeader(xmsg_);
  std::vector<uint8_t> b(header_.sz_sqhdr + xb.size() + compose_text_.size() + 1, 0);
  auto at = std::copy(fb.begin(), fb.end(), b.begin());
  at = std::copy(xb.begin(), xb.end(), b.begin() + header_.sz_sqhdr);
  std::copy(compose_text_.begin(), compose_text_.end(), at);  // the NUL stays after it
  return b;
}

// The first free frames of the free chain, as far as the chain reads well.
int SquishBase::BuildFreeCache() {
  free_cache_.clear();
  free_cache_valid_ = true;
  std::vector<uint8_t> b;
  for (uint32_t ofs = header_.free_frame; ofs != 0 && free_cache_.size() < kFreeCacheSize;) {
    if (int rc = files_.ReadData(ofs, kSquishFrameHeaderSize, &b)) return rc;
    SquishFrameHeader f;
    if (!ParseSquishFrameHeader(b, &f) || f.frame_type != kSqFrameFree ||
        !SquishFrameFits(header_, data_size_, ofs, f)) {
      break;
    }
    free_cache_.emplace_back(ofs, f.frame_length);
    ofs = f.next_frame;
  }
  return 0;
}

// Takes the free frame of the smallest length above `need` out of the free chain (*ofs
// 0: none fits, the message is appended). A frame whose chain does not read well is not
// offered again.
int SquishBase::TakeFreeFrame(SquishUpdate& up, uint32_t need, uint32_t* ofs, uint32_t* len) {
  *ofs = 0;
  if (!free_cache_valid_) {
    if (int rc = BuildFreeCache()) return rc;
  }
  for (;;) {
    auto best = free_cache_.end();
    for (auto it = free_cache_.begin(); it != free_cache_.end(); ++it) {
      if (it->second > need && (best == free_cache_.end() || it->second < best->second)) best = it;
    }
    if (best == free_cache_.end()) return 0;
    const uint32_t at = best->first;
    free_cache_.erase(best);
    SquishFrameHeader* f = nullptr;
    SquishFrameHeader* prev = nullptr;
    SquishFrameHeader* next = nullptr;
    int rc = up.Frame(at, &f);
    if (rc && rc != kSquishCorrupt) return rc;
    SquishBaseHeader& h = up.Header();
    if (rc || f->frame_type != kSqFrameFree ||
        !ChainEndsAgree(at, *f, h.free_frame, h.last_free_frame)) {
      continue;
    }
    if (f->prev_frame) rc = up.Frame(f->prev_frame, &prev);
    if (!rc && f->next_frame) rc = up.Frame(f->next_frame, &next);
    if (rc && rc != kSquishCorrupt) return rc;
    if (rc || (prev && prev->frame_type != kSqFrameFree) ||
        (next && next->frame_type != kSqFrameFree)) {
      continue;  // its neighbours do not read as free frames: left where it is
    }
    if (prev) prev->next_frame = f->next_frame; else h.free_frame = f->next_frame;
    if (next) next->prev_frame = f->prev_frame; else h.last_free_frame = f->prev_frame;
    *ofs = at;
    *len = f->frame_length;
    return 0;
  }
}

// The frame at `ofs` (out of the message chain already) goes to the end of the free chain.
int SquishBase::AppendToFreeChain(SquishUpdate& up, uint32_t ofs) {
  SquishBaseHeader& h = up.Header();
  SquishFrameHeader* m = nullptr;
  if (int rc = up.Frame(ofs, &m)) return rc;
  if (h.last_free_frame == ofs) return kSquishCorrupt;
  if (h.last_free_frame != 0) {
    SquishFrameHeader* last = nullptr;
    if (int rc = up.Frame(h.last_free_frame, &last)) return rc;
    if (last->frame_type != kSqFrameFree) return kSquishCorrupt;
    last->next_frame = ofs;
  } else {
    h.free_frame = ofs;
  }
  m->frame_type = kSqFrameFree;
  m->prev_frame = h.last_free_frame;
  m->next_frame = 0;
  h.last_free_frame = ofs;
  return 0;
}

// Where the composed message of `need` bytes goes: a free frame longer than it, or the
// end of the frame area. `fh` gets the frame's lengths and type.
int SquishBase::PlaceComposed(SquishUpdate& up, uint32_t need, uint32_t* ofs,
                              SquishFrameHeader* fh) {
  uint32_t len = 0;
  if (int rc = TakeFreeFrame(up, need, ofs, &len)) return rc;
  SquishBaseHeader& h = up.Header();
  if (*ofs == 0) {
    if (h.end_frame < h.len) return kSquishCorrupt;
    const uint64_t end = uint64_t{h.end_frame} + h.sz_sqhdr + need;
    if (end > UINT32_MAX) return kSquishFull;
    *ofs = h.end_frame;
    len = need;
    h.end_frame = static_cast<uint32_t>(end);
  }
  *fh = SquishFrameHeader{};
  fh->frame_length = len;
  fh->msg_length = need;
  return 0;
}

void SquishBase::HoldSaved(uint32_t uid, uint32_t ofs, const SquishFrameHeader& fh) {
  composing_ = false;
  held_uid_ = uid;
  held_ofs_ = ofs;
  frame_ = fh;
  xmsg_read_ = xmsg_;
  ClearText();
}

MsgBaseCode SquishBase::SaveNewMsg() {
  last_error_ = 0;
  if (files_.read_only()) return last_error_ = kSquishReadOnly;
  StampComposed();
  UpdateLock lock(this);
  if (!lock.ok()) return last_error_ ? last_error_ : kSquishLockFailed;
  if (int rc = SaveUnderLock()) return last_error_ = rc;
  // Stored, with its counters; only releasing the lock failed.
  if (!lock.Release()) return last_error_ = kSquishSavedUnlockFailed;
  return 0;
}

int SquishBase::SaveUnderLock() {
  const uint64_t need64 = kSquishMsgHeaderSize + uint64_t{compose_text_.size()} + 1;
  const int64_t last = UsableUpTo(Size() - 1);
  const uint32_t after = last >= 0 ? index_[static_cast<size_t>(last)].umsgid + 1 : 1;
  const uint32_t uid = std::max(header_.uid, after);
  if (need64 > UINT32_MAX || uid > kLargestNumber) return kSquishFull;
  const auto need = static_cast<uint32_t>(need64);
  SquishUpdate up(files_, header_, index_, data_size_);
  SquishFrameHeader fh;
  uint32_t ofs = 0;
  int rc = PlaceComposed(up, need, &ofs, &fh);
  SquishBaseHeader& h = up.Header();
  if (!rc && h.last_frame != 0) {
    SquishFrameHeader* tail = nullptr;
    rc = up.Frame(h.last_frame, &tail);
    if (!rc && tail->frame_type != kSqFrameMessage) rc = kSquishCorrupt;
    if (!rc) tail->next_frame = ofs;
  }
  if (rc) {
    free_cache_valid_ = false;
    return rc;
  }
  fh.prev_frame = h.last_frame;
  if (h.last_frame == 0) h.begin_frame = ofs;
  h.last_frame = ofs;
  h.num_msg = static_cast<uint32_t>(index_.size() + 1);
  h.high_msg = h.num_msg;
  h.uid = uid + 1;
  up.SetIndexTail(index_.size(), {{ofs, uid, SquishToHash(xmsg_.to)}}, index_.size() + 1);
  if ((rc = up.PutData(ofs, ComposedFrame(fh))) != 0 || (rc = up.Commit()) != 0) {
    free_cache_valid_ = false;
    return rc;
  }
  ApplyUpdate(up);
  HoldSaved(uid, ofs, fh);
  ApplyMaxMsg();
  SetPos(FindUid(uid));
  return 0;
}

MsgBaseCode SquishBase::RewriteMsg() {
  last_error_ = 0;
  if (files_.read_only()) return last_error_ = kSquishReadOnly;
  if (!composing_) return last_error_ = kSquishBusyComposing;
  StampComposed();
  UpdateLock lock(this);
  if (!lock.ok()) return last_error_ ? last_error_ : kSquishLockFailed;
  if (int rc = RewriteUnderLock()) return last_error_ = rc;
  if (!lock.Release()) return last_error_ = kSquishSavedUnlockFailed;
  return 0;
}

// The composed message goes into a frame of its own (reused or appended) that takes the
// old frame's place in the message chain; the old frame goes onto the free chain. The
// message is found by the number its header was read from, after the index is read again.
int SquishBase::RewriteUnderLock() {
  if (int rc = ReloadUnderLock()) return rc;
  const int64_t pos = FindUid(held_uid_);
  if (pos < 0) return kSquishCorrupt;  // gone meanwhile: nothing is written
  const SquishIndexRecord rec = index_[static_cast<size_t>(pos)];
  SquishFrameHeader stored_frame;
  SquishMsgHeader stored;
  if (int rc = ReadMessageAt(rec.ofs, &stored_frame, &stored, nullptr)) return rc;
  // The composer does not know the answers to this message: their links stay.
  if (std::all_of(xmsg_.replies.begin(), xmsg_.replies.end(), [](uint32_t r) { return r == 0; })) {
    xmsg_.replies = stored.replies;
  }
  const uint64_t need64 = kSquishMsgHeaderSize + uint64_t{compose_text_.size()} + 1;
  if (need64 > UINT32_MAX) return kSquishFull;
  SquishUpdate up(files_, header_, index_, data_size_);
  SquishFrameHeader fh;
  uint32_t ofs = 0;
  int rc = PlaceComposed(up, static_cast<uint32_t>(need64), &ofs, &fh);
  if (!rc) rc = TakeChainPlace(up, rec.ofs, ofs, &fh);
  if (!rc) {
    up.SetIndexTail(static_cast<size_t>(pos), {{ofs, rec.umsgid, SquishToHash(xmsg_.to)}},
                    index_.size());
    rc = up.PutData(ofs, ComposedFrame(fh));
    if (!rc) rc = up.Commit();
  }
  if (rc) {
    free_cache_valid_ = false;
    return rc;
  }
  ApplyUpdate(up);
  OfferFreeFrame(rec.ofs, stored_frame.frame_length);
  HoldSaved(rec.umsgid, ofs, fh);
  ApplyMaxMsg();
  return 0;
}

// The frame at `ofs` takes the place of the message frame at `old_ofs` in the message
// chain (`fh` gets its links); the old frame goes onto the free chain.
int SquishBase::TakeChainPlace(SquishUpdate& up, uint32_t old_ofs, uint32_t ofs,
                               SquishFrameHeader* fh) {
  SquishFrameHeader* old = nullptr;
  SquishFrameHeader* prev = nullptr;
  SquishFrameHeader* next = nullptr;
  if (int rc = up.Frame(old_ofs, &old)) return rc;
  if (old->frame_type != kSqFrameMessage ||
      !ChainEndsAgree(old_ofs, *old, up.Header().begin_frame, up.Header().last_frame)) {
    return kSquishCorrupt;
  }
  if (old->prev_frame) {
    if (int rc = up.Frame(old->prev_frame, &prev)) return rc;
  }
  if (old->next_frame) {
    if (int rc = up.Frame(old->next_frame, &next)) return rc;
  }
  if (!OnMessageChain(prev) || !OnMessageChain(next)) return kSquishCorrupt;
  fh->prev_frame = old->prev_frame;
  fh->next_frame = old->next_frame;
  if (prev) prev->next_frame = ofs; else up.Header().begin_frame = ofs;
  if (next) next->prev_frame = ofs; else up.Header().last_frame = ofs;
  return AppendToFreeChain(up, old_ofs);
}

// A frame that went onto the free chain is offered to the next saves of this lock.
void SquishBase::OfferFreeFrame(uint32_t ofs, uint32_t length) {
  if (free_cache_valid_ && free_cache_.size() < kFreeCacheSize) {
    free_cache_.emplace_back(ofs, length);
  }
}

bool SquishBase::RefuseChange() {
  last_error_ = composing_ ? kSquishBusyComposing : files_.read_only() ? kSquishReadOnly : 0;
  return last_error_ != 0;
}

MsgBaseCode SquishBase::WriteHeader() {
  if (RefuseChange()) return last_error_;
  UpdateLock lock(this);
  if (!lock.ok()) return last_error_ ? last_error_ : kSquishLockFailed;
  last_error_ = WriteHeaderUnderLock();
  if (!lock.Release() && last_error_ == 0) last_error_ = kSquishLockFailed;
  return last_error_;
}

// The index position of the message whose header is held, its record read afresh from
// .sqi; the whole index is read again when the records moved in place.
int SquishBase::FindHeldRecord(int64_t* pos) {
  if (held_uid_ == 0) return kSquishCorrupt;
  *pos = FindUid(held_uid_);
  std::vector<uint8_t> rb;
  if (*pos >= 0) {
    if (int rc = files_.ReadIndexRecord(static_cast<size_t>(*pos), &rb)) return rc;
    if (rb.size() == kSquishIndexRecordSize) {
      const SquishIndexRecord fresh =
          ParseSquishIndexRecord(std::span(rb).first<kSquishIndexRecordSize>());
      if (fresh.umsgid == held_uid_) {
        index_[static_cast<size_t>(*pos)] = fresh;
        return 0;
      }
    }
  }
  if (int rc = ReloadUnderLock()) return rc;
  *pos = FindUid(held_uid_);
  return *pos < 0 ? kSquishCorrupt : 0;
}

// The message header held goes back onto the frame whose index record holds the number
// it was read from (looked up afresh): only the fields changed since the read replace
// what is stored, and the frame header stays as it is.
int SquishBase::WriteHeaderUnderLock() {
  int64_t pos = -1;
  if (int rc = FindHeldRecord(&pos)) return rc;
  SquishIndexRecord rec = index_[static_cast<size_t>(pos)];
  if (!SquishOfsFits(header_, data_size_, rec.ofs)) return kSquishCorrupt;
  SquishFrameHeader frame;
  SquishMsgHeader stored;
  std::vector<uint8_t> raw;
  if (int rc = ReadMessageAt(rec.ofs, &frame, &stored, &raw)) return rc;
  std::vector<uint8_t> merged = raw;
  MergeSquishMsgHeader(xmsg_read_, xmsg_, std::span(merged).first<kSquishMsgHeaderSize>());
  SquishMsgHeader now;
  (void)ParseSquishMsgHeader(merged, &now);
  SquishUpdate up(files_, header_, index_, data_size_);
  if (merged != raw) {
    if (int rc = up.PutData(rec.ofs + header_.sz_sqhdr, merged, raw)) return rc;
  }
  const uint32_t hash = (now.attr & kSqAttrReceived) ? 0 : SquishToHash(now.to);
  if (hash != rec.hash) {
    rec.hash = hash;
    up.SetIndexTail(static_cast<size_t>(pos), {rec}, index_.size());
  }
  if (int rc = up.Commit()) return rc;
  ApplyUpdate(up);
  // Addresses the control information gave stay what the reader shows.
  now.orig = xmsg_.orig;
  now.dest = xmsg_.dest;
  xmsg_ = now;
  xmsg_read_ = now;
  held_ofs_ = rec.ofs;
  frame_ = frame;
  return 0;
}

MsgBaseCode SquishBase::MarkRead(bool save) {
  if (composing_) return last_error_ = kSquishBusyComposing;
  // Only the read mark: 10000h tells the tosser that an echomail left the system.
  xmsg_.attr |= kSqAttrRead;
  if (save) return WriteHeader();
  return files_.read_only() ? kSquishReadOnly : 0;
}

MsgBaseCode SquishBase::DeleteMsg() {
  if (RefuseChange()) return last_error_;
  if (!MsgFound()) return last_error_ = kSquishCorrupt;
  const uint32_t uid = pos_uid_;
  UpdateLock lock(this);
  if (!lock.ok()) return last_error_ ? last_error_ : kSquishLockFailed;
  int rc = ReloadUnderLock();
  const int64_t pos = rc ? -1 : FindUid(uid);
  if (!rc && pos < 0) rc = kSquishCorrupt;
  if (!rc) rc = KillAt(pos);
  if (!rc && held_uid_ == uid) ForgetHeld();
  last_error_ = rc;
  if (!lock.Release() && last_error_ == 0) last_error_ = kSquishLockFailed;
  return last_error_;
}

// Takes the message at index position `pos` out of the message chain and the index; its
// frame goes onto the free chain.
int SquishBase::KillAt(int64_t pos) {
  const SquishIndexRecord rec = index_[static_cast<size_t>(pos)];
  SquishUpdate up(files_, header_, index_, data_size_);
  SquishFrameHeader* m = nullptr;
  SquishFrameHeader* prev = nullptr;
  SquishFrameHeader* next = nullptr;
  int rc = up.Frame(rec.ofs, &m);
  if (!rc && (m->frame_type != kSqFrameMessage ||
              !ChainEndsAgree(rec.ofs, *m, header_.begin_frame, header_.last_frame))) {
    rc = kSquishCorrupt;
  }
  if (!rc && m->prev_frame) rc = up.Frame(m->prev_frame, &prev);
  if (!rc && m->next_frame) rc = up.Frame(m->next_frame, &next);
  if (!rc && (!OnMessageChain(prev) || !OnMessageChain(next))) rc = kSquishCorrupt;
  const uint32_t length = rc ? 0 : m->frame_length;
  if (!rc) {
    if (prev) prev->next_frame = m->next_frame; else up.Header().begin_frame = m->next_frame;
    if (next) next->prev_frame = m->prev_frame; else up.Header().last_frame = m->prev_frame;
    rc = AppendToFreeChain(up, rec.ofs);
  }
  if (!rc) {
    const auto p = static_cast<size_t>(pos);
    up.SetIndexTail(p, std::vector<SquishIndexRecord>(index_.begin() + pos + 1, index_.end()),
                    index_.size() - 1);
    up.Header().num_msg = static_cast<uint32_t>(index_.size() - 1);
    up.Header().high_msg = up.Header().num_msg;
    rc = up.Commit();
  }
  if (rc) {
    free_cache_valid_ = false;
    return rc;
  }
  ApplyUpdate(up);
  OfferFreeFrame(rec.ofs, length);
  return 0;
}

// Deletes the oldest messages after the first SkipMsg ones while there are more than
// MaxMsg. A purge that fails stops the purging; the save before it stands.
void SquishBase::ApplyMaxMsg() {
  while (header_.max_msg > 0 && header_.skip_msg < header_.max_msg &&
         usable_ > int64_t{header_.max_msg}) {
    int64_t p = UsableFrom(0);
    for (uint32_t k = 0; k < header_.skip_msg; ++k) p = UsableFrom(p + 1);
    if (p >= Size() || KillAt(p) != 0) return;
  }
}

}  // namespace velmora
