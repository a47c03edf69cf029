// Building the thread tree and the reply list from the base's reply links.
#include "reader/thread_tree.h"

#include <unordered_set>

#include "core/textlines.h"
#include "msgbase/msgbase.h"
#include "shell/area_context.h"

namespace velmora {

namespace {

using Visited = std::unordered_set<int32_t>;

bool SeekExactly(MsgBase& b, int32_t num) {
  b.SeekMsg(num);
  return b.MsgFound() && b.GetMsgNum() == num;
}

// SeekExactly, by one step when the message is the neighbour of the current one: a step
// costs far less than a seek in the formats, and replies often follow what they answer.
bool SeekNear(MsgBase& b, int32_t num) {
  if (b.MsgFound() && (num == b.GetMsgNum() + 1 || num == b.GetMsgNum() - 1)) {
    if (num > b.GetMsgNum()) b.SeekNext(); else b.SeekPrev();
    if (b.MsgFound() && b.GetMsgNum() == num) return true;
  }
  return SeekExactly(b, num);
}

// The links of the message the base stands on, with what a row shows.
struct LinkedHeader {
  ThreadNode node;
  int32_t replyFirst = 0;
  int32_t replyNext = 0;
};

LinkedHeader ReadLinked(MsgBase& b) {
  b.ReadHeader(true);
  LinkedHeader h;
  h.node.MsgNum = b.GetMsgNum();
  h.node.FromName = b.GetFrom();
  h.node.Read = b.IsRead() ? 1 : 0;
  h.node.Date = b.GetDate();
  h.replyFirst = b.GetReplyFirst();
  h.replyNext = b.GetReplyNext();
  return h;
}

// The oldest ancestor reachable from the current message: each reply-to is followed
// while it lands exactly on an existing message not seen before.
int32_t ClimbToRoot(MsgBase& b) {
  int32_t at = b.GetMsgNum();
  Visited seen{at};
  for (;;) {
    b.ReadHeader(true);
    const int32_t up = b.GetReplyTo();
    if (up == 0 || !seen.insert(up).second) break;
    if (!SeekNear(b, up)) break;
    at = up;
  }
  return at;
}

struct Tree {
  std::vector<ThreadNode> nodes;
  std::vector<int32_t> replyFirst;  // per node, the link read with its header
};

int32_t AddNode(Tree& t, LinkedHeader h, int32_t parent) {
  h.node.Parent = parent;
  t.nodes.push_back(std::move(h.node));
  t.replyFirst.push_back(h.replyFirst);
  return static_cast<int32_t>(t.nodes.size()) - 1;
}

// Every reply below the root: a node's children are its first reply and that reply's
// chain of next replies. One visited set for the whole tree.
Tree GrowTree(MsgBase& b, int32_t root) {
  Tree t;
  Visited seen{root};
  if (!SeekExactly(b, root)) return t;
  AddNode(t, ReadLinked(b), -1);
  std::vector<int32_t> pending{0};
  while (!pending.empty()) {
    const int32_t parent = pending.back();
    pending.pop_back();
    int32_t prev = -1;
    for (int32_t c = t.replyFirst[static_cast<size_t>(parent)]; c != 0 && seen.insert(c).second;) {
      if (!SeekNear(b, c)) break;
      LinkedHeader h = ReadLinked(b);
      const int32_t next = h.replyNext;
      const int32_t k = AddNode(t, std::move(h), parent);
      if (prev < 0) {
        t.nodes[static_cast<size_t>(parent)].FirstChild = k;
      } else {
        t.nodes[static_cast<size_t>(prev)].NextSibling = k;
      }
      pending.push_back(k);
      prev = k;
      c = next;
    }
  }
  return t;
}

// The prefix a node's children continue: its own prefix and a bar while siblings follow.
std::string ChildPrefix(const std::string& prefix, bool last) {
  std::string p = prefix + (last ? "  " : std::string{kTreeBar, ' '});
  if (p.size() > kTreePrefixMax) p.erase(0, p.size() - kTreePrefixMax);
  return p;
}

// Pre-order rows: the root " " + sender, each reply its parent's continued prefix, then
// ├─ (└─ for the last sibling) and the sender.
std::vector<ReplyItem> Flatten(const Tree& t) {
  std::vector<ReplyItem> rows;
  if (t.nodes.empty()) return rows;
  struct Frame {
    int32_t node;
    std::string prefix;  // the prefix of this node's children
  };
  rows.reserve(t.nodes.size());
  std::vector<Frame> stack{{0, " "}};
  const ThreadNode& root = t.nodes[0];
  rows.push_back(ReplyItem{root.MsgNum, " " + root.FromName, 1, ' ', 0, root.Read, root.Date});
  while (!stack.empty()) {
    Frame f = std::move(stack.back());
    stack.pop_back();
    const ThreadNode& n = t.nodes[static_cast<size_t>(f.node)];
    if (f.node != 0) {
      const bool last = n.NextSibling < 0;
      std::string glyph = f.prefix + std::string{last ? kTreeCorner : kTreeTee, kTreeLine};
      rows.push_back(ReplyItem{n.MsgNum, glyph + n.FromName, glyph.size(), ' ', 0, n.Read, n.Date});
      if (!last) stack.push_back(Frame{n.NextSibling, f.prefix});
      if (n.FirstChild >= 0) stack.push_back(Frame{n.FirstChild, ChildPrefix(f.prefix, last)});
    } else if (n.FirstChild >= 0) {
      stack.push_back(Frame{n.FirstChild, f.prefix});
    }
  }
  return rows;
}

}  // namespace

std::vector<ReplyItem> BuildThreadList(MsgBase& base, int32_t from, const LongCollection* marks) {
  base.SeekMsg(from);
  if (!base.MsgFound()) return {};
  const int32_t start = base.GetMsgNum();
  const Tree tree = GrowTree(base, ClimbToRoot(base));
  std::vector<ReplyItem> rows = Flatten(tree);
  int32_t at = 0;
  for (ReplyItem& r : rows) r.Marked = marks != nullptr && marks->SearchLong(r.MsgNum, at) ? 1 : 0;
  base.SeekMsg(start);
  return rows;
}

std::vector<ReplyItem> BuildThreadList(AreaContext& ctx) {
  MsgBase& b = *ctx.Base;
  const int32_t lr = b.ReadLastRead(LastReadKey(ctx.Area->BaseType));
  return BuildThreadList(b, lr, &ctx.Area->MarkedMsgs);
}

std::vector<ReplyItem> BuildReplyList(MsgBase& base) {
  std::vector<ReplyItem> rows;
  if (!base.MsgFound()) return rows;
  const int32_t cur = base.GetMsgNum();
  base.ReadHeader(true);
  const int32_t next = base.GetReplyNext();
  Visited seen{cur};
  auto add = [&](char mark) {
    const LinkedHeader h = ReadLinked(base);
    rows.push_back(ReplyItem{h.node.MsgNum, h.node.FromName, 0, mark, 0, h.node.Read, h.node.Date});
    return h.replyNext;
  };
  for (int32_t r = base.GetReplyFirst(); r != 0 && seen.insert(r).second;) {
    if (!SeekExactly(base, r)) break;
    r = add('+');
  }
  if (next != 0 && seen.insert(next).second && SeekExactly(base, next)) add('*');
  base.SeekMsg(cur);
  return rows;
}

}  // namespace velmora
