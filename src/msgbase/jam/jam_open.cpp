// JamBase: opening and closing, the update lock, and the index held in memory.
#include <algorithm>
#include <cstdint>

#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_errors.h"

namespace velmora {

namespace {
// Times the lock is taken again when .jhr itself was replaced under it.
constexpr int kRelockTries = 8;
}  // namespace

JamBase::~JamBase() {
  if (files_.is_open()) (void)files_.Close();
}

// The whole path names the base: one cut short would name files that no tosser looks
// at (the factory refuses a base spec too long for a base). A DOS-style path from the area
// list ("\" separators) names the same files here.
void JamBase::SetPath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  files_.SetPath(p);
}

MsgBaseCode JamBase::Open() {
  lock_count_ = 0;
  last_error_ = 0;
  if (int rc = files_.Open()) return rc;
  int rc = files_.ReadBaseHeader(&base_hdr_);
  if (!rc) rc = LoadIndex();
  if (!rc && !NumbersFit()) rc = kJamCorrupt;
  if (rc) {
    (void)files_.Close();
    return rc;
  }
  seen_mod_counter_ = base_hdr_.mod_counter;
  window_.clear();
  win_start_ = 0;
  cur_num_ = 0;
  // A sort cut short by a crash is rolled back before anything is read.
  if (!files_.read_only() && files_.JournalExists() && Lock()) (void)Unlock();
  return 0;
}

MsgBaseCode JamBase::Close() {
  lock_count_ = 0;  // closing .jhr releases the lock byte with it
  index_.clear();
  index_bytes_ = 0;
  return files_.Close();
}

bool JamBase::Exists() { return files_.BothExist(); }

bool JamBase::Lock() {
  if (lock_count_ == 0) {
    bool reopened = false;
    if (int rc = TakeLockByte(&reopened)) {
      last_error_ = rc;
      return false;
    }
    if (int rc = ReloadUnderLock(reopened)) {
      last_error_ = rc;
      (void)files_.UnlockByte();
      return false;
    }
  }
  ++lock_count_;
  return true;
}

// The byte at offset 0 of .jhr, on the files that the names of the base name now: a
// file another program replaced is opened again, and when that was .jhr the lock is
// taken again on the new one (the byte held belonged to the old file).
int JamBase::TakeLockByte(bool* reopened) {
  if (files_.read_only()) return kMsgBaseReadOnly;
  *reopened = false;
  for (int tries = 0; tries < kRelockTries; ++tries) {
    if (int rc = files_.LockByte()) return rc;
    bool header_file = false, any = false;
    if (int rc = files_.ReopenReplaced(&header_file, &any)) {
      (void)files_.UnlockByte();
      return rc;
    }
    *reopened = *reopened || any;
    if (!header_file) return 0;
  }
  return kDosSharingViolation;
}

// Counters and index as other programs left them, now that they must wait: a sort cut
// short is rolled back first; when nobody else changed the base since our last update
// (ModCounter as we left it, the same files), only records appended meanwhile are read.
// A count of active messages that the index disagrees with is corrected (a program
// killed between appending its index record and writing the counters leaves it one
// short, and tossers are known to count wrong); Unlock writes it back.
int JamBase::ReloadUnderLock(bool reopened) {
  InvalidateProbe();
  int rc = RecoverInterruptedSort();
  if (!rc) rc = files_.ReadBaseHeader(&base_hdr_);
  if (!rc) {
    rc = base_hdr_.mod_counter == seen_mod_counter_ && !reopened ? RefreshIndex() : LoadIndex();
  }
  if (!rc && !NumbersFit()) rc = kJamCorrupt;
  if (rc) return rc;
  uint32_t live = 0;
  if (!IndexTrusted() && CountLiveMessages(&live)) base_hdr_.active_msgs = live;
  return 0;
}

bool JamBase::Unlock() {
  if (lock_count_ <= 0) return false;
  if (--lock_count_ > 0) return true;
  const int wrote = files_.WriteBaseHeader(base_hdr_);
  const int unlocked = files_.UnlockByte();
  if (wrote == 0) seen_mod_counter_ = base_hdr_.mod_counter;
  if (wrote || unlocked) last_error_ = wrote ? wrote : unlocked;
  return wrote == 0 && unlocked == 0;
}

namespace {
uint32_t LiveRecords(std::span<const JamIndexRecord> records) {
  return static_cast<uint32_t>(
      std::count_if(records.begin(), records.end(), [](const auto& r) { return !r.deleted(); }));
}
}  // namespace

int JamBase::LoadIndex() {
  JamIndexRecords fresh;
  if (int rc = files_.ReadIndexRecords(0, &fresh)) return rc;
  live_count_valid_ = false;
  index_.swap(fresh);
  // A torn record at the end (another program's interrupted write) is not counted.
  index_bytes_ = index_.size() * kJamIndexRecordSize;
  live_records_ = LiveRecords(index_);
  return 0;
}

// Picks up records that another program appended since the index was read.
int JamBase::RefreshIndex() {
  uint64_t size = 0;
  if (int rc = files_.IndexSize(&size)) return rc;
  if (size < index_bytes_) return LoadIndex();  // cut or replaced: read it again
  if (size - index_bytes_ < kJamIndexRecordSize) return 0;
  const size_t old = index_.size();
  if (int rc = files_.ReadIndexRecords(index_bytes_, &index_)) return rc;
  if (index_.size() == old) return 0;
  live_count_valid_ = false;
  live_records_ += LiveRecords(std::span(index_).subspan(old));
  index_bytes_ = index_.size() * kJamIndexRecordSize;
  return 0;
}

const JamIndexRecord* JamBase::RecordOf(int32_t num) {
  const int64_t i = int64_t{num} - base_hdr_.base_msg_num;
  if (i < 0 || i >= static_cast<int64_t>(index_.size())) return nullptr;
  return &index_[static_cast<size_t>(i)];
}

// The highest number as the file says now: records another program appended since the
// index was read are taken in first.
int32_t JamBase::GetHighMsgNum() {
  if (files_.is_open() && lock_count_ == 0) {
    if (int rc = RefreshIndex()) last_error_ = rc;
  }
  return HighInMemory();
}

// Message numbers are signed 32-bit: BaseMsgNum plus the records must stay below the
// largest one (a damaged BaseMsgNum would make every number wrap).
bool JamBase::NumbersFit() const {
  return uint64_t{base_hdr_.base_msg_num} + index_.size() < uint64_t{INT32_MAX};
}

int32_t JamBase::HighInMemory() const {
  return static_cast<int32_t>(index_.size() + base_hdr_.base_msg_num) - 1;
}

bool JamBase::MsgFound() {
  return cur_num_ >= static_cast<int32_t>(base_hdr_.base_msg_num) && cur_num_ <= HighInMemory();
}

// The messages a walk finds: the stored count only while the index agrees with it
// (tossers leave it wrong, and a program killed in the middle of a save leaves it one
// short until the next update corrects it).
int32_t JamBase::GetMsgCount(bool) {
  uint32_t live = 0;
  if (IndexTrusted() || !CountLiveMessages(&live)) return static_cast<int32_t>(base_hdr_.active_msgs);
  return static_cast<int32_t>(live);
}

// Counts the index records that point to a header not marked deleted, looking at the
// headers in large blocks. Kept until the index changes. False when a block cannot be
// read (nothing is then known better than the stored count).
bool JamBase::CountLiveMessages(uint32_t* live) {
  if (!live_count_valid_) {
    std::vector<uint32_t> offsets;  // in file order, so that each block is read once
    offsets.reserve(index_.size());
    for (const JamIndexRecord& r : index_) {
      if (!r.deleted()) offsets.push_back(r.hdr_offset);
    }
    std::sort(offsets.begin(), offsets.end());
    const int error_before = last_error_;
    InvalidateProbe();
    uint32_t n = 0;
    for (uint32_t offset : offsets) {
      bool deleted = true;
      if (!ProbeDeleted(offset, &deleted)) {
        last_error_ = error_before;
        InvalidateProbe();
        return false;
      }
      if (!deleted) ++n;
    }
    InvalidateProbe();
    live_count_ = n;
    live_count_valid_ = true;
  }
  *live = live_count_;
  return true;
}

}  // namespace velmora
