// JamBase: opening and closing, the update lock, and the index held in memory.
#include <algorithm>
#include <cstdint>


#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_errors.h"

namespace velmora {

namespace {
constexpr size_t kMaxBasePath = 124;
}  // namespace

JamBase::~JamBase() {
  if (files_.is_open()) (void)files_.Close();
}

// A DOS-style path from the area list ("\" separators) names the same files here.
void JamBase::SetPath(const std::string& path) {
  std::string p = path.substr(0, kMaxBasePath);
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
    if (int rc = files_.LockByte()) {
      last_error_ = rc;
      return false;
    }
    // Counters and index as other programs left them, now that they must wait. When
    // nobody else changed the base since our last update (ModCounter as we left it),
    // only records appended meanwhile are read.
    InvalidateProbe();
    int rc = files_.ReadBaseHeader(&base_hdr_);
    if (!rc) rc = base_hdr_.mod_counter == seen_mod_counter_ ? RefreshIndex() : LoadIndex();
    if (!rc && !NumbersFit()) rc = kJamCorrupt;
    if (rc) {
      last_error_ = rc;
      (void)files_.UnlockByte();
      return false;
    }
  }
  ++lock_count_;
  return true;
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

int JamBase::LoadIndex() {
  std::vector<uint8_t> bytes;
  if (int rc = files_.ReadIndex(&bytes)) return rc;
  index_ = ParseJamIndex(bytes);
  // A torn record at the end (another program's interrupted write) is not counted.
  index_bytes_ = index_.size() * kJamIndexRecordSize;
  live_records_ = static_cast<uint32_t>(
      std::count_if(index_.begin(), index_.end(), [](const auto& r) { return !r.deleted(); }));
  return 0;
}

// Picks up records that another program appended since the index was read.
int JamBase::RefreshIndex() {
  uint64_t size = 0;
  if (int rc = files_.IndexSize(&size)) return rc;
  if (size < index_bytes_) return LoadIndex();  // cut or replaced: read it again
  if (size - index_bytes_ < kJamIndexRecordSize) return 0;
  std::vector<uint8_t> tail;
  if (int rc = files_.ReadIndexFrom(index_bytes_, &tail)) return rc;
  const auto more = ParseJamIndex(tail);
  index_.insert(index_.end(), more.begin(), more.end());
  live_records_ += static_cast<uint32_t>(
      std::count_if(more.begin(), more.end(), [](const auto& r) { return !r.deleted(); }));
  index_bytes_ += more.size() * kJamIndexRecordSize;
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

int32_t JamBase::GetMsgCount(bool) { return static_cast<int32_t>(base_hdr_.active_msgs); }

}  // namespace velmora
