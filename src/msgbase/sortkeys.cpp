// Sort keys (see sortkeys.h).
#include "msgbase/sortkeys.h"

#include <algorithm>

#include "msgbase/msgbase.h"
#include "tv/base/cp866.h"

namespace velmora {

// Turns the messages of a base into sortable items and hands them back in the order of one mode.
// CollectSortKeys walks the base and has MakeSortKey take a key from the current message; Insert
// only gathers items, and the next Sorted call puts them in order in place. Compare looks at
// either the text or the number, so keys must be made with the collection's own mode.
SortKeyCollection::SortKeyCollection(uint8_t mode)
    : mode_(mode == kSortFifthChoice ? kSortByFrom : mode) {}

void SortKeyCollection::Insert(SortKeyItem item) {
  items_.push_back(std::move(item));
  sorted_ = false;
}

int SortKeyCollection::Compare(const SortKeyItem& a, const SortKeyItem& b) const {
  int order = 0;
  if (TextKeys()) {
    // Byte by byte as unsigned CP866 codes; a prefix sorts first.
    const auto& x = a.Text;
    const auto& y = b.Text;
    // Stops at the first differing byte or at the end of the shorter key: "AB" against "ABC" ends
    // px, so the lengths decide.
    auto [px, py] = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
    if (px != x.end() && py != y.end()) {
      order = static_cast<uint8_t>(*px) < static_cast<uint8_t>(*py) ? -1 : 1;
    } else if (x.size() != y.size()) {
      order = x.size() < y.size() ? -1 : 1;
    }
  } else if (a.Number != b.Number) {
    order = a.Number < b.Number ? -1 : 1;
  }
  if (order != 0) return order;
  // An item compared with itself gives 1, which Sorted reads as "not less", as a strict ordering
  // needs.
  return a.Ordinal < b.Ordinal ? -1 : 1;
}

const std::vector<SortKeyItem>& SortKeyCollection::Sorted() {
  if (!sorted_) {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const SortKeyItem& a, const SortKeyItem& b) {
                       return Compare(a, b) < 0;
                     });
    sorted_ = true;
  }
  return items_;
}

std::string SubjectSortKey(std::string_view subject) {
  // One prefix goes, not a run of them: "Re: Re: x" becomes "Re: x".
  if (subject.size() >= 2 && UpCaseChar(subject[0]) == 'R' && UpCaseChar(subject[1]) == 'E') {
    subject.remove_prefix(2);
    if (!subject.empty() && subject.front() == ':') subject.remove_prefix(1);
    if (!subject.empty() && subject.front() == ' ') subject.remove_prefix(1);
  }
  return std::string(subject);
}

SortKeyItem MakeSortKey(MsgBase& base, uint8_t mode, int32_t ordinal,
                        const SortDateKey& date_key) {
  SortKeyItem item;
  item.MsgNum = base.GetMsgNum();
  item.Ordinal = ordinal;
  switch (mode) {
    case kSortByFrom:
    case kSortFifthChoice: item.Text = UpStr(base.GetFrom()); break;
    case kSortByTo: item.Text = UpStr(base.GetTo()); break;
    case kSortBySubject: item.Text = SubjectSortKey(base.GetSubj()); break;
    case kSortByDate: item.Number = date_key ? date_key(base) : 0; break;
    case kSortByRead: item.Number = base.IsRead() ? 0 : 1; break;
    default: break;  // no key: every item equal, the order of collection kept
  }
  return item;
}

void CollectSortKeys(MsgBase& base, SortKeyCollection& keys, const SortDateKey& date_key) {
  int32_t ordinal = 1;
  for (base.SeekMsg(1); base.MsgFound(); base.SeekNext()) {
    // MakeSortKey reads the fields of the current message, so its header must be loaded first.
    base.ReadHeader(true);
    keys.Insert(MakeSortKey(base, keys.SortMode(), ordinal++, date_key));
  }
}

}  // namespace velmora
