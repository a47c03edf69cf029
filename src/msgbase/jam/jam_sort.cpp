// JamBase::SortMsgs: orders the whole base by a sort key and renumbers it from 1.
//
// The update lock is held for the whole run, so a message that another program adds
// meanwhile waits for the new index instead of being lost from it. Every header gets
// its new MessageNumber; reply links are moved to the new numbers, and links to
// messages that are not in the base any more become 0. The new index is written to
// base.TMP and renamed over .jdx; deleted messages drop out of it (their headers and
// texts stay unused in .jhr and .jdt). Every header is read before anything is written
// and the new index is in place before any header changes, so a damaged header or an
// index file that cannot be made leaves the base as it was.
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
  std::vector<JamMsgHeader> headers;
  if (int rc = ReadSortedHeaders(keys.Sorted(), &records, &headers)) {
    last_error_ = rc;
    return false;
  }
  if (int rc = InstallSortedIndex(records)) {
    last_error_ = rc;
    return false;
  }
  cur_num_ = 0;
  ForgetStoredHeader();  // every number changed
  InvalidateProbe();
  for (size_t i = 0; i < records.size(); ++i) {
    if (int rc = files_.WriteHeaderAt(records[i].hdr_offset, EncodeJamMsgHeader(headers[i]))) {
      last_error_ = rc;
      return false;
    }
  }
  return lock.Release();
}

// The index records in the new order and each header with its new number and reply
// links; nothing is written. Fails when a header cannot be read.
int JamBase::ReadSortedHeaders(const std::vector<SortKeyItem>& sorted,
                               std::vector<JamIndexRecord>* records,
                               std::vector<JamMsgHeader>* headers) {
  std::unordered_map<uint32_t, uint32_t> new_num;
  records->reserve(sorted.size());
  for (const SortKeyItem& item : sorted) {
    const JamIndexRecord* r = RecordOf(item.MsgNum);
    if (!r || r->deleted()) return kJamCorrupt;
    records->push_back(*r);
    new_num[static_cast<uint32_t>(item.MsgNum)] = static_cast<uint32_t>(records->size());
  }
  headers->resize(records->size());
  for (size_t i = 0; i < records->size(); ++i) {
    JamMsgHeader& h = (*headers)[i];
    if (int rc = ReadStoredHeader((*records)[i].hdr_offset, &h, nullptr, nullptr)) return rc;
    h.reply_to = Relink(h.reply_to, new_num);
    h.reply_1st = Relink(h.reply_1st, new_num);
    h.reply_next = Relink(h.reply_next, new_num);
    h.message_number = static_cast<uint32_t>(i + 1);
  }
  return 0;
}

// The new index replaces .jdx, and the base header says it starts at number 1.
int JamBase::InstallSortedIndex(const std::vector<JamIndexRecord>& records) {
  if (int rc = files_.ReplaceIndex(records)) return rc;
  index_ = records;
  index_bytes_ = index_.size() * kJamIndexRecordSize;
  live_records_ = static_cast<uint32_t>(index_.size());
  base_hdr_.base_msg_num = 1;
  base_hdr_.active_msgs = live_records_;
  ++base_hdr_.mod_counter;
  return files_.WriteBaseHeader(base_hdr_);
}

}  // namespace velmora
