// SquishBase: opening and closing, the update lock, and the index held in memory with
// the position in it.
#include <algorithm>
#include <new>

#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "msgbase/squish/squish_update.h"

namespace velmora {

namespace {

constexpr uint32_t kLargestNumber = 0x7FFFFFFFu;  // message numbers are signed 32-bit
constexpr int kRelockTries = 8;  // .sqd replaced again and again while we lock: give up

}  // namespace

SquishBase::~SquishBase() {
  if (files_.is_open()) (void)files_.Close();
}

// A DOS-style path from the area list ("\" separators) names the same files here. The
// path is kept whole: cut short it would name other files.
void SquishBase::SetPath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  files_.SetPath(p);
}

MsgBaseCode SquishBase::Open() {
  lock_count_ = 0;
  last_error_ = 0;
  if (int rc = files_.Open()) return rc;
  std::vector<uint8_t> hb;
  int rc = ReadHeaderBytes(&hb);
  if (!rc) rc = LoadBase(hb);
  if (rc) {
    (void)files_.Close();
    return rc;
  }
  pos_ = -1;
  pos_uid_ = 0;
  return 0;
}

MsgBaseCode SquishBase::Close() {
  lock_count_ = 0;  // closing .sqd releases the lock byte with it
  index_.clear();
  skip_.clear();
  usable_ = 0;
  return files_.Close();
}

bool SquishBase::Exists() { return files_.DataExists(); }

bool SquishBase::Lock() {
  if (lock_count_ == 0) {
    if (int rc = TakeLockByte()) {
      last_error_ = rc;
      return false;
    }
    // The counters and the index as other programs left them, now that they must wait.
    if (int rc = RefreshIfChanged()) {
      last_error_ = rc;
      (void)files_.UnlockByte();
      return false;
    }
    free_cache_valid_ = false;
    DropBlock();
  }
  ++lock_count_;
  return true;
}

// The byte at offset 0 of .sqd, on the files that the names of the base name now: a file
// another program replaced is opened again (and the base read afresh), and when that was
// .sqd the lock is taken again on the new one (the byte held belonged to the old file).
int SquishBase::TakeLockByte() {
  for (int tries = 0; tries < kRelockTries; ++tries) {
    if (int rc = files_.LockByte()) return rc;
    bool data_file = false, any = false;
    if (int rc = files_.ReopenReplaced(&data_file, &any)) {
      (void)files_.UnlockByte();
      return rc;
    }
    if (any) seen_header_.clear();  // RefreshIfChanged reads everything again
    if (!data_file) return 0;
  }
  return kDosSharingViolation;
}

bool SquishBase::Unlock() {
  if (lock_count_ <= 0) return false;
  if (--lock_count_ > 0) return true;
  if (int rc = files_.UnlockByte()) {
    last_error_ = rc;
    return false;
  }
  return true;
}

int SquishBase::ReadHeaderBytes(std::vector<uint8_t>* out) {
  return files_.ReadData(0, kSquishBaseHeaderMax, out);
}

// The base header from `header_bytes` and the index from .sqi. The index is read only as
// far as .sqd could hold messages for it (each needs a frame header and a message
// header), so a damaged, huge .sqi is never read whole.
int SquishBase::LoadBase(std::span<const uint8_t> header_bytes) {
  SquishBaseHeader h;
  switch (ParseSquishBaseHeader(header_bytes, &h)) {
    case SquishHeaderParse::kOk: break;
    case SquishHeaderParse::kTooLong: return kSquishHeaderTooLong;
    case SquishHeaderParse::kShort:
    case SquishHeaderParse::kDamaged: return kSquishCorrupt;
  }
  uint64_t data_size = 0, index_size = 0;
  if (int rc = files_.DataSize(&data_size)) return rc;
  if (int rc = files_.IndexSize(&index_size)) return rc;
  const uint64_t most = (data_size / (h.sz_sqhdr + kSquishMsgHeaderSize) + 1) *
                        kSquishIndexRecordSize;
  header_ = std::move(h);
  data_size_ = data_size;
  DropBlock();
  index_.clear();
  skip_.clear();
  usable_ = 0;
  seen_header_.clear();  // a failure below reads everything again next time
  try {
    std::vector<uint8_t> bytes;
    if (int rc = files_.ReadIndex(static_cast<size_t>(std::min(most, index_size)), &bytes)) {
      return rc;
    }
    index_ = ParseSquishIndex(bytes);
    MarkUsable(0);
  } catch (const std::bad_alloc&) {
    index_.clear();
    skip_.clear();
    usable_ = 0;
    return kSquishIndexNoMemory;
  }
  seen_header_.assign(header_bytes.begin(), header_bytes.begin() + header_.len);
  seen_index_size_ = index_size;
  Refind();
  return 0;
}

// Reads the base again when its header or the length of .sqi changed since we last read
// or wrote them (another program stored, deleted or moved messages).
int SquishBase::RefreshIfChanged() {
  if (!files_.is_open()) return 0;
  std::vector<uint8_t> hb;
  if (int rc = ReadHeaderBytes(&hb)) return rc;
  uint64_t index_size = 0;
  if (int rc = files_.IndexSize(&index_size)) return rc;
  const size_t len = SquishHeaderLength(hb);
  const bool same = index_size == seen_index_size_ && len == seen_header_.size() &&
                    hb.size() >= len && std::equal(seen_header_.begin(), seen_header_.end(),
                                                   hb.begin());
  return same ? 0 : LoadBase(hb);
}

// A change that moves frames or index records reads the whole index first: another
// program may have changed a record in place without changing the header.
int SquishBase::ReloadUnderLock() {
  std::vector<uint8_t> hb;
  if (int rc = ReadHeaderBytes(&hb)) return rc;
  return LoadBase(hb);
}

// Marks the records from `from` on: a record joins the walk when it names a place in the
// frame area and a number above the one before it. Records before `from` are kept.
void SquishBase::MarkUsable(size_t from) {
  for (size_t i = from; i < skip_.size(); ++i) usable_ -= skip_[i] == 0 ? 1 : 0;
  skip_.resize(from);
  uint32_t prev = 0;
  for (size_t i = from; i-- > 0;) {
    if (skip_[i] != 1) {
      prev = index_[i].umsgid;
      break;
    }
  }
  skip_.reserve(index_.size());
  for (size_t i = from; i < index_.size(); ++i) {
    const SquishIndexRecord& r = index_[i];
    const bool ok = SquishOfsFits(header_, data_size_, r.ofs) && r.umsgid != 0 &&
                    r.umsgid <= kLargestNumber && r.umsgid > prev;
    skip_.push_back(ok ? 0 : 1);
    if (ok) {
      prev = r.umsgid;
      ++usable_;
    }
  }
  ordered_ = std::find(skip_.begin(), skip_.end(), uint8_t{1}) == skip_.end();
}

bool SquishBase::Usable(int64_t pos) const {
  return pos >= 0 && pos < Size() && skip_[static_cast<size_t>(pos)] == 0;
}

int64_t SquishBase::LowerBound(int64_t n) const {
  if (n <= 0) return 0;
  if (ordered_) {
    auto it = std::lower_bound(index_.begin(), index_.end(), n,
                               [](const SquishIndexRecord& r, int64_t v) {
                                 return int64_t{r.umsgid} < v;
                               });
    return it - index_.begin();
  }
  // Numbers of the walk ascend even when records between them are out of order.
  for (int64_t i = 0; i < Size(); ++i) {
    if (Usable(i) && int64_t{index_[static_cast<size_t>(i)].umsgid} >= n) return i;
  }
  return Size();
}

int64_t SquishBase::FindUid(uint32_t uid) const {
  const int64_t p = UsableFrom(LowerBound(uid));
  return Usable(p) && index_[static_cast<size_t>(p)].umsgid == uid ? p : -1;
}

int64_t SquishBase::UsableFrom(int64_t pos) const {
  pos = std::max<int64_t>(pos, 0);
  while (pos < Size() && !Usable(pos)) ++pos;
  return pos;
}

int64_t SquishBase::UsableUpTo(int64_t pos) const {
  pos = std::min(pos, Size() - 1);
  while (pos >= 0 && !Usable(pos)) --pos;
  return pos;
}

void SquishBase::SetPos(int64_t pos) {
  pos_ = std::clamp<int64_t>(pos, -1, Size());
  pos_uid_ = Usable(pos_) ? index_[static_cast<size_t>(pos_)].umsgid : 0;
}

// After the index was read again: the current message by its number (the next one when
// it is gone); before the first and after the last stay so.
void SquishBase::Refind() {
  if (pos_uid_ != 0) {
    SetPos(UsableFrom(LowerBound(pos_uid_)));
  } else if (pos_ >= 0) {
    pos_ = Size();
  }
}

// Takes into memory what a committed update wrote.
void SquishBase::ApplyUpdate(const SquishUpdate& up) {
  DropBlock();
  header_ = up.header();
  uint64_t size = 0;
  if (files_.DataSize(&size) == 0) data_size_ = size;
  if (up.index_changed()) {
    const size_t first = up.index_first();
    std::vector<SquishIndexRecord> tail = up.NewTail();  // before the old records go
    index_.resize(first);
    index_.insert(index_.end(), tail.begin(), tail.end());
    MarkUsable(first);
    seen_index_size_ = index_.size() * kSquishIndexRecordSize;
  }
  seen_header_ = EncodeSquishBaseHeader(header_);
  seen_header_.resize(header_.len);
  Refind();
}

bool SquishBase::MsgFound() { return Usable(pos_); }

int32_t SquishBase::GetMsgNum() {
  return MsgFound() ? static_cast<int32_t>(index_[static_cast<size_t>(pos_)].umsgid) : -1;
}

int32_t SquishBase::GetMsgIndex() { return static_cast<int32_t>(pos_ + 1); }

// The highest number as the files say now.
int32_t SquishBase::GetHighMsgNum() {
  if (lock_count_ == 0) {
    if (int rc = RefreshIfChanged()) last_error_ = rc;
  }
  const int64_t p = UsableUpTo(Size() - 1);
  if (p >= 0) return static_cast<int32_t>(index_[static_cast<size_t>(p)].umsgid);
  return static_cast<int32_t>(std::clamp<uint32_t>(header_.uid, 1, kLargestNumber) - 1);
}

// The messages a walk sees: the index as the files hold it now, not the stored NumMsg
// (which another program may have left wrong).
int32_t SquishBase::GetMsgCount(bool) {
  if (lock_count_ == 0) {
    if (int rc = RefreshIfChanged()) last_error_ = rc;
  }
  return static_cast<int32_t>(usable_);
}

// Number-order moves.
void SquishBase::SeekFirstFrom(int32_t n) {
  DropBlock();  // a new walk sees what other programs changed meanwhile
  if (lock_count_ == 0) {
    if (int rc = RefreshIfChanged()) last_error_ = rc;
  }
  SetPos(UsableFrom(LowerBound(n)));
}

void SquishBase::SeekLastUpTo(int32_t n) {
  DropBlock();
  if (lock_count_ == 0) {
    if (int rc = RefreshIfChanged()) last_error_ = rc;
  }
  SetPos(UsableUpTo(LowerBound(int64_t{n} + 1) - 1));
}

void SquishBase::StepNext() {
  const bool before_first = pos_ < 0;
  const bool found = MsgFound();
  const uint32_t uid = pos_uid_;
  int64_t p = UsableFrom(before_first ? 0 : std::min(pos_ + 1, Size()));
  if (p >= Size() && lock_count_ == 0 && (before_first || found)) {
    // At the end: messages may have arrived meanwhile; go on into them.
    if (int rc = RefreshIfChanged()) last_error_ = rc;
    p = UsableFrom(before_first ? 0 : LowerBound(int64_t{uid} + 1));
  }
  SetPos(p);
}

void SquishBase::StepPrev() { SetPos(UsableUpTo(std::min(pos_, Size()) - 1)); }

}  // namespace velmora
