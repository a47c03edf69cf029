// The subject view order (see vieworder.h).
#include "msgbase/vieworder.h"

#include "msgbase/sortkeys.h"

namespace velmora {
namespace {

constexpr int32_t kSeekFirst = -1;
constexpr int32_t kSeekHighest = -2;
constexpr size_t kNoEntry = static_cast<size_t>(-1);

// Index of num among the entries; the entry last stepped to and its neighbours are
// tried first, so walking the order costs no search.
size_t FindEntry(ViewOrderRecord& order, int32_t num) {
  const auto& e = order.Entries;
  const size_t h = order.hint;
  for (size_t i : {h, h + 1, h - 1}) {
    if (i < e.size() && e[i] == num) return i;
  }
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i] == num) return i;
  }
  return kNoEntry;
}

bool OutsideOrder(const ViewOrderRecord& order, int32_t num) {
  return num < order.First || num > order.Last;
}

}  // namespace

bool ViewOrderNext(MsgBase& base, int32_t& num, bool step) {
  ViewOrderRecord& order = base.ViewOrder;
  if (order.Entries.empty()) return false;
  if (!step) {
    if (num == order.First) {
      order.hint = 0;
      num = order.Entries.front();
    }
    return false;
  }
  if (OutsideOrder(order, num)) return false;
  const size_t i = FindEntry(order, num);
  if (i == kNoEntry) return false;
  if (i + 1 == order.Entries.size()) {
    num = order.Last;
    return false;
  }
  order.hint = i + 1;
  num = order.Entries[i + 1];
  return true;
}

bool ViewOrderPrev(MsgBase& base, int32_t& num, bool step) {
  ViewOrderRecord& order = base.ViewOrder;
  if (order.Entries.empty()) return false;
  if (!step) {
    if (num == order.Last) {
      order.hint = order.Entries.size() - 1;
      num = order.Entries.back();
    }
    return false;
  }
  if (OutsideOrder(order, num)) return false;
  const size_t i = FindEntry(order, num);
  if (i == kNoEntry) return false;
  if (i == 0) {
    num = order.First;
    return false;
  }
  order.hint = i - 1;
  num = order.Entries[i - 1];
  return true;
}

bool ViewOrderSeek(MsgBase& base, int32_t& current, int32_t& n) {
  ViewOrderRecord& order = base.ViewOrder;
  const bool active = base.ViewOrderActive && !order.Entries.empty();
  if (n == kSeekFirst) {
    if (active && order.First == 1) {
      order.hint = 0;
      current = n = order.Entries.front();
      return true;
    }
    n = 1;
  } else if (n == kSeekHighest) {
    const int32_t high = base.GetHighMsgNum();
    if (active && high == order.Last) {
      order.hint = order.Entries.size() - 1;
      current = n = order.Entries.back();
      return true;
    }
    n = high;
  }
  if (!active) return false;
  if ((n >= order.First && n <= order.Last) || n == order.Last + 1) {
    current = n;
    return true;
  }
  return false;
}

bool BuildSubjectOrder(MsgBase& base) {
  AreaLink* area = base.Owner;
  if (area == nullptr) return false;
  const int32_t key = area->LastReadKey();
  ViewOrderRecord order;
  order.ReadCount = area->Total() - area->UnreadCount();
  order.First = base.ReadLastRead(key);
  order.Total = area->Total();
  order.Last = base.GetHighMsgNum();

  base.ViewOrderActive = false;
  SortKeyCollection keys(kSortBySubject);
  int32_t ordinal = order.ReadCount;
  for (base.SeekMsg(order.First); base.MsgFound(); base.SeekNext()) {
    base.ReadHeader(true);
    keys.Insert(MakeSortKey(base, kSortBySubject, ordinal++, {}));
  }
  // The array holds what was collected, whatever the unread counter said.
  for (const SortKeyItem& item : keys.Sorted()) order.Entries.push_back(item.MsgNum);
  if (order.Entries.empty()) return false;

  base.ViewOrder = std::move(order);
  base.ViewOrderActive = true;
  const int32_t first_entry = base.ViewOrder.Entries.front();
  base.SeekMsg(first_entry);
  // A base that cannot store the pointer (read-only) still reads in this order.
  (void)base.WriteLastRead(first_entry, key);
  return true;
}

void DropViewOrder(MsgBase& base) {
  if (!base.ViewOrderActive) return;
  base.ViewOrder.Entries.clear();
  base.ViewOrder.hint = 0;
  base.ViewOrderActive = false;
  AreaLink* area = base.Owner;
  if (area == nullptr) return;
  const int32_t last_read = base.ReadLastRead(area->LastReadKey());
  area->SetUnreadCount(base.CountUnread(last_read, area->PersonalMsgs()));
}

}  // namespace velmora
