// JamBase::SortMsgs: orders the whole base by a sort key and renumbers it from 1.
//
// The update lock is held for the whole run, so a message that another program adds
// meanwhile waits for the new index instead of being lost from it. Every header gets
// its new MessageNumber; reply links are moved to the new numbers, and links to
// messages that are not in the base any more become 0. The new index is written to
// base.TMP and renamed over .jdx; deleted messages drop out of it (their headers and
// texts stay unused in .jhr and .jdt).
#include <unordered_map>

#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_errors.h"
#include "msgbase/sortkeys.h"

namespace velmora {

namespace {

uint32_t Relink(uint32_t link, const std::unordered_map<uint32_t, uint32_t>& new_num) {
  if (link == 0) return 0;
  auto it = new_num.find(link);
  return it == new_num.end() ? 0 : it->second;
}

}  // namespace

bool JamBase::SortMsgs(uint8_t mode) {
  if (composing_) return false;
  JamUpdateLock lock(this);
  if (!lock.ok()) return false;
  SortKeyCollection keys(mode);
  const bool view_order = ViewOrderActive;
  ViewOrderActive = false;
  CollectSortKeys(*this, keys, [](MsgBase& b) {
    return static_cast<int32_t>(static_cast<JamBase&>(b).date_written());
  });
  ViewOrderActive = view_order;
  std::vector<JamIndexRecord> records;
  if (!RenumberHeaders(keys.Sorted(), &records)) return false;
  if (int rc = InstallSortedIndex(std::move(records))) {
    last_error_ = rc;
    return false;
  }
  cur_num_ = 0;
  return lock.Release();
}

// Writes each header's new number and reply links; `records` gets the index in the
// new order.
bool JamBase::RenumberHeaders(const std::vector<SortKeyItem>& sorted,
                              std::vector<JamIndexRecord>* records) {
  std::unordered_map<uint32_t, uint32_t> new_num;
  records->reserve(sorted.size());
  for (const SortKeyItem& item : sorted) {
    const JamIndexRecord* r = RecordOf(item.MsgNum);
    if (!r) return false;
    records->push_back(*r);
    new_num[static_cast<uint32_t>(item.MsgNum)] = static_cast<uint32_t>(records->size());
  }
  InvalidateProbe();
  for (size_t i = 0; i < records->size(); ++i) {
    const uint32_t offset = (*records)[i].hdr_offset;
    JamMsgHeader h;
    if (ReadStoredHeader(offset, &h, nullptr, nullptr)) return false;
    h.reply_to = Relink(h.reply_to, new_num);
    h.reply_1st = Relink(h.reply_1st, new_num);
    h.reply_next = Relink(h.reply_next, new_num);
    h.message_number = static_cast<uint32_t>(i + 1);
    if (files_.WriteHeaderAt(offset, EncodeJamMsgHeader(h))) return false;
  }
  return true;
}

// The new index replaces .jdx, and the base header says it starts at number 1.
int JamBase::InstallSortedIndex(std::vector<JamIndexRecord> records) {
  if (int rc = files_.ReplaceIndex(records)) return rc;
  index_ = std::move(records);
  index_bytes_ = index_.size() * kJamIndexRecordSize;
  live_records_ = static_cast<uint32_t>(index_.size());
  base_hdr_.base_msg_num = 1;
  base_hdr_.active_msgs = live_records_;
  ++base_hdr_.mod_counter;
  return files_.WriteBaseHeader(base_hdr_);
}

}  // namespace velmora
