// HudsonBase: the base spec, opening and closing, the update lock, and the index held in
// memory with the stamp that tells when another program changed it.
#include <algorithm>

#include "core/strutil.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"
#include "platform/paths.h"

namespace velmora {

namespace {
constexpr size_t kBoardDigits = 3;
}  // namespace

HudsonBase::~HudsonBase() {
  if (files_.is_open()) (void)files_.Close();
}

// "005/fido/hudson": the board in the first three characters, then the whole directory
// (a directory cut short would be another one, where no tosser looks). A DOS-style
// directory ("\" separators) names the same files here.
void HudsonBase::SetPath(const std::string& path) {
  board_ = StrToInt(Trim(path.substr(0, std::min(kBoardDigits, path.size()))));
  std::string dir = NativePath(path.size() > kBoardDigits ? path.substr(kBoardDigits) : "");
  if (!dir.empty() && dir.back() != '/') dir += '/';
  files_.SetDir(dir);
}

bool HudsonBase::Exists() {
  return !files_.dir().empty() && files_.CheckFiles() != HudsonFilesState::kNone;
}

MsgBaseCode HudsonBase::Open() {
  if (opened_) return files_.ReadInfo(&info_) ? kHudsonInfoReadFailed : RefreshIndex();
  if (!BoardValid()) return kHudsonBadBoard;
  if (files_.dir().empty()) return kDosPathNotFound;
  switch (files_.CheckFiles()) {
    case HudsonFilesState::kNone:
      if (int rc = Create(100, 100)) return rc;
      break;
    case HudsonFilesState::kPartial:
      return kHudsonPartial;
    case HudsonFilesState::kConsistent:
      break;
  }
  if (int rc = files_.Open()) return rc;
  const std::string lastread = files_.Name(kHudsonLastReadFile);
  if (!files_.read_only() && !FileExists(lastread)) (void)WriteFileBlock(lastread, nullptr, 0);
  int rc = files_.ReadInfo(&info_) ? kHudsonInfoReadFailed : 0;
  if (!rc) rc = LoadIndex();
  if (rc) {
    (void)files_.Close();
    return rc;
  }
  opened_ = true;
  lock_count_ = 0;
  last_error_ = 0;
  LandNowhere(0);
  return 0;
}

MsgBaseCode HudsonBase::Close() {
  opened_ = false;
  lock_count_ = 0;  // closing msginfo.bbs releases the lock byte with it
  index_.Clear();
  seen_ = HudsonStamp{};
  return files_.Close();
}

bool HudsonBase::Lock() {
  if (lock_count_ == 0) {
    if (!opened_) {
      last_error_ = kDosInvalidHandle;
      return false;
    }
    if (int rc = files_.LockByte()) {
      last_error_ = rc;
      return false;
    }
    // The counters and the index as other programs left them, now that they wait.
    int rc = files_.ReadInfo(&info_);
    if (!rc) rc = RefreshIndex();
    if (rc) {
      last_error_ = rc;
      (void)files_.UnlockByte();
      return false;
    }
  }
  ++lock_count_;
  return true;
}

// The counters are written by the update that changed them, inside its undo; releasing
// the byte is all that is left.
bool HudsonBase::Unlock() {
  if (lock_count_ <= 0) return false;
  if (--lock_count_ > 0) return true;
  if (int rc = files_.UnlockByte()) {
    last_error_ = rc;
    return false;
  }
  return true;
}

int HudsonBase::LoadIndex() {
  HudsonStamp stamp;
  if (int rc = files_.ReadStamp(&stamp)) return rc;
  std::vector<uint8_t> raw;
  if (int rc = files_.ReadIndex(&raw)) return rc;
  index_.Assign(std::move(raw), board_);
  seen_ = stamp;
  info_ = stamp.info;
  toidx_block_.clear();
  Relocate();
  return 0;
}

// Reads the index again when the stamp differs from the one it was read with.
int HudsonBase::RefreshIndex() {
  if (!files_.is_open()) return kDosInvalidHandle;
  HudsonStamp stamp;
  if (int rc = files_.ReadStamp(&stamp)) return rc;
  if (stamp == seen_) return 0;
  return LoadIndex();
}

// After the index was read again, the current message is found by its number.
void HudsonBase::Relocate() {
  if (!found_) return;
  pos_ = index_.Find(cur_num_, hdr_rec_);
  if (pos_ == HudsonIndex::kNone) {
    found_ = false;  // gone: the next step goes on from its number
    return;
  }
  hdr_rec_ = index_.RecAt(pos_);
}

// Our own update is in the files and in memory: the stamp as it now stands, so that the
// next seek does not read the index again.
void HudsonBase::AfterUpdate() {
  toidx_block_.clear();
  if (int rc = files_.ReadStamp(&seen_)) {
    last_error_ = rc;
    seen_ = HudsonStamp{};  // read everything again at the next seek
  }
}

int32_t HudsonBase::GetMsgCount(bool) {
  if (opened_ && lock_count_ == 0) {
    if (int rc = RefreshIndex()) last_error_ = rc;
  }
  return static_cast<int32_t>(index_.count());
}

std::array<uint16_t, kHudsonMaxBoard> HudsonBase::CountBoardMsgs() {
  if (opened_ && lock_count_ == 0) {
    if (int rc = RefreshIndex()) last_error_ = rc;
  }
  return index_.HighestPerBoard();
}

}  // namespace velmora
