// SortKeyCollection: one (message number, ordinal, key) item per message, in the order a
// format's SortMsgs renumbers its base and the subject view order is built.
//
//   SortKeyCollection keys(kSortBySubject);
//   CollectSortKeys(base, keys, {});                 // every message, in number order
//   for (const SortKeyItem& k : keys.Sorted()) ...   // new number = position + 1
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class MsgBase;

// Sort modes: the area list passes the user's choice minus one.
inline constexpr uint8_t kSortByFrom = 0;      // GetFrom, upper-cased
inline constexpr uint8_t kSortByTo = 1;        // GetTo, upper-cased
inline constexpr uint8_t kSortBySubject = 2;   // GetSubj without a leading "RE", ":", " "
inline constexpr uint8_t kSortByDate = 3;      // the date as the format stores it
inline constexpr uint8_t kSortFifthChoice = 4; // has no key of its own: sorts as kSortByFrom
inline constexpr uint8_t kSortByRead = 5;      // read messages (0) before unread ones (1)

struct SortKeyItem {
  int32_t MsgNum = 0;
  int32_t Ordinal = 0;  // order of collection; breaks ties, so equal keys keep it
  std::string Text;     // key of the text modes (0, 1, 2)
  int32_t Number = 0;   // key of the numeric modes (3, 5 and any other)
};

class SortKeyCollection {
 public:
  // Mode 4 is taken as mode 0 (by sender).
  explicit SortKeyCollection(uint8_t mode);

  uint8_t SortMode() const { return mode_; }
  // Modes 0 to 2 compare text keys byte by byte; every other mode compares numbers.
  bool TextKeys() const { return mode_ <= kSortBySubject; }

  void Insert(SortKeyItem item);
  size_t Count() const { return items_.size(); }
  // The items in key order; equal keys in the order of their ordinals.
  const std::vector<SortKeyItem>& Sorted();

  // -1 or 1, never 0: on equal keys the smaller ordinal comes first.
  int Compare(const SortKeyItem& a, const SortKeyItem& b) const;

 private:
  uint8_t mode_;
  bool sorted_ = true;
  std::vector<SortKeyItem> items_;
};

// The date key of mode 3 for the current message; each format gives its own.
using SortDateKey = std::function<int32_t(MsgBase&)>;

// The subject key of mode 2: a leading "RE" (either case), then one ':', then one blank,
// are removed; the rest keeps its case.
std::string SubjectSortKey(std::string_view subject);

// The item of the current message (its header read) for one mode.
SortKeyItem MakeSortKey(MsgBase& base, uint8_t mode, int32_t ordinal,
                        const SortDateKey& date_key);

// Every message of the base in number order, ordinals 1, 2, 3 ... (the collecting step
// of every format's SortMsgs). Switch an active view order off first.
void CollectSortKeys(MsgBase& base, SortKeyCollection& keys, const SortDateKey& date_key);

}  // namespace velmora
