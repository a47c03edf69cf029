// Message numbers of a *.MSG directory.
#include "msgbase/msgdir/msgdir_numbers.h"

#include <algorithm>
#include <cctype>

#include "msgbase/msgdir/msgdir_format.h"

namespace velmora::msgdir {

int32_t MsgNumberOfName(std::string_view name) {
  size_t dot = name.find('.');
  // At most five digits may precede the first dot, which also keeps n far below the int32_t limit.
  if (dot == std::string_view::npos || dot == 0 || dot > 5) return 0;
  std::string_view ext = name.substr(dot);
  if (ext.size() != 4) return 0;
  for (size_t i = 1; i < 4; ++i) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(ext[i])) != kMsgExtension[i]) return 0;
  }
  // This also turns away "0.msg", so a result of 0 can only mean that the name is no message.
  if (name[0] == '0') return 0;  // "07.msg" would never be found again as 7.msg
  int32_t n = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n <= kMaxMsgNum ? n : 0;
}

void MsgNumberSet::Assign(std::vector<int32_t> nums) {
  std::sort(nums.begin(), nums.end());
  // unique drops only adjacent duplicates, so it depends on the sort before it.
  nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
  nums_ = std::move(nums);
}

void MsgNumberSet::Insert(int32_t n) {
  if (!nums_.empty() && n > nums_.back()) {
    nums_.push_back(n);  // the common case: a new highest number
    return;
  }
  // Inserting at the lower bound keeps the vector ascending, which every binary search here
  // depends on; an empty set also takes this path.
  auto it = std::lower_bound(nums_.begin(), nums_.end(), n);
  if (it == nums_.end() || *it != n) nums_.insert(it, n);
}

void MsgNumberSet::Erase(int32_t n) {
  auto it = std::lower_bound(nums_.begin(), nums_.end(), n);
  if (it != nums_.end() && *it == n) nums_.erase(it);
}

bool MsgNumberSet::Contains(int32_t n) const {
  return std::binary_search(nums_.begin(), nums_.end(), n);
}

int32_t MsgNumberSet::Next(int32_t n) const {
  // n itself need not be in the set: with 2, 5 and 9, Next(3) is 5, Next(5) is 9 and Next(9) is 0.
  auto it = std::upper_bound(nums_.begin(), nums_.end(), n);
  return it == nums_.end() ? 0 : *it;
}

int32_t MsgNumberSet::Prev(int32_t n) const {
  // This finds the first number not below n, so the one before it is the answer: with 2, 5 and 9,
  // Prev(6) is 5 and Prev(2) is 0.
  auto it = std::lower_bound(nums_.begin(), nums_.end(), n);
  return it == nums_.begin() ? 0 : *(it - 1);
}

size_t MsgNumberSet::CountAbove(int32_t n) const {
  return static_cast<size_t>(nums_.end() - std::upper_bound(nums_.begin(), nums_.end(), n));
}

}  // namespace velmora::msgdir
