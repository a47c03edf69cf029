// SquishBase::SortMsgs: orders the whole base by a sort key and numbers it from 1.
//
// The update lock is held for the whole run, so a message that another program adds
// meanwhile waits for the new index instead of being lost from it. Messages keep their
// frames and their place in the chain; the index lists them in the new order with the
// numbers 1 to N, and the reply links in the message headers follow (a link to a message
// that is not in the base becomes 0: its old number would name another message now).
// Every new link is worked out before anything is written. The new index is written in
// place through the descriptor every program shares (a renamed file would strand a
// tosser that holds the old one open) and synced before any header changes; the old
// index is kept in base.TMP until then, so a crash leaves a copy to recover from. A
// failed write puts back what was written.
#include <unordered_map>

#include "msgbase/sortkeys.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "msgbase/squish/squish_update.h"
#include "msgbase/update_lock.h"
#include "tv/base/byteorder.h"

namespace velmora {

namespace {

using NewNumbers = std::unordered_map<uint32_t, uint32_t>;

// The link field at `off` of a stored message header, renumbered.
void Relink(std::vector<uint8_t>& x, size_t off, const NewNumbers& new_num) {
  const uint32_t link = LoadLE32(&x[off]);
  if (link == 0) return;
  const auto it = new_num.find(link);
  StoreLE32(&x[off], it == new_num.end() ? 0 : it->second);
}

// Sorting by date compares DateWritten as a DOS packed value (date in the high half);
// the top bit is flipped so that the signed key keeps the unsigned order.
int32_t DateKey(MsgBase& b) {
  return static_cast<int32_t>(static_cast<SquishBase&>(b).date_written_packed() ^ 0x80000000u);
}

}  // namespace

bool SquishBase::SortMsgs(uint8_t mode) {
  if (RefuseChange()) return false;
  UpdateLock lock(this);
  if (!lock.ok()) return false;
  if (int rc = SortUnderLock(mode)) {
    last_error_ = rc;
    return false;
  }
  return lock.Release();
}

// Every message in the new order; fails on a base with records that name no message
// (they would keep numbers that the new ones take) or frames that cannot be read.
int SquishBase::CollectSortOrder(uint8_t mode, std::vector<SortKeyItem>* sorted) {
  if (int rc = ReloadUnderLock()) return rc;
  if (usable_ != Size()) return kSquishCorrupt;
  SortKeyCollection keys(mode);
  const bool view_order = ViewOrderActive;
  ViewOrderActive = false;
  CollectSortKeys(*this, keys, DateKey);
  ViewOrderActive = view_order;
  if (usable_ != Size() || keys.Count() != index_.size()) return kSquishCorrupt;
  *sorted = keys.Sorted();
  return 0;
}

int SquishBase::SortUnderLock(uint8_t mode) {
  std::vector<SortKeyItem> sorted;
  if (int rc = CollectSortOrder(mode, &sorted)) return rc;
  NewNumbers new_num;
  for (size_t i = 0; i < sorted.size(); ++i) {
    new_num[static_cast<uint32_t>(sorted[i].MsgNum)] = static_cast<uint32_t>(i + 1);
  }
  SquishUpdate up(files_, header_, index_, data_size_);
  up.WriteIndexFirst();
  std::vector<SquishIndexRecord> records;
  records.reserve(sorted.size());
  for (const SortKeyItem& item : sorted) {
    const int64_t p = FindUid(static_cast<uint32_t>(item.MsgNum));
    if (p < 0) return kSquishCorrupt;
    const SquishIndexRecord rec = index_[static_cast<size_t>(p)];
    SquishFrameHeader frame;
    SquishMsgHeader xmsg;
    std::vector<uint8_t> raw;
    if (int rc = ReadMessageAt(rec.ofs, &frame, &xmsg, &raw)) return rc;
    std::vector<uint8_t> relinked = raw;
    Relink(relinked, kSqMhReplyTo, new_num);
    for (size_t k = 0; k < kSquishReplyCount; ++k) Relink(relinked, kSqMhReplies + 4 * k, new_num);
    Relink(relinked, kSqMhUMsgId, new_num);
    if (relinked != raw) {
      if (int rc = up.PutData(rec.ofs + header_.sz_sqhdr, relinked, raw)) return rc;
    }
    records.push_back({rec.ofs, static_cast<uint32_t>(records.size() + 1), rec.hash});
  }
  const size_t n = records.size();
  up.SetIndexTail(0, std::move(records), n);
  up.Header().num_msg = static_cast<uint32_t>(n);
  up.Header().high_msg = static_cast<uint32_t>(n);
  up.Header().uid = std::max<uint32_t>(up.Header().uid, static_cast<uint32_t>(n + 1));
  std::vector<uint8_t> old_index;
  for (const SquishIndexRecord& r : index_) EncodeSquishIndexRecord(r, &old_index);
  if (int rc = files_.KeepIndexCopy(old_index)) return rc;
  const int rc = up.Commit();
  files_.DropIndexCopy();
  if (rc) return rc;
  ApplyUpdate(up);
  SetPos(-1);  // every number changed
  ForgetHeld();
  return 0;
}

}  // namespace velmora
