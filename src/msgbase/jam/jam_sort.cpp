// JamBase::SortMsgs: orders the whole base by a sort key and renumbers it from 1.
//
// The update lock is held for the whole run, so a message that another program adds
// meanwhile waits for the new index instead of being lost from it. Every header gets
// its new MessageNumber; reply links are moved to the new numbers, and links to
// messages that are not in the base any more become 0. Deleted messages drop out of
// the index (their headers and texts stay unused in .jhr and .jdt).
//
// The index is rewritten in place, through the descriptor every program shares: a
// tosser that opened the base before the sort and waits for the lock appends to the
// sorted index, never to a file that was replaced under it. Steps:
//   1. every header is read, nothing written (a damaged one ends the sort here);
//   2. the journal (base.TMP, jam_sort_journal.h) keeps the base header, the index and
//      every fixed header as they are, and is synced;
//   3. the index is written in place, cut to its new length and synced; the base header
//      and the fixed headers get the new numbers and links; .jhr is synced;
//   4. the journal is removed.
// A failure in step 3 rolls the base back from the journal at once; a crash rolls it
// back at the next outermost Lock or Open (RecoverInterruptedSort). Either way the base
// is as it was before the sort, or sorted.
#include <algorithm>
#include <unordered_map>

#include "msgbase/jam/jam_base.h"
#include "msgbase/update_lock.h"
#include "msgbase/jam/jam_errors.h"
#include "msgbase/jam/jam_sort_journal.h"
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
  if (composing_ || files_.read_only()) return false;
  UpdateLock lock(this);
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
  int rc = ReadSortedHeaders(keys.Sorted(), &records, &headers);
  if (!rc) rc = InstallSorted(records, headers);
  cur_num_ = 0;
  ForgetStoredHeader();  // every number changed (or the base was read again)
  InvalidateProbe();
  if (rc) {
    last_error_ = rc;
    return false;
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

// The journal of what the sort overwrites: the stored bytes, read again under the lock.
int JamBase::MakeSortJournal(const std::vector<JamIndexRecord>& records,
                             std::vector<uint8_t>* out) {
  JamSortJournal j;
  if (int rc = files_.ReadRawBaseHeader(&j.base_header)) return rc;
  if (int rc = files_.ReadIndex(&j.old_index)) return rc;
  j.old_index.resize(j.old_index.size() - j.old_index.size() % kJamIndexRecordSize);
  j.sorted_records = static_cast<uint32_t>(records.size());
  j.headers.reserve(records.size());
  for (const JamIndexRecord& r : records) {
    std::vector<uint8_t> fixed;
    if (int rc = files_.ReadHeaderRange(r.hdr_offset, kJamMsgHeaderSize, &fixed)) return rc;
    if (fixed.size() != kJamMsgHeaderSize) return kJamCorrupt;
    j.headers.emplace_back(r.hdr_offset, std::move(fixed));
  }
  *out = EncodeJamSortJournal(j);
  return 0;
}

// Steps 2 to 4 of the sort (see the top of this file).
int JamBase::InstallSorted(const std::vector<JamIndexRecord>& records,
                           const std::vector<JamMsgHeader>& headers) {
  std::vector<uint8_t> journal;
  if (int rc = MakeSortJournal(records, &journal)) return rc;
  if (int rc = files_.WriteJournal(journal)) return rc;  // nothing changed yet
  std::vector<uint8_t> index;
  index.reserve(records.size() * kJamIndexRecordSize);
  for (const JamIndexRecord& r : records) EncodeJamIndexRecord(r, &index);
  JamBaseHeader sorted_hdr = base_hdr_;
  sorted_hdr.base_msg_num = 1;
  sorted_hdr.active_msgs = static_cast<uint32_t>(records.size());
  ++sorted_hdr.mod_counter;
  int rc = files_.RewriteIndex(index);
  if (!rc) rc = files_.WriteBaseHeader(sorted_hdr);
  for (size_t i = 0; i < records.size() && !rc; ++i) {
    rc = files_.WriteHeaderAt(records[i].hdr_offset, EncodeJamMsgHeader(headers[i]));
  }
  if (!rc) rc = files_.SyncHeadersAndIndex();
  if (rc) {
    // Back to the base as it was; what memory holds is read again from it.
    (void)RecoverInterruptedSort();
    if (files_.ReadBaseHeader(&base_hdr_) == 0) (void)LoadIndex();
    return rc;
  }
  (void)files_.RemoveJournal();  // the sort is complete without it
  index_.assign(records.begin(), records.end());
  index_bytes_ = index_.size() * kJamIndexRecordSize;
  live_records_ = static_cast<uint32_t>(index_.size());
  live_count_ = live_records_;
  live_count_valid_ = true;
  base_hdr_ = sorted_hdr;
  return 0;
}

// A sort that a crash (or a failed write) cut short: the journal puts the base header,
// the fixed headers and the index back as they were, keeping index records that another
// program appended since (their messages are counted in). A journal that is not whole
// was cut while being written, before the sort changed anything: it is only removed.
int JamBase::RecoverInterruptedSort() {
  if (!files_.JournalExists()) return 0;
  std::vector<uint8_t> bytes;
  if (int rc = files_.ReadJournal(&bytes)) return rc;
  JamSortJournal j;
  if (!ParseJamSortJournal(bytes, &j)) return files_.RemoveJournal();
  std::vector<uint8_t> now;
  if (int rc = files_.ReadIndex(&now)) return rc;
  JamBaseHeader current, restored;
  if (int rc = files_.ReadBaseHeader(&current)) return rc;
  if (!ParseJamBaseHeader(j.base_header, &restored)) return files_.RemoveJournal();
  const std::vector<uint8_t> index = JamIndexToRestore(j, now);
  for (const JamIndexRecord& r : ParseJamIndex(std::span(index).subspan(j.old_index.size()))) {
    if (!r.deleted()) ++restored.active_msgs;
  }
  restored.mod_counter = std::max(current.mod_counter, restored.mod_counter) + 1;
  int rc = files_.RewriteIndex(index);
  for (size_t i = 0; i < j.headers.size() && !rc; ++i) {
    rc = files_.WriteHeaderAt(j.headers[i].first, j.headers[i].second);
  }
  if (!rc) rc = files_.WriteBaseHeader(restored);
  if (!rc) rc = files_.SyncHeadersAndIndex();
  if (!rc) rc = files_.RemoveJournal();
  return rc;
}

}  // namespace velmora
