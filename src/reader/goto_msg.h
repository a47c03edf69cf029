// Moving the base of an open area to a position or to a message number while keeping
// UnreadCount (the messages after the current one) in step: GotoMsg to the n-th message
// (asked with dialog 30 when n is 0), StepToMsg to a number reached through the reply
// links (the thread window, Ctrl+Left and Ctrl+Right of the reader and the list).
//
//   GotoMsg(ctx, 0);                        // asks; then the caller loads the message
//   if (auto steps = StepToMsg(base, area, target)) ...   // landed exactly on target
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

struct AreaContext;
struct AreaItem;
class MsgBase;

// Dialog 30: the position typed, 0 when it is no number or the dialog is not confirmed.
int32_t AskMsgPosition();
// The number in the dialog's text as the program reads numbers; 0 when malformed.
int32_t ParseMsgPosition(const std::string& text);

// Walks the base to the n-th existing message in the order in use, from the nearest of
// the current message, the first and the last, and sets UnreadCount := Total - n. A
// position below 1 or an area without messages changes nothing.
void GotoMsgPosition(MsgBase& base, AreaItem& area, int32_t n);
// GotoMsgPosition on the context's base; n = 0 asks first (nothing when still 0).
void GotoMsg(AreaContext& ctx, int32_t n);

// Steps the base one message at a time from the current message to the message
// numbered `target`, in the direction of the target's place in the order in use (the
// view order when active), at most Total steps. On an exact landing UnreadCount falls by
// the signed steps (forward positive) and they are returned; otherwise the base goes
// back to the message it stood on, the counters stay, and nothing is returned.
std::optional<int32_t> StepToMsg(MsgBase& base, AreaItem& area, int32_t target);

}  // namespace velmora
