// Going to a position and stepping to a message number.
#include "reader/goto_msg.h"

#include <algorithm>
#include <cstdlib>

#include "core/resid.h"
#include "core/strutil.h"
#include "msgbase/msgbase.h"
#include "setup/area_list.h"
#include "shell/area_context.h"
#include "shell/dialog_record.h"
#include "tv/commands.h"

namespace velmora {

namespace {

constexpr size_t kPositionWidth = 6;

// Index of num in the view order's entries; -1 when it is none of them.
int64_t ViewOrderIndex(const ViewOrderRecord& order, int32_t num) {
  const auto& by = order.ByNumber;
  const auto it = std::lower_bound(by.begin(), by.end(), num, [&](uint32_t pos, int32_t n) {
    return order.Entries[pos] < n;
  });
  if (it == by.end() || order.Entries[*it] != num) return -1;
  return static_cast<int64_t>(*it);
}

// Whether the target lies after the current message in the order the seeks follow.
bool TargetIsAhead(MsgBase& b, int32_t cur, int32_t target) {
  if (b.ViewOrderActive && b.ViewOrder.ByNumber.size() == b.ViewOrder.Entries.size()) {
    const int64_t a = ViewOrderIndex(b.ViewOrder, cur), t = ViewOrderIndex(b.ViewOrder, target);
    if (a >= 0 && t >= 0) return t > a;
  }
  return target > cur;
}

}  // namespace

int32_t ParseMsgPosition(const std::string& text) { return StrToNum(text); }

int32_t AskMsgPosition() {
  DialogRecord rec;
  rec.PutString("", kPositionWidth);
  if (rec.Run(dlgGotoMsg) != cmOK) return 0;
  return ParseMsgPosition(rec.String());
}

void GotoMsgPosition(MsgBase& b, AreaItem& area, int32_t n) {
  const int32_t total = area.Total;
  if (n < 1 || total <= 0) return;
  n = std::min(n, total);
  const int32_t cur = total - area.UnreadCount;
  int32_t i = 0, p = 0;
  if (std::abs(cur - n) < n - 1 && std::abs(cur - n) < total - n && b.MsgFound()) {
    i = p = cur;
  } else if (n < total / 2) {
    b.SeekMsg(-1);
    i = p = 1;
  } else {
    b.SeekMsg(-2);
    if (!b.MsgFound()) b.SeekPrev();
    i = p = total;
  }
  // The last message the walk stood on, to stay on it when the counters were wrong and
  // the walk ran off an end.
  int32_t landed = b.MsgFound() ? b.GetMsgNum() : 0;
  while (i != n && b.MsgFound()) {
    const bool forward = i < n;
    i += forward ? 1 : -1;
    if (forward) b.SeekNext(); else b.SeekPrev();
    if (!b.MsgFound()) break;
    p += forward ? 1 : -1;
    landed = b.GetMsgNum();
  }
  if (!b.MsgFound() && landed != 0) b.SeekMsg(landed);
  area.UnreadCount = std::clamp(total - p, 0, total - 1);
}

void GotoMsg(AreaContext& ctx, int32_t n) {
  if (n == 0) n = AskMsgPosition();
  if (n == 0) return;
  GotoMsgPosition(*ctx.Base, *ctx.Area, n);
}

std::optional<int32_t> StepToMsg(MsgBase& b, AreaItem& area, int32_t target) {
  if (!b.MsgFound() || target == 0) return std::nullopt;
  const int32_t cur = b.GetMsgNum();
  if (cur == target) return 0;
  const bool forward = TargetIsAhead(b, cur, target);
  int32_t steps = 0;
  for (int32_t k = 0; k < area.Total && b.MsgFound() && b.GetMsgNum() != target; ++k) {
    if (forward) b.SeekNext(); else b.SeekPrev();
    steps += forward ? 1 : -1;
  }
  if (!b.MsgFound() || b.GetMsgNum() != target) {
    b.SeekMsg(cur);
    return std::nullopt;
  }
  area.UnreadCount = std::clamp(area.UnreadCount - steps, 0, std::max(0, area.Total - 1));
  return steps;
}

}  // namespace velmora
