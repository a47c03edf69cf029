// The set of message numbers that exist in a *.MSG directory, as the last scan saw
// them, and the rule that turns a file name into a message number.
//
// Numbers are kept in a sorted vector: the directory is scanned in any order, but
// lookups, neighbours and counts above a number are binary searches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::msgdir {

// The number of a file named N.msg (the extension in any case): N in decimal without
// leading zeros, from 1 to kMaxMsgNum. 0 for any other name.
int32_t MsgNumberOfName(std::string_view name);

class MsgNumberSet {
 public:
  void Clear() { nums_.clear(); }
  // Takes the numbers of a whole scan at once (any order, duplicates allowed): one sort
  // instead of an insertion per file.
  void Assign(std::vector<int32_t> nums);
  // Adds a number (duplicates are kept once; 1.MSG and 1.msg are one message).
  void Insert(int32_t n);
  void Erase(int32_t n);
  bool Contains(int32_t n) const;

  size_t Count() const { return nums_.size(); }
  // The highest number, 0 when the set is empty.
  int32_t High() const { return nums_.empty() ? 0 : nums_.back(); }
  // The first number above n, or 0 when none.
  int32_t Next(int32_t n) const;
  // The last number below n, or 0 when none.
  int32_t Prev(int32_t n) const;
  // How many numbers are above n.
  size_t CountAbove(int32_t n) const;
  const std::vector<int32_t>& All() const { return nums_; }

 private:
  std::vector<int32_t> nums_;  // ascending, no duplicates
};

}  // namespace velmora::msgdir
