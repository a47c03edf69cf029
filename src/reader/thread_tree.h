// The reply tree around a message and the replies of one message, built from the base's
// reply links (GetReplyTo, GetReplyFirst, GetReplyNext) alone. Links written by other
// programs may loop or run thousands deep: every walk keeps one visited set (a message
// appears at most once; a repeat ends that branch) and an explicit stack, so neither a
// cycle nor the depth of a thread can hang the program or grow the call stack.
//
//   std::vector<ReplyItem> rows = BuildThreadList(ctx);   // root first, tree prefixes
//   std::vector<ReplyItem> replies = BuildReplyList(*ctx.Base);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct AreaContext;
class LongCollection;
class MsgBase;

// One node of the temporary tree BuildThreadList grows: links are indices into the
// tree's node vector (-1: none).
struct ThreadNode {
  int32_t FirstChild = -1;
  int32_t NextSibling = -1;
  int32_t Parent = -1;
  int32_t MsgNum = 0;
  std::string FromName;
  uint8_t Read = 0;
  std::string Date;
};

// One row of a thread list or a reply list.
struct ReplyItem {
  int32_t MsgNum = 0;
  std::string Text;       // the tree prefix and the sender, or the sender alone
  size_t PrefixLen = 0;   // how many characters of Text are the tree prefix
  char MarkChar = ' ';    // shown before the text in the reply dialog: '+' reply, '*' next
  uint8_t Marked = 0;
  uint8_t Read = 0;
  std::string Date;
};

// Tree glyphs (CP866 box drawing).
inline constexpr char kTreeCorner = '\xC0';  // └
inline constexpr char kTreeLine = '\xC4';    // ─
inline constexpr char kTreeBar = '\xB3';     // │
inline constexpr char kTreeTee = '\xC3';     // ├
// The longest tree prefix a row keeps; deeper rows keep the innermost levels.
inline constexpr size_t kTreePrefixMax = 60;

// The thread that holds message `from` (the first message at or after it): the climb to
// the oldest reachable ancestor, then every reply below it in link order, flattened in
// one depth-first walk. Rows are marked from `marks` (may be null). The base is left on
// the message at or after `from`.
std::vector<ReplyItem> BuildThreadList(MsgBase& base, int32_t from, const LongCollection* marks);
// The thread of the context's lastread message, marked from the area's marks.
std::vector<ReplyItem> BuildThreadList(AreaContext& ctx);

// The replies of the current message ('+' rows, first reply and its next-reply chain),
// then its next sibling ('*'). The base stays on the message.
std::vector<ReplyItem> BuildReplyList(MsgBase& base);

}  // namespace velmora
