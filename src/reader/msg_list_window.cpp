// The message list window: construction, the header panel, window events.
#include "reader/msg_list_window.h"

#include "core/ui/resource.h"
#include "core/ui/runcommand.h"
#include "reader/load_current_msg.h"
#include "reader/msg_header_view.h"
#include "reader/reader_command_sets.h"
#include "reader/reader_window.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/area_window.h"
#include "shell/commands.h"
#include "shell/shell_state.h"
#include "tv/desktop.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr uint16_t kMsgListHelpCtx = 1102;
constexpr uint8_t kTitleLangStr = 182;
constexpr int kMinWidth = 17, kMinHeight = 9, kMaxWidth = 200, kMaxHeight = 100;
constexpr int kHeaderRows = 4;
constexpr int kIndicatorWidth = 13, kIndicatorFromRight = 16;

// Equal left and right edges stand for no stored place, and the window then takes the whole
// desktop.
TRect ListBounds() {
  const StoredRect& r = GlobalSetup().Record.MsgsPos;
  if (r.AX == r.BX && TProgram::deskTop != nullptr) return TProgram::deskTop->GetExtent();
  return TRect(r.AX, r.AY, r.BX, r.BY);
}

uint32_t InterfaceBits() { return GlobalSetup().Interface.Interface; }

}  // namespace

// The message is loaded before the header panel is built, since the panel shows it. With a reader
// open the load is skipped and the context is used as it stands.
MsgListWindow::MsgListWindow(AreaContext& context, const std::string& title)
    : TWindow(ListBounds(), title, wnNoNumber), Context(context) {
  helpCtx = kMsgListHelpCtx;
  context.MsgListWin = this;
  context.Header.AreaTotal = context.Area->Total;
  const TRect inner(1, 1, size.x - 1, size.y - 1);
  TRect rows = inner;
  if (GlobalSetup().Record.ShowMsgHead == 1) {
    if (context.ReaderWin == nullptr) LoadCurrentMsg(context, LoadFlags{});
    HeaderPanel = new MsgHeaderPanel(HeaderRect(), context);
    // The panel must not take the focus, so that keys stay with the rows.
    HeaderPanel->options &= ~ofSelectable;
    Insert(HeaderPanel);
    HeaderPanel->Update();
    HeaderPanel->ShowHeader();
    rows.a.y = HeaderRect().b.y;
  } else if (context.ReaderWin == nullptr) {
    LoadCurrentMsg(context, LoadFlags{});
  }
  ListView = new MsgListView(rows, context);
  Insert(ListView);
  // Lies on the bottom frame: in a window 80 wide it covers columns 64 to 76.
  Indicator = new MsgListIndicator(
      TRect(size.x - kIndicatorFromRight, size.y - 1, size.x - kIndicatorFromRight + kIndicatorWidth, size.y),
      context);
  Insert(Indicator);
}

TRect MsgListWindow::HeaderRect() const {
  const int rows = kHeaderRows + ((InterfaceBits() & kInterfaceFifthHeaderRow) != 0 ? 1 : 0);
  return TRect(1, 1, size.x - 1, 1 + rows);
}

MsgListWindow::~MsgListWindow() {
  AreaContext* ctx = &Context;
  StoredRect& pos = GlobalSetup().Record.MsgsPos;
  if ((InterfaceBits() & kInterfaceRememberViewerPos) != 0) {
    pos = StoredRect{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
  } else {
    pos = StoredRect{};
  }
  // The reader's header is shown again only if the program is not quitting and no editor is open.
  const bool returnToReader = (GlobalSetup().Interface.MsgOptions & kMsgOptionsReturnToList) != 0;
  if (auto* reader = dynamic_cast<ReaderWindow*>(ctx->ReaderWin);
      reader != nullptr && returnToReader && QuitConfirmed == 0 && ctx->EditorWin == nullptr)
    reader->HeaderPanel->ShowHeader();
  // The pointer is cleared before CloseAreaContext, so the context does not keep a window that is
  // going. That call comes last because the context may not outlive it.
  if (ctx->MsgListWin == this) ctx->MsgListWin = nullptr;
  CloseAreaContext(ctx);
}

const TPalette* MsgListWindow::GetPalette() const {
  static const TPalette palette(
      std::string_view("\x70\x71\x72\x73\x74\x75\x76\x78\x40\x41\x42\x43\x44\x45\xC8", 15));
  return &palette;
}

void MsgListWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  min = TPoint{kMinWidth, kMinHeight};
  // Without the bit the maximum from TWindow stands; with it the window may grow to 200 by 100.
  if ((InterfaceBits() & kInterfaceRememberViewerPos) != 0) max = TPoint{kMaxWidth, kMaxHeight};
}

// Asks for a recount when the area's total differs from the one held in the header. The total is
// remembered before the message is sent, so returning to the window does not recount again for the
// same value.
void MsgListWindow::OnFocus() {
  TView::DisableCommands(AreaWindowCommands());
  if (Context.Area->Total != Context.Header.AreaTotal && Context.Area->Total != focusRecountTotal_) {
    focusRecountTotal_ = Context.Area->Total;
    message(ListView, evCommand, cmRecountAreas, nullptr);
  }
}

// Flips the stored setting and then brings the panel in line with it. The rows start below the
// panel when there is one, otherwise at row 1.
void MsgListWindow::ToggleHeader() {
  uint8_t& show = GlobalSetup().Record.ShowMsgHead;
  show = show == 1 ? 0 : 1;
  TRect rows(1, 1, size.x - 1, size.y - 1);
  if (show == 1 && HeaderPanel == nullptr) {
    HeaderPanel = new MsgHeaderPanel(HeaderRect(), Context);
    HeaderPanel->options &= ~ofSelectable;
    Insert(HeaderPanel);
    rows.a.y = HeaderRect().b.y;
  } else if (show == 0 && HeaderPanel != nullptr) {
    Remove(HeaderPanel);
    delete HeaderPanel;
    HeaderPanel = nullptr;
  } else if (HeaderPanel != nullptr) {
    rows.a.y = HeaderRect().b.y;
  }
  // The list is resized before FocusChanged, which also fills a panel just created.
  ListView->ChangeBounds(rows);
  ListView->FocusChanged();
  DrawView();
}

void MsgListWindow::HandleEvent(TEvent& event) {
  // The broadcast also arrives when another window gets the focus, hence the test of infoPtr. The
  // event is not cleared, so others still see it.
  if (event.what == evBroadcast && event.message.command == cmReceivedFocus && event.message.infoPtr == this)
    OnFocus();
  if (event.what == evCommand) {
    switch (event.message.command) {
      // The sender has to pass a std::string in infoPtr, which receives the title.
      case cmGetTitle:
        *static_cast<std::string*>(event.message.infoPtr) = LangStr(kTitleLangStr) + " [" + Context.Area->Tag + "]";
        ClearEvent(event);
        return;
      case cmToggleMsgHead:
        ToggleHeader();
        ClearEvent(event);
        return;
      case cmRecountAreas:
        message(ListView, evCommand, cmRecountAreas, nullptr);
        ClearEvent(event);
        return;
      default: break;
    }
  }
  TWindow::HandleEvent(event);
}

// An existing reader is returned as it is and load is ignored. Without a desktop the result is
// null, so callers have to check it. A new reader belongs to the desktop once inserted.
ReaderWindow* EnsureReader(AreaContext& ctx, bool load) {
  if (auto* r = dynamic_cast<ReaderWindow*>(ctx.ReaderWin)) return r;
  if (TProgram::deskTop == nullptr) return nullptr;
  if (load) LoadCurrentMsg(ctx, LoadFlags{});
  auto* r = new ReaderWindow(ctx, kReaderShowCurrent);
  TProgram::deskTop->Insert(r);
  return r;
}

// Keeps one list per context: an open one is selected, and the constructor registers a new one in
// MsgListWin.
MsgListWindow* OpenMsgList(AreaContext& ctx) {
  if (auto* w = dynamic_cast<MsgListWindow*>(ctx.MsgListWin)) {
    w->Select();
    return w;
  }
  if (TProgram::deskTop == nullptr) return nullptr;
  auto* w = new MsgListWindow(ctx, ctx.Area->Tag);
  TProgram::deskTop->Insert(w);
  return w;
}

}  // namespace velmora
