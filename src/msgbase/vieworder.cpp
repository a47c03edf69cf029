// The subject view order (see vieworder.h).
#include "msgbase/vieworder.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/sortkeys.h"

namespace velmora {
namespace {

constexpr int32_t kSeekFirst = -1;
constexpr int32_t kSeekHighest = -2;
constexpr size_t kNoEntry = static_cast<size_t>(-1);

// Index of num among the entries; the entry last stepped to and its neighbours are
// tried first, so walking the order costs no search, and after a jump the positions by
// number are searched.
size_t FindEntry(ViewOrderRecord& order, int32_t num) {
  const auto& e = order.Entries;
  const size_t h = order.hint;
  for (size_t i : {h, h + 1, h - 1}) {
    if (i < e.size() && e[i] == num) return i;
  }
  if (order.ByNumber.size() == e.size()) {
    const auto it = std::lower_bound(order.ByNumber.begin(), order.ByNumber.end(), num,
                                     [&e](uint32_t pos, int32_t n) { return e[pos] < n; });
    return it != order.ByNumber.end() && e[*it] == num ? *it : kNoEntry;
  }
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i] == num) return i;
  }
  return kNoEntry;
}

bool OutsideOrder(const ViewOrderRecord& order, int32_t num) {
  return num < order.First || num > order.Last;
}

// The subject keys of a collection: each an extent of one arena of key texts, so that a
// message costs 12 bytes and its key's characters while the order is built.
struct SubjectKey {
  uint32_t at = 0;
  uint32_t len = 0;
  int32_t num = 0;
};

// Entries from order->First on in subject order (equal keys in the order they were
// collected, as SortKeyCollection orders them: byte by byte, a prefix first) and their
// positions by number.
void CollectSubjectOrder(MsgBase& base, int32_t expected, ViewOrderRecord* order) {
  std::string arena;
  std::vector<SubjectKey> keys;
  keys.reserve(static_cast<size_t>(expected));
  for (base.SeekMsg(order->First); base.MsgFound(); base.SeekNext()) {
    base.ReadHeader(true);
    const std::string key = SubjectSortKey(base.GetSubj());
    keys.push_back(SubjectKey{static_cast<uint32_t>(arena.size()),
                              static_cast<uint32_t>(key.size()), base.GetMsgNum()});
    arena += key;
  }
  const auto text = [&arena](const SubjectKey& k) {
    return std::string_view(arena).substr(k.at, k.len);
  };
  std::stable_sort(keys.begin(), keys.end(), [&text](const SubjectKey& a, const SubjectKey& b) {
    return text(a) < text(b);  // char_traits<char> compares as unsigned bytes
  });
  order->Entries.reserve(keys.size());
  for (const SubjectKey& k : keys) order->Entries.push_back(k.num);
  std::vector<SubjectKey>().swap(keys);
  std::string().swap(arena);
  order->ByNumber.resize(order->Entries.size());
  std::iota(order->ByNumber.begin(), order->ByNumber.end(), 0u);
  const std::vector<int32_t>& e = order->Entries;
  std::sort(order->ByNumber.begin(), order->ByNumber.end(),
            [&e](uint32_t a, uint32_t b) { return e[a] < e[b]; });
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
  // Room for the unread messages, which no damaged counter can make more than numbers.
  const int64_t numbers = int64_t{order.Last} - order.First + 1;
  const int64_t expected = std::clamp<int64_t>(area->UnreadCount(), 0, std::max<int64_t>(numbers, 0));
  CollectSubjectOrder(base, static_cast<int32_t>(expected), &order);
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
  base.ViewOrder.ByNumber.clear();
  base.ViewOrder.hint = 0;
  base.ViewOrderActive = false;
  AreaLink* area = base.Owner;
  if (area == nullptr) return;
  const int32_t last_read = base.ReadLastRead(area->LastReadKey());
  area->SetUnreadCount(base.CountUnread(last_read, area->PersonalMsgs()));
}

}  // namespace velmora
