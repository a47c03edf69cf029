// MsgDirBase: the directory, its scan, positioning, counting and the lastread file.
#include "msgbase/msgdir/msgdir_base.h"

#include <algorithm>
#include <ctime>

#include "core/strutil.h"
#include "core/textlines.h"
#include "platform/dir_list.h"
#include "platform/paths.h"
#include "tv/base/byteorder.h"
#include "tv/base/cp866.h"

namespace velmora {

using namespace msgdir;

namespace {

constexpr size_t kMaxFindName = 35;

// The lastread record of a key; false for a key that has none.
bool LastReadOffset(int32_t key, int64_t* offset) {
  if (key < 0) return false;
  *offset = static_cast<int64_t>(key) * static_cast<int64_t>(kLastReadRecordSize);
  return true;
}

}  // namespace

MsgDirBase::MsgDirBase(uint16_t default_zone) : default_zone_(default_zone) {}

MsgDirBase::~MsgDirBase() {
  CloseMsgFile();
  DropTempFile();
}

// The whole path is the directory: a path cut short would name another directory, which
// the first open creates and fills with mail that no tosser ever looks at.
void MsgDirBase::SetPath(const std::string& path) {
  dir_ = NativePath(path);
  AddBackslash(dir_);
  // A directory that exists gets its lastread file; a missing one stays missing.
  if (!dir_.empty() && PathExists(dir_) && !FileExists(LastReadPath())) {
    (void)WriteFileBlock(LastReadPath(), nullptr, 0);
  }
}

MsgBaseCode MsgDirBase::Open() {
  ScanMsgDir();
  if (!Exists()) return kMsgDirNoLastRead;
  RemoveStaleComposeFiles();
  return kMsgBaseOk;
}

// Composition files that a composer killed in the middle left behind: older than a
// minute and locked by nobody. One that a live composer holds stays.
void MsgDirBase::RemoveStaleComposeFiles() {
  if (!MayWrite(dir_)) return;
  const std::time_t now = std::time(nullptr);
  for (const DirEntry& e : ListDirectory(dir_, std::string(kComposePrefix) + "*")) {
    if (!e.is_regular || now - e.modified < kStaleComposeSeconds) continue;
    FileRecord f;
    const std::string name = dir_ + e.name;
    if (!f.AssignChecked(name) || !f.RetryReset(OpenMode::kReadWrite)) continue;
    if (f.LockRegion(0, 1) == 0) (void)EraseFile(name);
  }
}

MsgBaseCode MsgDirBase::Close() { return kMsgBaseOk; }

MsgBaseCode MsgDirBase::Create(int32_t, int32_t) {
  if (dir_.empty() || !MakeDirPath(dir_)) return kDosPathNotFound;
  // The lastread file is what makes the directory a base: without it the first open of
  // a new area would fail.
  if (!FileExists(LastReadPath())) return WriteFileBlock(LastReadPath(), nullptr, 0);
  return 0;
}

// An empty path names no directory (it is not the program's working directory). A
// directory that this user may not write has no lastread file of ours unless the
// tosser made one: it is a base all the same, read as it is.
bool MsgDirBase::Exists() {
  if (dir_.empty()) return false;
  return FileExists(LastReadPath()) || (PathExists(dir_) && !MayWrite(dir_));
}

std::string MsgDirBase::MsgPath(int32_t n) const {
  return dir_ + IntToStr(n) + kMsgExtension;
}

std::string MsgDirBase::LastReadPath() const { return dir_ + kLastReadName; }

void MsgDirBase::ScanMsgDir() {
  std::vector<int32_t> found;
  if (dir_.empty()) {
    numbers_.Assign({});
    return;
  }
  for (const DirEntry& e : ListDirectoryKinds(dir_, "*.msg")) {
    if (!e.is_regular) continue;
    if (int32_t n = MsgNumberOfName(e.name)) found.push_back(n);
  }
  numbers_.Assign(std::move(found));
}

// --- Positioning ------------------------------------------------------------------------

int32_t MsgDirBase::GetPosition() { return cur_num_; }
void MsgDirBase::SetPosition(int32_t pos) { cur_num_ = pos; }

// The number-order moves under the shared seeks. Files other programs stored are seen
// after the next ScanMsgDir; a file another program removed is noticed where a move
// lands on it: its number leaves the set and the move goes on in its direction, so the
// base never "finds" a message that is gone (GetMsgCount(false) then drops as well).
void MsgDirBase::SeekFirstFrom(int32_t n) {
  cur_num_ = numbers_.Next(std::max(n, 1) - 1);
  PassRemoved(true);
}

void MsgDirBase::SeekLastUpTo(int32_t n) {
  cur_num_ = n >= kMaxMsgNum ? numbers_.High() : numbers_.Prev(n + 1);
  PassRemoved(false);
}

void MsgDirBase::StepNext() {
  cur_num_ = numbers_.Next(cur_num_);
  PassRemoved(true);
}

void MsgDirBase::StepPrev() {
  cur_num_ = numbers_.Prev(cur_num_);
  PassRemoved(false);
}

void MsgDirBase::PassRemoved(bool forward) {
  while (cur_num_ != 0 && !FileExists(MsgPath(cur_num_))) {
    numbers_.Erase(cur_num_);
    cur_num_ = forward ? numbers_.Next(cur_num_) : numbers_.Prev(cur_num_);
  }
}

bool MsgDirBase::MsgFound() { return cur_num_ != 0; }

void MsgDirBase::FindFirstTo(const std::string& name_a, const std::string& name_b) {
  find_name1_ = UpStr(std::string_view(name_a).substr(0, std::min(name_a.size(), kMaxFindName)));
  find_name2_ = UpStr(std::string_view(name_b).substr(0, std::min(name_b.size(), kMaxFindName)));
  cur_num_ = 0;
  FindNextTo();
}

bool MsgDirBase::IsToMatch() {
  std::string to = UpStr(GetTo());
  return (to == find_name1_ || to == find_name2_) && !IsReceived();
}

void MsgDirBase::FindNextTo() {
  SeekMsg(cur_num_ + 1);
  while (MsgFound()) {
    ReadHeader(true);
    if (IsToMatch()) return;
    SeekNext();
  }
}

bool MsgDirBase::FoundTo() { return MsgFound(); }

// --- Counting ---------------------------------------------------------------------------

int32_t MsgDirBase::GetHighMsgNum() { return numbers_.High(); }
int32_t MsgDirBase::GetBoard() { return 0; }

int32_t MsgDirBase::GetMsgCount(bool rescan) {
  if (rescan) ScanMsgDir();
  return static_cast<int32_t>(numbers_.Count());
}

// The messages above last_read are counted in the number set; for the personal list
// each of them is read (in ascending order) and kept when it is unread and addressed to
// one of the area's user names. The base is left on the last message examined.
int32_t MsgDirBase::CountUnread(int32_t last_read, LongCollection* personal) {
  const int32_t count = static_cast<int32_t>(numbers_.CountAbove(last_read));
  if (personal == nullptr) return count;
  std::vector<std::string> names;
  if (Owner != nullptr) {
    for (const std::string& name : Owner->UserNames()) {
      if (!name.empty()) names.push_back(UpStr(name));
    }
  }
  // The numbers are copied: reading headers must not disturb the walk.
  const std::vector<int32_t> all = numbers_.All();
  for (int32_t n : all) {
    if (n <= last_read) continue;
    SeekMsg(n);
    ReadHeader(true);
    if (IsRead()) continue;
    const std::string to = UpStr(GetTo());
    for (const std::string& name : names) {
      if (to == name) {
        (void)personal->InsertLong(n);
        break;
      }
    }
  }
  return count;
}

// --- Lastread -----------------------------------------------------------------------------

int32_t MsgDirBase::ReadLastRead(int32_t key) {
  int64_t offset = 0;
  if (!LastReadOffset(key, &offset)) return 0;
  if (GetFileSize(LastReadPath()) < offset + static_cast<int64_t>(kLastReadRecordSize)) return 0;
  uint8_t rec[kLastReadRecordSize] = {};
  if (ReadFileBlockAt(LastReadPath(), rec, sizeof rec, offset) != 0) return 0;
  return static_cast<int32_t>(LoadLE32(rec));
}

MsgBaseCode MsgDirBase::WriteLastRead(int32_t msg_num, int32_t key) {
  int64_t offset = 0;
  if (!LastReadOffset(key, &offset)) return kDosInvalidFunction;
  const int64_t end = offset + static_cast<int64_t>(kLastReadRecordSize);
  if (int rc = ExtendFile(LastReadPath(), end)) return WriteRefusal(rc);
  uint8_t rec[kLastReadRecordSize] = {};
  if (int rc = ReadFileBlockAt(LastReadPath(), rec, sizeof rec, offset)) return rc;
  StoreLE32(rec, static_cast<uint32_t>(msg_num));
  return WriteRefusal(WriteFileBlockAt(LastReadPath(), rec, sizeof rec, offset));
}

}  // namespace velmora
