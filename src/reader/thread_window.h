// The thread window (ThreadWindow with its ThreadListView): the reply tree of the current
// message, one row per message with tree lines; Enter jumps the reader and the list to
// the chosen message. ReplyListBox and ReplyDialog choose one of several replies for
// Ctrl+Right of the reader and the list (ChooseReply).
//
//   OpenThreadWindow(ctx);                   // cmThreadTree
//   int32_t target = ChooseReply(*ctx.Base); // 0: none or cancelled
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reader/thread_tree.h"
#include "tv/listbox.h"
#include "tv/listviewer.h"
#include "tv/window.h"

namespace velmora {

struct AreaContext;
class MsgBase;
class TDialog;

class ThreadListView : public TListViewer {
 public:
  ThreadListView(const TRect& bounds, AreaContext& context, std::vector<ReplyItem> lines);
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // Enter on the focused row: the base walks to its message (counters by the steps), the
  // reader and the list follow, the window closes. False when the message was not
  // reached (the base and the counters stay as they were).
  bool JumpToFocused();

  std::vector<ReplyItem> Lines;
  AreaContext& Context;
};

class ThreadWindow : public TWindow {
 public:
  ThreadWindow(AreaContext& context, const std::string& title);
  ~ThreadWindow() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  AreaContext& Context;
  ThreadListView* ListView = nullptr;
};

class ReplyListBox : public TListBox {
 public:
  ReplyListBox(const TRect& bounds, const std::vector<ReplyItem>& rows);
  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;

 private:
  const std::vector<ReplyItem>& rows_;
};

// The dialog (not yet run) that holds a ReplyListBox over the rows; *box receives it.
TDialog* ReplyDialog(const std::vector<ReplyItem>& rows, ReplyListBox** box);
// The reply of the current message to go to: none 0, one its number, several the one
// chosen in the reply dialog (0 when cancelled). The base stays on the message.
int32_t ChooseReply(MsgBase& base);
// The thread window for the context, on the desktop (nothing in an empty area).
void OpenThreadWindow(AreaContext& ctx);

}  // namespace velmora
