// MsgListWindow: the message list of an open area (MsgListView with its indicator on the
// bottom frame and, with ShowMsgHead, the header panel of the focused message above the
// rows). It opens instead of the reader when MsgOptions bit 1 is set, from the reader's
// cmMsgList, and again when the reader closes with MsgOptions bit 2.
//
//   deskTop->Insert(new MsgListWindow(ctx, ctx.Area->Tag));
#pragma once

#include <string>

#include "reader/msg_list_view.h"
#include "tv/window.h"

namespace velmora {

struct AreaContext;
class MsgHeaderPanel;
class ReaderWindow;

class MsgListWindow : public TWindow {
 public:
  MsgListWindow(AreaContext& context, const std::string& title);
  ~MsgListWindow() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SizeLimits(TPoint& min, TPoint& max) override;

  MsgListView* ListView = nullptr;
  MsgListIndicator* Indicator = nullptr;
  MsgHeaderPanel* HeaderPanel = nullptr;
  AreaContext& Context;

 private:
  void ToggleHeader();
  TRect HeaderRect() const;
  void OnFocus();
  int32_t focusRecountTotal_ = -1;
};

// The context's reader; one is made (mode 0) and put on the desktop when there is none,
// loading the current message first when load is set. Nil without a desktop.
ReaderWindow* EnsureReader(AreaContext& ctx, bool load);
// The context's message list, made and put on the desktop when there is none, selected.
MsgListWindow* OpenMsgList(AreaContext& ctx);

}  // namespace velmora
