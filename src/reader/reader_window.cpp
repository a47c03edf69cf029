// The reader window: construction, layout, destruction, and its events.
#include "reader/reader_window.h"

#include <algorithm>
#include <fstream>

#include "core/textlines.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "core/ui/runcommand.h"
#include "core/resid.h"
#include "reader/copy_msgs.h"
#include "reader/address_pick.h"
#include "reader/header_form.h"
#include "reader/choose_user.h"
#include "reader/load_current_msg.h"
#include "reader/file_requests.h"
#include "reader/msg_header_view.h"
#include "reader/msg_list_window.h"
#include "reader/msg_text_view.h"
#include "reader/reader_clip_keys.h"
#include "reader/reader_command_sets.h"
#include "reader/reader_sound.h"
#include "reader/text_out_commands.h"
#include "reader/text_window.h"
#include "reader/twit_filter.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_window.h"
#include "shell/commands.h"
#include "shell/shell_state.h"
#include "tv/desktop.h"
#include "tv/keys.h"
#include "tv/menu.h"
#include "tv/program.h"
#include "writer/compose/compose_start.h"
#include "writer/compose/tool_runner.h"
#include "writer/post_file.h"
#include "writer/save/save_menu.h"

namespace velmora {

namespace {

// Shows one message of an area and turns input into moves, commands and closing. The constructor
// lays out header, scroll bar, text and menu bar, then loads the current message or rebuilds an
// edited one from a temporary file. Unless a composed message is waiting, events try the clip and
// sort keys, then the reader's keys, then its commands, and the rest goes to TWindow. The handlers
// share the AreaContext, where total minus UnreadCount is the shown message's place. Close marks
// the window as closing and posts a command; the destructor then returns to the message list or
// closes the context.
constexpr uint16_t kReaderHelpCtx = 1103;
constexpr int kMinWidth = 14, kMinHeight = 8, kMaxWidth = 200, kMaxHeight = 100;
constexpr int kHeaderRows = 4;
constexpr size_t kEditedLineMax = 79;
constexpr uint8_t kTitleLangStr = 179;
constexpr uint16_t kbCtrlH = 0x2308;
// The end-of-area menu: its texts and the choices it hands back.
constexpr uint8_t kLangEndLeave = 170, kLangEndStay = 171, kLangEndNextArea = 172;
constexpr uint16_t kEndLeave = 0xF101, kEndStay = 0xF103, kEndNextArea = 0xF102;

TRect ViewerBounds() {
  const StoredRect& r = GlobalSetup().Record.ViewerPos;
  // Equal left and right edges mean that no position was saved, so the reader fills the desktop.
  if (r.AX == r.BX && TProgram::deskTop != nullptr) return TProgram::deskTop->GetExtent();
  return TRect(r.AX, r.AY, r.BX, r.BY);
}

uint32_t InterfaceBits() { return GlobalSetup().Interface.Interface; }

// Cuts one edited line as the editor's wrap does: at the last blank at or before column
// 79 (the blank dropped), else after 78 characters.
void AppendEditedLine(TextLineCollection& lines, std::string line) {
  if (line.size() < kEditedLineMax + 1) {
    lines.Insert(NewStr(line));
    return;
  }
  // Each round removes at least two characters, so the loop ends: 160 characters without a blank
  // become lines of 78, 78 and 4. A blank at index 0 is no cut point, as it would give an empty
  // line.
  while (line.size() > kEditedLineMax) {
    const size_t blank = line.rfind(' ', kEditedLineMax - 1);
    if (blank != std::string::npos && blank > 0) {
      lines.Insert(NewStr(line.substr(0, blank)));
      line.erase(0, blank + 1);
    } else {
      lines.Insert(NewStr(line.substr(0, kEditedLineMax - 1)));
      line.erase(0, kEditedLineMax - 1);
    }
  }
  if (!line.empty()) lines.Insert(NewStr(line));
}

}  // namespace

ReaderWindow::ReaderWindow(AreaContext& context, int mode)
    : TWindow(ViewerBounds(), context.Area != nullptr ? context.Area->Tag : context.AreaTag, wnNoNumber),
      Base(context.Base.get()),
      Lines(context.TextLines.get()),
      Context(context) {
  helpCtx = kReaderHelpCtx;
  // Cleared for an ordinary load; RebuildEdited sets it again when this reader opens on a composed
  // message.
  context.ComposedBack = 0;
  context.ReaderWin = this;
  const int w = size.x, h = size.y;
  const int top = (InterfaceBits() & kInterfaceHiddenReaderBar) != 0 ? 1 : 2;
  // First row below the header. With the bar shown and no fifth row it is 2 + 4 = 6, so the header
  // takes rows 2 to 5 and the text starts at row 6.
  const int hb = top + kHeaderRows + ((InterfaceBits() & kInterfaceFifthHeaderRow) != 0 ? 1 : 0);
  HeaderPanel = new MsgHeaderPanel(TRect(1, top, w - 1, hb), context);
  HeaderPanel->options &= ~ofSelectable;
  // Made before the text view, whose constructor takes the scroll bar.
  ScrollBar = new MsgScrollBar(TRect(w - 1, hb - 1, w, h - 1));
  ScrollBar->options |= ofPostProcess;
  TextView = new MsgTextView(TRect(1, hb, w - 1, h - 1), ScrollBar, Lines, false);
  Insert(HeaderPanel);
  Insert(ScrollBar);
  Insert(TextView);
  if (auto* bar = LoadDialogAs<OptionMenuBar>(dlgReaderMenu)) {
    MenuBar = bar;
    bar->ChangeBounds(TRect(1, 1, w - 1, 2));
    bar->growMode = gfGrowHiX;
    // As a post-process view the bar gets a key only after the focused view has left it unhandled.
    bar->options = (bar->options & ~ofPreProcess) | ofPostProcess;
    Insert(bar);
  }
  // The mode alone is not enough: if the edited file can't be opened, the reader falls back to
  // loading the current message.
  if (mode == kReaderRebuildEdited && std::ifstream(TempDir + "velmora.msg")) {
    RebuildEdited();
  } else {
    LoadCurrentMsg(context, LoadFlags{.markRead = true, .sound = true});
  }
  ShowLoaded();
}

ReaderWindow::~ReaderWindow() {
  // Everything needed is taken before anything goes: the context may be freed here.
  AreaContext* ctx = &Context;
  StoredRect& pos = GlobalSetup().Record.ViewerPos;
  if ((InterfaceBits() & kInterfaceRememberViewerPos) != 0) {
    pos = StoredRect{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
  } else {
    pos = StoredRect{};
  }
  // The context may already point to another reader, and that registration must stay.
  if (ctx->ReaderWin == this) ctx->ReaderWin = nullptr;
  // The text view lives until the base destructor runs, but the context owns the lines and may go
  // before that, so the view must let go of them first.
  TextView->Lines = nullptr;
  // Only a reader closing itself goes back to the list; one taken down with the desktop
  // just lets its area go.
  if (closing_ && ReturnToMsgList(*ctx)) return;
  // Reached when the reader did not close itself or ReturnToMsgList did not take over the context.
  // After a true result the context must not be touched again, hence the early return above.
  CloseAreaContext(ctx);
}

const TPalette* ReaderWindow::GetPalette() const {
  static const TPalette palette(std::string_view(
      "\x46\x47\x49\x4A\x4B\x4C\x4D\x48\x40\x41\x42\x43\x44\x45\x00\x00\x00\x64\x69\x6A\x6B", 21));
  return &palette;
}

void ReaderWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  min = TPoint{kMinWidth, kMinHeight};
  // With a remembered position the window may grow to 200 by 100, whatever limit TWindow set;
  // otherwise that limit stands.
  if ((InterfaceBits() & kInterfaceRememberViewerPos) != 0) max = TPoint{kMaxWidth, kMaxHeight};
}

void ReaderWindow::ShowLoaded() {
  if (TextView == nullptr) return;
  // The text goes to its top before the panel is updated from the scroll bar, so the panel does
  // not show the previous message's position.
  TextView->ResetToTop();
  HeaderPanel->ShowHeader();
  HeaderPanel->Update(ScrollBar, TextView->size.y);
}

void ReaderWindow::RebuildEdited() {
  Context.ComposedBack = 1;
  // The tools run before the file is opened, so what they write to it is what gets read back.
  RunEditTools(Context, kMacroAfterEdit);
  Lines->FreeAll();
  std::ifstream in(TempDir + "velmora.msg", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so the CR of a CR LF ending is still there and has to be
    // cut by hand.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    AppendEditedLine(*Lines, line);
  }
  FinishTextLines(*Lines);
  // This runs inside the constructor, so saving is not started here: the queued command brings it
  // about later through HandleCommand, which checks ComposedBack.
  TEvent composed = TEvent::Command(evCommand, cmMsgComposed);
  if (TProgram::application != nullptr) TProgram::application->PutEvent(composed);
}

void ReaderWindow::EndOfArea() {
  const SetupRecord& r = GlobalSetup().Record;
  const bool tone = (r.SoundOptions & kSoundEndOfArea) != 0;
  const bool menu = (r.ViewerOptions & kViewerEndMenu) != 0;
  const bool next = (r.ViewerOptions & kViewerNextUnreadArea) != 0;
  // With neither tone nor menu the reader closes at once. With the tone alone, the first try
  // sounds it and sets EndShown, and a second try closes here.
  if ((!tone && !menu) || EndShown == 1) return Close(next);
  if (tone) PlayTonePair(kTonePairEndOfArea);
  if (!menu) {
    EndShown = 1;
    return;
  }
  const std::string a = LangStr(kLangEndLeave), b = LangStr(kLangEndStay), c = LangStr(kLangEndNextArea);
  const int w = static_cast<int>(std::max({a.size(), b.size(), c.size()})) + 6;
  TMenu* items = NewMenu(NewItem(a, "", kbNoKey, kEndLeave, hcNoContext,
                         NewItem(b, "", kbNoKey, kEndStay, hcNoContext,
                         NewItem(c, "", kbNoKey, kEndNextArea, hcNoContext))));
  // The menu box runs inside the application, so its corner is turned from window to screen
  // coordinates and then to the application's own.
  TPoint at = MakeGlobal(TPoint{1, 6});
  if (TProgram::application != nullptr) at = TProgram::application->MakeLocal(at);
  auto* box = new PopupMenuBox(TRect(at.x, at.y, at.x + w, at.y + 5), items, nullptr);
  // Deleting the box then frees the menu items too.
  box->ownsMenu = true;
  const uint16_t result = TProgram::application != nullptr ? TProgram::application->ExecView(box) : 0;
  delete box;
  if (result == kEndLeave) return Close(next);
  if (result == kEndNextArea) {
    TView* areaWindow = Hooks().areaWindow;
    // Passing false keeps Close from sending cmNextUnreadArea, which is sent just below; otherwise
    // the area window would get it twice.
    Close(false);
    if (areaWindow != nullptr) {
      message(areaWindow, evCommand, cmNextUnreadArea, nullptr);
      TEvent enter;
      enter.what = evKeyDown;
      enter.keyDown.keyCode = kbEnter;
      TProgram::application->PutEvent(enter);
    }
    return;
  }
  // Staying, or leaving the menu without a choice, clears the flag, so the next try asks again.
  EndShown = 0;
}

void ReaderWindow::Close(bool nextUnread) {
  // A second request does nothing, so the closing command is posted once. The flag also tells the
  // destructor that the reader closed itself, and keeps later keys from the reader's handlers.
  if (closing_) return;
  closing_ = true;
  if (nextUnread && Hooks().areaWindow != nullptr)
    message(Hooks().areaWindow, evCommand, cmNextUnreadArea, nullptr);
  PostCommand(this);
}

void ReaderWindow::HandleEvent(TEvent& event) {
  // A composed message whose menu was left with Esc or "look": the next key asks again.
  if (event.what == evKeyDown && Context.ComposedBack != 0 && HeaderPanel->State == kPanelComposedWaiting) {
    ClearEvent(event);
    HeaderPanel->State = 0;
    SaveComposedMsg(*this);
    return;
  }
  // While the header form is shown its lines take the keys.
  const bool form = FormShownOn(*HeaderPanel);
  if (!closing_ && !form && HandleClipAndSortEvent(*this, event)) {
    ClearEvent(event);
    return;
  }
  // The reader's own keys are tried first, so a tool bound to one of them does not run. The tool
  // lookup gets the raw key code, not the plain character.
  if (event.what == evKeyDown && !closing_ && !form &&
      (HandleKey(PlainCharKey(event.keyDown.keyCode)) || RunReaderTool(*this, event.keyDown.keyCode))) {
    ClearEvent(event);
    return;
  }
  if ((event.what == evCommand || event.what == evBroadcast) && HandleCommand(event)) return;
  // A key the handlers above did not take, other than Esc, forgets the sounded tone, so the next
  // try at the end sounds it again instead of closing.
  if (event.what == evKeyDown && event.keyDown.keyCode != kbEsc) EndShown = 0;
  TWindow::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
      event.message.infoPtr == ScrollBar)
    HeaderPanel->Update(ScrollBar, TextView->size.y);
}

bool ReaderWindow::HandleKey(uint16_t key) {
  const int32_t ht = Context.Header.AreaTotal;
  AreaItem& area = *Context.Area;
  if (HandleListKey(key)) return true;
  switch (key) {
    case kbRight:
      if (area.UnreadCount > 0) {
        StepForward();
      } else {
        EndOfArea();
      }
      return true;
    case kbLeft:
      // The difference is the shown message's number from 1. With 10 messages and 9 after the
      // shown one it is 1, so there is nothing before it and the tone may sound.
      if (ht - area.UnreadCount >= 2) StepBack();
      else if ((GlobalSetup().Record.SoundOptions & kSoundEndOfArea) != 0)
        PlayTonePair(kTonePairEndOfArea);
      return true;
    case kbCtrlHome: if (ht > 0) GoFirst(); return true;
    case kbCtrlEnd: if (ht > 0) GoLast(); return true;
    case kbDel:
    case 'd': DeleteKey(); return true;
    case ' ':
      if (ht > 0) ToggleMark(), SyncListMark();
      return true;
    case kbTab:
      Context.Bookmark = static_cast<uint32_t>(area.Total - area.UnreadCount);
      RedrawList();
      return true;
    case kbShiftTab: {
      // The place is taken before the jump changes UnreadCount. From message 30 with bookmark 12,
      // the reader goes to 12 and the bookmark becomes 30, so pressing the key again returns.
      const auto p = static_cast<uint32_t>(area.Total - area.UnreadCount);
      GoToOrdinal(static_cast<int32_t>(Context.Bookmark));
      Context.Bookmark = p;
      RefillList();
      return true;
    }
    case kbCtrlBack:
    case kbCtrlH: {
      uint8_t& mode = GlobalSetup().Record.KludgeViewMode;
      // Steps through 0, 1, 2 and back to 0. The mode is kept in the setup record, so it outlives
      // this window.
      mode = static_cast<uint8_t>((mode + 1) % 3);
      TextView->DrawView();
      return true;
    }
    case kbEsc:
      // In this panel state Esc is left unhandled and travels on instead of closing the reader.
      if (HeaderPanel->State == 5) return false;
      Close((GlobalSetup().Record.ViewerOptions & kViewerNextUnreadArea) != 0);
      return true;
    default: return false;
  }
}

bool ReaderWindow::HandleCommand(TEvent& event) {
  const uint16_t command = event.message.command;
  if (event.what == evBroadcast) {
    if (command == cmReceivedFocus && event.message.infoPtr == this) OnFocus();
    // Broadcasts are reported as unhandled even after acting on them, so TWindow sees them too.
    return false;
  }
  if (HandleComposeCommand(*this, command)) {
    ClearEvent(event);
    return true;
  }
  // The nodelist and the address book; while the header form is shown the form takes them.
  if (!FormShownOn(*HeaderPanel) && HandleAddressCommand(Context, command)) {
    ClearEvent(event);
    return true;
  }
  switch (command) {
    case cmToggleKludges:
      if (Context.Area->Total > 0) {
        Base->ShowKludges = !Base->ShowKludges;
        // The stored lines were built under the old setting, so a redraw alone would not do.
        LoadCurrentMsg(Context, LoadFlags{});
        DrawView();
      }
      break;
    case cmRecountAreas: Recount(); break;
    case cmClose:
      // The close box closes as Esc does, so that the reader can go back to its list.
      if (event.message.infoPtr != nullptr && event.message.infoPtr != this) return false;
      Close(false);
      break;
    case cmCopyMove: RunCopyMoveCommand(Context); break;
    case cmPostUue: PostFileAsMsgs(*this, PostMode::kUuencode); break;
    case cmPostText: PostFileAsMsgs(*this, PostMode::kText); break;
    case cmMsgComposed:
      // The event is cleared before saving starts, and a command arriving with nothing composed is
      // dropped.
      ClearEvent(event);
      if (Context.ComposedBack != 0) SaveComposedMsg(*this);
      return true;
    case cmTextWindow: OpenTextWindow(*Lines, TextView->delta.y); break;
    case cmChooseUser: ChooseUser(Context); break;
    case cmRequestFiles: RequestMentionedFiles(Context); break;
    case cmGetTitle:
      *static_cast<std::string*>(event.message.infoPtr) = LangStr(kTitleLangStr) + " [" + Context.Area->Tag + "]";
      break;
    case cmTwitName:
    case cmTwitTo:
    case cmTwitSubj: AddTwit(command); break;
    default:
      if (HandleTextOutCommand(*this, command)) break;
      // A command that no handler knows is left uncleared for TWindow.
      if (!HandleListCommand(command)) return false;
      break;
  }
  ClearEvent(event);
  return true;
}

void ReaderWindow::OnFocus() {
  AreaItem& area = *Context.Area;
  TView::DisableCommands(AreaWindowCommands());
  EnableMessageCommands(area.Total > 0);
  DisableLaterWorkCommands();
  // While a message is being composed Header holds it (its total counts it already).
  if (area.Total != Context.Header.AreaTotal && Context.ComposedBack == 0 && HeaderPanel->State == 0 &&
      (area.Total != focusRecountTotal_ || Context.Header.AreaTotal != focusRecountShown_)) {
    // The pair is noted before the recount is sent. If total 12 against 10 shown still disagrees
    // afterwards, the next focus sends nothing, but a change to 13 against 10 sends one more.
    focusRecountTotal_ = area.Total;
    focusRecountShown_ = Context.Header.AreaTotal;
    message(this, evCommand, cmRecountAreas, nullptr);
  }
}

void ReaderWindow::AddTwit(uint16_t command) {
  const MsgHeaderInfo& h = Context.Header;
  const TwitKind kind = command == cmTwitName ? TwitKind::kName : command == cmTwitTo ? TwitKind::kTo : TwitKind::kSubj;
  const std::string& value = kind == TwitKind::kName ? h.FromName : kind == TwitKind::kTo ? h.ToName : h.Subject;
  (void)AppendTwitEntry(TwitFileName(), kind, value);
}

void InstallReader() {
  SetAreaViewerOpener([](AreaContext& ctx, bool messageList) {
    if (TProgram::deskTop == nullptr) return;
    if (messageList) {
      OpenMsgList(ctx);
    } else {
      // The desktop owns the inserted window and deletes it.
      TProgram::deskTop->Insert(new ReaderWindow(ctx, kReaderShowCurrent));
    }
  });
  Hooks().readTwitList = [] { LoadTwitFile(TwitFileName()); };
  // A null view gives false, as the cast then yields null.
  Hooks().isReaderWindow = [](TView* w) { return dynamic_cast<ReaderWindow*>(w) != nullptr; };
}

}  // namespace velmora
