// MsgDirBase: sorting renumbers the message files through the subdirectory "StoreDir".
//
// Steps: collect the sort keys in number order; move each message, in sorted order, to
// StoreDir/(i+2).msg after rewriting its reply links to the new numbers; move every
// file back; remove StoreDir; scan again. 1.msg is the tosser's high-water mark: it is
// not sorted, keeps its number, and the sorted messages are numbered from 2, as new
// messages are (kFirstNewMsgNum). Moves never replace a file: a name the tosser
// took in the directory meanwhile sends the returning message to the next free number.
// The lastread file is not changed. A file that cannot be moved back stays in StoreDir
// (never lost) and the sort reports failure.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/strutil.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/sortkeys.h"
#include "platform/dir_list.h"
#include "platform/paths.h"

namespace velmora {

using namespace msgdir;

namespace {

// Moves `from` to dir + N.msg for the first N from `n` on that is free.
int MoveToFreeNumber(const std::string& from, const std::string& dir, int32_t n) {
  for (; n <= kMaxMsgNum; ++n) {
    const int rc = RenameFile(from, dir + IntToStr(n) + kMsgExtension);
    if (rc != kDosFileExists) return rc;
  }
  return kDosCannotMake;
}

}  // namespace

// True when every file came back and StoreDir is gone.
bool MsgDirBase::MoveBackFromStoreDir(const std::string& store) {
  ScanMsgDir();  // what the tosser stored during the sort
  for (const DirEntry& e : ListDirectory(store, "*.msg")) {
    const std::string from = store + "/" + e.name;
    if (RenameFile(from, dir_ + e.name) == kDosFileExists) {
      ScanMsgDir();
      (void)MoveToFreeNumber(from, dir_, std::max(numbers_.High() + 1, kFirstNewMsgNum));
    }
  }
  // Removed only when empty: whatever could not be moved back stays in it.
  std::error_code ec;
  return std::filesystem::remove(store, ec) && !ec;
}

bool MsgDirBase::SortMsgs(uint8_t mode) {
  const std::string store = dir_ + kStoreDirName;
  // A StoreDir left by an interrupted sort (or another program's) holds messages:
  // never sort into it.
  if (PathExists(store)) return false;
  const bool view_order = ViewOrderActive;
  ViewOrderActive = false;
  SortKeyCollection keys(mode);
  CollectSortKeys(*this, keys, [this](MsgBase&) {
    return static_cast<int32_t>(header_.U32(kDateWrittenOffset));
  });
  ViewOrderActive = view_order;
  std::vector<SortKeyItem> sorted = keys.Sorted();
  std::erase_if(sorted, [](const SortKeyItem& item) { return item.MsgNum < kFirstNewMsgNum; });
  if (MakeDirectory(store) != 0) return false;
  std::unordered_map<int32_t, int32_t> new_num;
  for (int32_t n = 1; n < kFirstNewMsgNum; ++n) {
    if (numbers_.Contains(n)) new_num.emplace(n, n);  // stays where it is
  }
  for (size_t i = 0; i < sorted.size(); ++i) {
    new_num.emplace(sorted[i].MsgNum, static_cast<int32_t>(i) + kFirstNewMsgNum);
  }
  // A link to a message that is not in the base would point at whatever gets its old
  // number: it is dropped.
  auto relinked = [&](int32_t old) {
    auto it = new_num.find(old);
    return it == new_num.end() ? 0 : it->second;
  };
  // The links of message `num` to the new numbers (they reach the file when it closes).
  auto relink = [&](int32_t num) {
    cur_num_ = num;
    ReadHeader(false);
    if (GetReplyTo() != 0) SetReplyTo(relinked(GetReplyTo()));
    if (GetReplyFirst() != 0) SetReplyFirst(relinked(GetReplyFirst()));
    CloseMsgFile();
  };
  for (int32_t n = 1; n < kFirstNewMsgNum; ++n) {
    if (numbers_.Contains(n)) relink(n);
  }
  for (size_t i = 0; i < sorted.size(); ++i) {
    relink(sorted[i].MsgNum);
    (void)RenameFile(MsgPath(sorted[i].MsgNum), store + "/" +
                     IntToStr(static_cast<int32_t>(i) + kFirstNewMsgNum) + kMsgExtension);
  }
  // Messages left in StoreDir are out of every reader's sight: that is no sorted base.
  const bool all_back = MoveBackFromStoreDir(store);
  ScanMsgDir();
  cur_num_ = 0;
  return all_back;
}

}  // namespace velmora
