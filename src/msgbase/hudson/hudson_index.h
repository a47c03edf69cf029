// HudsonIndex: msgidx.bbs held in memory as read (3 bytes a record) and the live records
// of one board in number order, so that a number is found by binary search and a step
// to the next or previous message of the board costs nothing.
//
//   index.Assign(bytes_of_msgidx, board);
//   size_t pos = index.FirstFrom(120);       // first message numbered 120 or more
//   if (pos < index.count()) read header record index.RecAt(pos);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "msgbase/hudson/hudson_format.h"

namespace velmora {

class HudsonIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  void Assign(std::vector<uint8_t> raw, int board);
  void Clear();

  uint32_t records() const { return static_cast<uint32_t>(raw_.size() / kHudsonIdxSize); }
  HudsonIdxRecord At(uint32_t record) const {
    return ParseHudsonIdx(&raw_[record * kHudsonIdxSize]);
  }

  // The board's live messages, by number.
  size_t count() const { return board_recs_.size(); }
  uint32_t RecAt(size_t pos) const { return board_recs_[pos]; }
  uint16_t NumAt(size_t pos) const { return At(board_recs_[pos]).msg_num; }
  // Position of the first message numbered n or more; count() when there is none.
  size_t FirstFrom(int32_t n) const;
  // Position of the message numbered n whose header is `record`, else of the first one
  // numbered n; kNone when there is none.
  size_t Find(int32_t n, uint32_t record) const;

  // Our own updates, so that the index need not be read again.
  void Append(const HudsonIdxRecord& r);
  void Replace(uint32_t record, const HudsonIdxRecord& r);

  // The highest live number of each board 1..200 (word b - 1); records whose Board
  // byte is outside 1..200 are passed by.
  std::array<uint16_t, kHudsonMaxBoard> HighestPerBoard() const;

 private:
  bool Mine(const HudsonIdxRecord& r) const {
    return r.board == board_ && r.msg_num != 0 && !r.deleted();
  }
  void Insert(uint32_t record);
  void Remove(uint32_t record);

  std::vector<uint8_t> raw_;
  std::vector<uint32_t> board_recs_;  // header records of the board, by number
  int board_ = 0;
};

}  // namespace velmora
