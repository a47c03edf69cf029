// SquishUpdate: a change worked out in memory, written in order, undone on failure.
#include "msgbase/squish/squish_update.h"

#include <algorithm>

#include "msgbase/squish/squish_errors.h"

namespace velmora {

namespace {

std::vector<uint8_t> EncodeRecords(std::span<const SquishIndexRecord> records) {
  std::vector<uint8_t> b;
  b.reserve(records.size() * kSquishIndexRecordSize);
  for (const SquishIndexRecord& r : records) EncodeSquishIndexRecord(r, &b);
  return b;
}

std::vector<uint8_t> HeaderBytes(const SquishFrameHeader& h) {
  const auto b = EncodeSquishFrameHeader(h);
  return std::vector<uint8_t>(b.begin(), b.end());
}

}  // namespace

SquishUpdate::SquishUpdate(SquishFiles& files, const SquishBaseHeader& header,
                           std::span<const SquishIndexRecord> index, uint64_t data_size)
    : files_(files), old_header_(header), header_(header), index_(index),
      data_size_(data_size) {}

int SquishUpdate::Frame(uint32_t ofs, SquishFrameHeader** out) {
  for (Edit& e : edits_) {
    if (e.ofs == ofs) {
      *out = &e.after;
      return 0;
    }
  }
  std::vector<uint8_t> b;
  if (int rc = files_.ReadData(ofs, kSquishFrameHeaderSize, &b)) return rc;
  SquishFrameHeader h;
  if (!ParseSquishFrameHeader(b, &h) || !SquishFrameFits(old_header_, data_size_, ofs, h)) {
    return kSquishCorrupt;
  }
  edits_.push_back(Edit{ofs, h, h});
  *out = &edits_.back().after;
  return 0;
}

int SquishUpdate::PutData(uint32_t ofs, std::vector<uint8_t> bytes,
                          std::vector<uint8_t> before) {
  for (Edit& e : edits_) {
    // The frame's header is part of these bytes: it is not written again as an edit.
    if (e.ofs == ofs && bytes.size() >= kSquishFrameHeaderSize) e.covered = true;
  }
  if (before.empty() && ofs < old_header_.end_frame) {
    // A reused frame: what it held is put back on undo (bytes past the old end of the
    // frame area belong to no frame and need nothing).
    const uint64_t inside = std::min<uint64_t>(bytes.size(), old_header_.end_frame - ofs);
    if (int rc = files_.ReadData(ofs, static_cast<size_t>(inside), &before)) return rc;
  }
  data_.push_back(Step{false, ofs, std::move(bytes), std::move(before)});
  return 0;
}

void SquishUpdate::SetIndexTail(size_t first, std::vector<SquishIndexRecord> tail,
                                size_t total) {
  first_ = std::min(first, index_.size());
  tail_ = std::move(tail);
  total_ = std::max(total, first_ + tail_.size());
  index_set_ = true;
}

std::vector<SquishIndexRecord> SquishUpdate::NewTail() const {
  std::vector<SquishIndexRecord> out = tail_;
  const size_t kept_from = first_ + tail_.size();
  const size_t kept_to = std::min(total_, index_.size());
  for (size_t i = kept_from; i < kept_to; ++i) out.push_back(index_[i]);
  out.resize(total_ - first_);
  return out;
}

std::vector<SquishUpdate::Step> SquishUpdate::Plan() const {
  std::vector<Step> index_steps;
  if (index_set_) {
    // What undoing must put back: the records written over, or all from `first` on when
    // the later records moved or the index was cut.
    const bool shifted = total_ != index_.size();
    const size_t old_end =
        shifted ? index_.size() : std::min(index_.size(), first_ + tail_.size());
    index_steps.push_back(Step{true, 0, EncodeRecords(tail_),
                               EncodeRecords(index_.subspan(first_, old_end - first_))});
  }
  std::vector<Step> plan;
  if (index_first_) plan = index_steps;
  plan.insert(plan.end(), data_.begin(), data_.end());
  for (const Edit& e : edits_) {
    if (e.covered || e.after == e.before) continue;
    plan.push_back(Step{false, e.ofs, HeaderBytes(e.after), HeaderBytes(e.before)});
  }
  if (!index_first_) plan.insert(plan.end(), index_steps.begin(), index_steps.end());
  std::vector<uint8_t> now = EncodeSquishBaseHeader(header_);
  std::vector<uint8_t> was = EncodeSquishBaseHeader(old_header_);
  if (now != was) plan.push_back(Step{false, 0, std::move(now), std::move(was)});
  return plan;
}

int SquishUpdate::Run(const Step& s, bool undo) {
  if (s.index) {
    if (undo) return files_.WriteIndex(first_, s.before, index_.size());
    int rc = files_.WriteIndex(first_, s.bytes, total_);
    if (!rc && index_first_) rc = files_.SyncIndex();
    return rc;
  }
  if (undo) return s.before.empty() ? 0 : files_.WriteData(s.ofs, s.before);
  return files_.WriteData(s.ofs, s.bytes);
}

int SquishUpdate::Commit() {
  const std::vector<Step> plan = Plan();
  for (size_t i = 0; i < plan.size(); ++i) {
    const int rc = Run(plan[i], false);
    if (rc == 0) continue;
    // The failed write may have gone part of the way: it is put back too.
    for (size_t j = i + 1; j-- > 0;) (void)Run(plan[j], true);
    return rc;
  }
  return 0;
}

}  // namespace velmora
