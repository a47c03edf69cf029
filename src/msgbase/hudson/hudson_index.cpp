// The in-memory index of a Hudson board (see hudson_index.h).
#include "msgbase/hudson/hudson_index.h"

#include <algorithm>

namespace velmora {

void HudsonIndex::Assign(std::vector<uint8_t> raw, int board) {
  raw_ = std::move(raw);
  raw_.resize(raw_.size() - raw_.size() % kHudsonIdxSize);  // a torn record is no record
  board_ = board;
  board_recs_.clear();
  // The Board byte first: it turns away the records of the other 199 boards cheaply.
  const uint8_t* p = raw_.data();
  const uint32_t n = records();
  for (uint32_t rec = 0; rec < n; ++rec, p += kHudsonIdxSize) {
    if (p[kHudsonIdxBoard] == board_ && Mine(ParseHudsonIdx(p))) board_recs_.push_back(rec);
  }
  // Other programs keep the records of a board in number order; a damaged base that
  // does not is sorted here, so that every seek still finds what is there.
  auto by_number = [this](uint32_t a, uint32_t b) { return At(a).msg_num < At(b).msg_num; };
  if (!std::is_sorted(board_recs_.begin(), board_recs_.end(), by_number)) {
    std::stable_sort(board_recs_.begin(), board_recs_.end(), by_number);
  }
}

void HudsonIndex::Clear() {
  raw_.clear();
  board_recs_.clear();
}

size_t HudsonIndex::FirstFrom(int32_t n) const {
  auto it = std::partition_point(board_recs_.begin(), board_recs_.end(),
                                 [&](uint32_t rec) { return At(rec).msg_num < n; });
  return static_cast<size_t>(it - board_recs_.begin());
}

size_t HudsonIndex::Find(int32_t n, uint32_t record) const {
  const size_t first = FirstFrom(n);
  for (size_t pos = first; pos < count() && NumAt(pos) == n; ++pos) {
    if (RecAt(pos) == record) return pos;
  }
  return first < count() && NumAt(first) == n ? first : kNone;
}

void HudsonIndex::Insert(uint32_t record) {
  const uint16_t n = At(record).msg_num;
  auto it = std::partition_point(board_recs_.begin(), board_recs_.end(),
                                 [&](uint32_t rec) { return At(rec).msg_num <= n; });
  board_recs_.insert(it, record);
}

void HudsonIndex::Remove(uint32_t record) {
  auto it = std::find(board_recs_.begin(), board_recs_.end(), record);
  if (it != board_recs_.end()) board_recs_.erase(it);
}

void HudsonIndex::Append(const HudsonIdxRecord& r) {
  const auto bytes = EncodeHudsonIdx(r);
  raw_.insert(raw_.end(), bytes.begin(), bytes.end());
  if (Mine(r)) Insert(records() - 1);
}

void HudsonIndex::Replace(uint32_t record, const HudsonIdxRecord& r) {
  if (record >= records()) return;
  if (Mine(At(record))) Remove(record);
  const auto bytes = EncodeHudsonIdx(r);
  std::copy(bytes.begin(), bytes.end(), raw_.begin() + record * kHudsonIdxSize);
  if (Mine(r)) Insert(record);
}

std::array<uint16_t, kHudsonMaxBoard> HudsonIndex::HighestPerBoard() const {
  std::array<uint16_t, kHudsonMaxBoard> high{};
  for (uint32_t rec = 0; rec < records(); ++rec) {
    const HudsonIdxRecord r = At(rec);
    if (r.deleted() || r.board < kHudsonMinBoard || r.board > kHudsonMaxBoard) continue;
    uint16_t& h = high[static_cast<size_t>(r.board - 1)];
    h = std::max(h, r.msg_num);
  }
  return high;
}

}  // namespace velmora
