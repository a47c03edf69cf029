// EditorWindow: construction and layout, loading, writing back, autosave, the end of
// editing and the hand-back to the reader, the notepad.
#include "writer/window/editor_window.h"

#include <array>
#include <memory>

#include "core/fileio.h"
#include "core/resid.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "core/ui/runcommand.h"
#include "reader/msg_header_view.h"
#include "reader/reader_window.h"
#include "setup/setup_file.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "shell/main_application.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/frame.h"
#include "tv/menu.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/scrollbar.h"
#include "writer/editor/editor_indicator.h"
#include "writer/editor/editor_view.h"
#include "writer/window/editor_files.h"
#include "writer/compose/editor_handover.h"
#include "writer/compose/exchange_file.h"
#include "writer/window/editor_tools.h"
#include "writer/window/editor_texts.h"

namespace velmora {

namespace {

constexpr int kMinWidth = 29, kMinHeight = 9, kMaxWidth = 200, kMaxHeight = 100;
constexpr int kHeaderRows = 4;
constexpr uint8_t lngEditorTitle = 180, lngNotepadTitle = 181;
constexpr uint8_t lngSaveQuestion = 126, lngRestoreAutosave = 186;
constexpr int kQuestionWidth = 40, kQuestionHeight = 8;

uint32_t InterfaceBits() { return GlobalSetup().Interface.Interface; }

// The editor's frame: the library's frame with the window's own palette entries.
class EditorFrame : public TFrame {
 public:
  explicit EditorFrame(const TRect& r) : TFrame(r) {}
  const TPalette* GetPalette() const override {
    static const TPalette palette("\x01\x01\x02\x08\x03", 5);
    return &palette;
  }
};
TFrame* MakeEditorFrame(TRect r) { return new EditorFrame(r); }

// On an 80x25 application the notepad gets (2,5)-(78,20) from Grow and then ends at row 18. An
// editor takes the stored position. A stored rectangle of no width means there is none, and the
// editor fills the desktop.
TRect WindowBounds(bool notepad) {
  const TRect desk = TProgram::deskTop != nullptr ? TProgram::deskTop->GetExtent() : TRect(0, 0, 80, 23);
  if (notepad) {
    TRect r = TProgram::application != nullptr ? TProgram::application->GetExtent() : TRect(0, 0, 80, 25);
    r.Grow(-2, -5);
    r.b.y -= 2;
    return r;
  }
  const StoredRect& pos = GlobalSetup().Record.EditorPos;
  if (pos.AX == pos.BX) return desk;
  return TRect(pos.AX, pos.AY, pos.BX, pos.BY);
}

std::string TitleFor(const std::string& title, bool notepad) { return notepad ? std::string("Scriblet") : title; }

// Removes the item with keyCode and every item after the one with `lastKey` from the
// menus of the notepad's bar.
bool RemoveItem(TMenu* menu, uint16_t keyCode) {
  if (menu == nullptr) return false;
  // `link` points at the pointer that leads to the item, either the menu's head or the previous
  // item's `next`, so unlinking the first item needs no special case.
  for (TMenuItem** link = &menu->items; *link != nullptr; link = &(*link)->next) {
    TMenuItem* item = *link;
    if (item->keyCode == keyCode && item->command != 0) {
      *link = item->next;
      // `deflt` must not be left on the deleted item. It moves to the first item that remains, or
      // to null when the menu is now empty.
      if (menu->deflt == item) menu->deflt = menu->items;
      item->next = nullptr;
      delete item;
      return true;
    }
    if (item->command == 0 && RemoveItem(item->subMenu, keyCode)) return true;
  }
  return false;
}

// Keeps the matching item and deletes those after it in the same menu: with A, B, C, D and the key
// of B, A and B stay. Submenus are searched as they are met, and the first match ends the search.
bool CutAfterItem(TMenu* menu, uint16_t keyCode) {
  if (menu == nullptr) return false;
  for (TMenuItem* item = menu->items; item != nullptr; item = item->next) {
    if (item->keyCode == keyCode && item->command != 0) {
      TMenuItem* rest = item->next;
      item->next = nullptr;
      for (TMenuItem* p = rest; p != nullptr; p = p->next)
        if (menu->deflt == p) menu->deflt = menu->items;
      while (rest != nullptr) {
        TMenuItem* next = rest->next;
        rest->next = nullptr;
        delete rest;
        rest = next;
      }
      return true;
    }
    if (item->command == 0 && CutAfterItem(item->subMenu, keyCode)) return true;
  }
  return false;
}

void SetToggleMark(TMenu* menu, uint16_t keyCode, bool on) {
  if (TMenuItem* item = FindMenuKey(menu, keyCode)) item->param = on ? "On" : "Off";
}

std::vector<bool> FreeSlots() {
  std::vector<bool> free;
  for (AreaContext* ctx : AreaSlots()) free.push_back(ctx == nullptr);
  return free;
}

}  // namespace

// The open notepad window, or null. The EditorWindow constructor sets it and the destructor clears
// it; OpenNotepad reads it to select the open window instead of making a second one.
EditorWindow*& ScribletWindow() {
  static EditorWindow* window = nullptr;
  return window;
}

EditorWindow::EditorWindow(const std::string& fileName, const std::string& title, bool notepadMode,
                           AreaContext* context, int32_t startLine)
    : TWindow(WindowBounds(notepadMode), TitleFor(title, notepadMode), wnNoNumber, &MakeEditorFrame),
      NotepadMode(notepadMode),
      Context(notepadMode ? nullptr : context) {
  helpCtx = kEditorHelpCtx;
  state |= sfShadow;
  options |= ofSelectable | ofTopSelect;
  growMode = gfGrowAll | gfGrowRel;
  flags = wfMove | wfGrow | wfClose | wfZoom;
  if (!NotepadMode && GlobalSetup().Record.AutosaveMinutes > 0)
    SetTimerSecs(AutosaveTimer, GlobalSetup().Record.AutosaveMinutes * 60);
  // AutosaveName stays empty without a context or a slot, and the empty name is what keeps
  // Autosave from writing and the destructor from erasing a slot's file.
  if (Context != nullptr) {
    Context->EditorWin = this;
    const int16_t slot = AreaSlotIndex(Context);
    if (slot >= 0) AutosaveName = AutosaveFileName(TempDir, slot);
  }
  if (NotepadMode) ScribletWindow() = this;
  // The order matters: BuildViews inserts the menu bar made here, and Load needs the editor,
  // header view and scroll bar that BuildViews makes.
  BuildMenuBar();
  // For an editor with a hidden menu bar the views start at row 1, where the bar lies; otherwise
  // they start below it. The notepad starts at row 2 whatever its own setting.
  const bool hiddenBar = !NotepadMode && (InterfaceBits() & kInterfaceEditorBarHidden) != 0;
  BuildViews(hiddenBar ? 1 : 2);
  int32_t topLine = 0;
  if (NotepadMode) {
    const int32_t n = StampNotepad(fileName);
    startLine = n + 2;
    topLine = n;
  }
  Load(fileName, startLine, topLine);
  UpdateToggleTexts();
}

void EditorWindow::BuildMenuBar() {
  auto* app = MainApplication::Instance();
  TMenuBar* stored = app != nullptr ? app->EditorMenuBar() : nullptr;
  // The notepad cuts items out of its menu below, so the bar gets a copy and the application's
  // stored menu stays whole. Without a stored menu the bar starts with an empty one.
  TMenu* menu = stored != nullptr ? CopyMenu(stored->menu) : NewMenu(nullptr);
  if (NotepadMode) {
    RemoveItem(menu, kMenuKeyShowHeader);
    CutAfterItem(menu, kMenuKeyCursorColumn);
  }
  MenuBar = new OptionMenuBar(TRect(1, 1, size.x - 1, 2), menu,
                              NotepadMode ? kInterfaceNotepadBarHidden : kInterfaceEditorBarHidden);
  MenuBar->ownsMenu = true;
  MenuBar->growMode = gfGrowHiX;
  // As a post-process view the bar gets a key only after the focused view has left it unused, so
  // the editor's own keys win over the menu's shortcuts.
  MenuBar->options = (MenuBar->options & ~ofPreProcess) | ofPostProcess;
  if (!NotepadMode && (InterfaceBits() & kInterfaceEditorBarHidden) != 0) MenuBar->SetState(sfActive, true);
  DisableCommand(cmPaste);
}

void EditorWindow::BuildViews(int32_t topRow) {
  // The indicator and the horizontal bar lie on the bottom frame row, the vertical bar on the
  // right frame column. The header view and the editor both begin at topRow; this works because
  // the header starts hidden, and ShowHeaderView moves the editor down when it appears.
  const int w = size.x, h = size.y;
  Indicator = new EditorIndicator(TRect(2, h - 1, 24, h));
  Indicator->Hide();
  const int headerRows = kHeaderRows + ((InterfaceBits() & kInterfaceFifthHeaderRow) != 0 ? 1 : 0);
  HeaderView = new MsgHeaderView(TRect(1, topRow, w - 1, topRow + headerRows));
  HeaderView->growMode = gfGrowHiX;
  HeaderView->Hide();
  if (Context != nullptr) HeaderView->info = Context->Header;
  auto* hbar = new TScrollBar(TRect(24, h - 1, w - 2, h));
  VScrollBar = new TScrollBar(TRect(w - 1, topRow - 1, w, h - 1));
  VScrollBar->growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  hbar->growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  Editor = new EditorView(TRect(1, topRow, w - 1, h - 1), hbar, VScrollBar, Indicator);
  Editor->NotepadMode = NotepadMode;
  Editor->Context = Context;
  Editor->HeaderView = HeaderView;
  Editor->OnQuit = [this] { EndEditing(); };
  tools_ = new EditorTools(*Editor, Context);
  Editor->KeyTools = [this](TEvent& event) { tools_->HandleKey(event); };
  Editor->Commands = [this](uint16_t command) {
    if (command == cmSaveAs) return SaveAs(), true;
    return tools_->HandleCommand(command);
  };
  Insert(hbar);
  Insert(VScrollBar);
  Insert(Indicator);
  Insert(HeaderView);
  Insert(MenuBar);
  Insert(Editor);
}

// Stores or resets the window position, writes the text a last time, removes the autosave files
// and lets go of the context. The write has to come while the child views still exist, since
// SaveToFile takes the text from Editor.
EditorWindow::~EditorWindow() {
  if (!NotepadMode) {
    StoredRect& pos = GlobalSetup().Record.EditorPos;
    if ((InterfaceBits() & kInterfaceRememberEditorPos) != 0)
      pos = StoredRect{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
    else
      pos = StoredRect{};
  }
  // The text goes back to its file once more; the autosave file goes only when it did.
  const bool written = Editor != nullptr && SaveToFile() == 0;
  if (written && !AutosaveName.empty()) (void)EraseFile(AutosaveName);
  // The restored file can be the one of this window's own slot, which the line above has erased
  // already.
  if (written && !loadedAutosave_.empty() && loadedAutosave_ != AutosaveName) (void)EraseFile(loadedAutosave_);
  delete tools_;
  if (NotepadMode && ScribletWindow() == this) ScribletWindow() = nullptr;
  if (Context != nullptr) {
    AreaContext* ctx = Context;
    if (ctx->EditorWin == this) ctx->EditorWin = nullptr;
    // Without a reader (the window closed some other way) the area goes with it.
    CloseAreaContext(ctx);
  }
}

const TPalette* EditorWindow::GetPalette() const {
  static const TPalette palette("\x46\x47\x49\x4A\x4B\x4C\x4D\x48\x40\x41\x42\x43\x44\x45", 14);
  return &palette;
}

void EditorWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  min = TPoint{kMinWidth, kMinHeight};
  if ((InterfaceBits() & kInterfaceRememberEditorPos) != 0) max = TPoint{kMaxWidth, kMaxHeight};
}

// ---- Loading --------------------------------------------------------------------------

int32_t EditorWindow::StampNotepad(const std::string& fileName) {
  std::vector<std::string> lines;
  const int code = ReadEditorFile(fileName, lines);
  // A missing notepad file is no error: it begins with the stamp as its first line. Any other read
  // failure returns before the write, which would replace the old notes with the stamp alone.
  if (code != 0 && code != kFileMissing) {
    ShowWriteError(fileName, code);
    return 0;
  }
  const auto n = static_cast<int32_t>(lines.size());
  lines.push_back(NotepadStampLine(NowStr(true), NowStr(false)));
  lines.emplace_back();
  if (const int w = WriteEditorFile(fileName, lines, EditorFileKind::kPlain); w != 0) ShowWriteError(fileName, w);
  return n;
}

void EditorWindow::Load(const std::string& fileName, int32_t startLine, int32_t topLine) {
  // Later saves go to this name even when an autosave file is loaded below; only the text comes
  // from `chosen`.
  Editor->FileName = fileName.substr(0, kEditorFileNameMax);
  std::string chosen = fileName;
  if (!NotepadMode) {
    const int16_t slot = Context != nullptr ? AreaSlotIndex(Context) : -1;
    // The window's own slot is looked at first. Other slots count only when they hold no context,
    // so the autosave file of another open editor is not offered.
    const std::string left = FindAutosaveFile(TempDir, slot, FreeSlots());
    if (!left.empty() && MessageBox(GetLangStr(lngRestoreAutosave), mfWarning | mfYesButton | mfNoButton) == cmYes) {
      chosen = left;
      loadedAutosave_ = left;
      startLine = 0;
    }
  }
  // Nothing read is deleted: the file stays until the text is safely written elsewhere.
  std::vector<std::string> lines;
  const int code = ReadEditorFile(chosen, lines);
  if (code != 0 && code != kFileMissing) ShowWriteError(chosen, code);
  EditorText& t = Editor->Editor();
  t.SetLines(lines);
  Editor->BlockVisible = true;
  Editor->BoxMode = kBoxModeNone;
  t.ClearBlock();
  if (!NotepadMode) ShowHeaderView(GlobalSetup().Editor.ShowHeader != 0);
  t.CurLine = std::clamp(startLine, 1, t.LineCount());
  t.CurCol = NotepadMode ? 0 : GlobalSetup().Editor.Paragraph[2];
  Editor->ScrollY = topLine;
  Editor->RequestUpdate(topLine == 0 ? (kUpdateCentre | kUpdateCursor) : kUpdateCursor);
}

void EditorWindow::ShowHeaderView(bool show) {
  if (HeaderView == nullptr || Editor == nullptr) return;
  // The shift below is relative, so a call that changes nothing must end here, or a second show
  // would push the editor down again. With four header rows the editor's top goes from row 2 to
  // row 6 and back.
  if (show == HeaderView->GetState(sfVisible)) return;
  const int rows = HeaderView->size.y;
  TRect text = Editor->GetBounds();
  TRect bar = VScrollBar->GetBounds();
  text.a.y += show ? rows : -rows;
  bar.a.y += show ? rows : -rows;
  Editor->ChangeBounds(text);
  VScrollBar->ChangeBounds(bar);
  if (show)
    HeaderView->Show();
  else
    HeaderView->Hide();
}

// ---- Writing --------------------------------------------------------------------------

int EditorWindow::SaveToFile() {
  if (Editor == nullptr || Editor->FileName.empty()) return 0;
  return WriteEditorFile(Editor->FileName, Editor->Editor().Lines(),
                         NotepadMode ? EditorFileKind::kPlain : EditorFileKind::kMessage);
}

void EditorWindow::ShowWriteError(const std::string& name, int code) {
  MessageBox(kWriteFailedText, {FormatArg(name), FormatArg(static_cast<int32_t>(code))}, mfError | mfOKButton);
}

bool EditorWindow::SaveAs() {
  const std::string name = AskFileName(GetLangStr(lngSaveAsTitle));
  bool written = false;
  if (!name.empty() && (!FileExists(name) ||
                        MessageBox(GetLangStr(lngOverwriteQuestion), {FormatArg(name)},
                                   mfWarning | mfOKCancel) == cmOK)) {
    // This writes a copy: neither FileName nor Modified changes, so later saves still go to the
    // editor's own file.
    const int code = WriteEditorFile(name, Editor->Editor().Lines(), EditorFileKind::kPlain);
    if (code != 0)
      ShowWriteError(name, code);
    else
      written = true;
  }
  Editor->RequestUpdate(kUpdateAll);
  return written;
}

void EditorWindow::Autosave() {
  if (NotepadMode || AutosaveName.empty() || !TimerExpired(AutosaveTimer)) return;
  // Set again before the write, so a failing write is tried once per interval and not on every
  // tick.
  SetTimerSecs(AutosaveTimer, GlobalSetup().Record.AutosaveMinutes * 60);
  const int code = WriteEditorFile(AutosaveName, Editor->Editor().Lines(), EditorFileKind::kPlain);
  if (code == 0) {
    autosaveErrorShown_ = false;
  } else if (!autosaveErrorShown_) {
    // Said once, not every few minutes; the next success clears it.
    autosaveErrorShown_ = true;
    ShowWriteError(AutosaveName, code);
  }
}

// ---- The end of editing ------------------------------------------------------------------

void EditorWindow::EndEditing() {
  // `closing_` is set when the window's end has been posted. Until that takes effect, another Esc
  // or cmQuit must not save again or open a second reader.
  if (closing_) return;
  if (NotepadMode) {
    if (const int code = SaveToFile(); code != 0) return ShowWriteError(Editor->FileName, code);
    closing_ = true;
    PostCommand(this);
    return;
  }
  // An unmodified text counts as Yes without a question. An answer other than Yes or No passes
  // both tests below, and editing goes on.
  uint16_t answer = cmYes;
  if (Editor->Editor().Modified) {
    TRect r = TProgram::deskTop != nullptr ? TProgram::deskTop->GetExtent() : TRect(0, 0, 80, 23);
    TPoint centre = Editor->MakeGlobal(TPoint{Editor->size.x / 2, Editor->size.y / 2});
    if (TProgram::deskTop != nullptr) centre = TProgram::deskTop->MakeLocal(centre);
    const int x = (r.b.x - kQuestionWidth) / 2;
    const int y = std::max(centre.y - 1, 0);
    answer = MessageBoxRect(TRect(x, y, x + kQuestionWidth, y + kQuestionHeight), GetLangStr(lngSaveQuestion), {},
                            mfWarning | mfYesNoCancel);
  }
  if (answer == cmYes) return FinishEdit(kEditAnswerSave);
  if (answer == cmNo) return FinishEdit(kEditAnswerAbandon);
}

// Hands the text back to a new reader. The file is written for both answers; save and abandon
// differ only in the value given to ReaderWindow. Without a context there is no reader to go back
// to.
void EditorWindow::FinishEdit(uint16_t answer) {
  if (Context == nullptr) return;
  TGroup* desk = TProgram::deskTop;
  // Set before the write, so that after a failed one the next EndEditing asks again instead of
  // taking the text for unmodified.
  Editor->Editor().Modified = true;
  // The text reaches the exchange file first; when it cannot, nothing else happens.
  if (const int code = SaveToFile(); code != 0) return ShowWriteError(Editor->FileName, code);
  if (!loadedAutosave_.empty() && loadedAutosave_ != AutosaveName) {
    (void)EraseFile(loadedAutosave_);
    // Cleared so that the destructor does not erase the same name a second time.
    loadedAutosave_.clear();
  }
  if (desk != nullptr) desk->Lock();
  // Both old windows go before the new reader is built. Each context pointer is nulled ahead of
  // the delete, so code that runs during the destruction cannot reach the dying window through it.
  for (TWindow** win : {&Context->ReaderWin, &Context->MsgListWin}) {
    if (TWindow* w = *win) {
      *win = nullptr;
      if (w->owner != nullptr) w->owner->Remove(w);
      delete w;
    }
  }
  Context->Header = HeaderView->info;
  auto* reader = new ReaderWindow(*Context, answer);
  if (desk != nullptr) {
    desk->Insert(reader);
    desk->Unlock();
  }
  closing_ = true;
  // Posted instead of deleted here, because this code runs inside a call from the window's own
  // editor view or event handler.
  PostCommand(this);
}

// ---- Events ---------------------------------------------------------------------------------

void EditorWindow::UpdateToggleTexts() {
  const EditorSetup& s = GlobalSetup().Editor;
  if (!NotepadMode) SetToggleMark(MenuBar->menu, kMenuKeyShowHeader, s.ShowHeader != 0);
  SetToggleMark(MenuBar->menu, kMenuKeyCursorLine, s.HighlightCursorLine != 0);
  SetToggleMark(MenuBar->menu, kMenuKeyCursorColumn, s.HighlightCursorColumn != 0);
}

// The switches live in the global setup, so they outlast this window and apply to editors opened
// later. Of the windows already open, only this one is redrawn here.
void EditorWindow::Toggle(uint16_t command) {
  EditorSetup& s = GlobalSetup().Editor;
  if (command == cmToggleHeader) {
    if (NotepadMode) return;
    s.ShowHeader = s.ShowHeader != 0 ? 0 : 1;
    ShowHeaderView(s.ShowHeader != 0);
  } else if (command == cmToggleCursorLine) {
    s.HighlightCursorLine = s.HighlightCursorLine != 0 ? 0 : 1;
  } else {
    s.HighlightCursorColumn = s.HighlightCursorColumn != 0 ? 0 : 1;
  }
  UpdateToggleTexts();
  DrawView();
}

void EditorWindow::HandleEvent(TEvent& event) {
  if (event.what == evCommand || event.what == evBroadcast) {
    switch (event.message.command) {
      case cmGetTitle:
        if (auto* title = static_cast<std::string*>(event.message.infoPtr)) {
          *title = NotepadMode ? GetLangStr(lngNotepadTitle)
                               : GetLangStr(lngEditorTitle) + " [" + (Context != nullptr ? Context->AreaTag : "") + "]";
        }
        ClearEvent(event);
        return;
      case cmAutosaveTick:
        Autosave();
        return;  // a broadcast: every editor window has its own timer
      case cmToggleHeader:
      case cmToggleCursorLine:
      case cmToggleCursorColumn:
        if (event.what != evCommand) break;
        Toggle(event.message.command);
        ClearEvent(event);
        return;
      case cmGotoLine:
        if (event.what != evCommand) break;
        if (const int32_t n = AskLineNumber(); n != 0) Editor->GotoLine(n);
        ClearEvent(event);
        return;
      case cmClose:
      case cmQuit:
        // The close box and the application's quit end the editing as Esc does.
        if (event.what != evCommand) break;
        // The event is cleared whether or not the window closes, so a cancelled question does not
        // let TWindow close it after all.
        EndEditing();
        ClearEvent(event);
        return;
      default:
        break;
    }
  }
  TWindow::HandleEvent(event);
}

// ---- Opening ------------------------------------------------------------------------------

EditorWindow* OpenMessageEditor(AreaContext& context, int32_t startLine) {
  const std::string tag = context.Area != nullptr ? context.Area->Tag : context.AreaTag;
  auto* w = new EditorWindow(ExchangeFileName(), tag, false, &context, startLine);
  if (TWindow* reader = context.ReaderWin) {
    context.ReaderWin = nullptr;
    PostCommand(reader);
  }
  if (TProgram::deskTop != nullptr) TProgram::deskTop->Insert(w);
  return w;
}

void InstallEditorWindow() {
  SetEditorHandover([](AreaContext& ctx, TWindow& reader, int32_t startLine) {
    // Compared before the call, because OpenMessageEditor sets ctx.ReaderWin to null and the test
    // would then fail for the context's own reader, which would be posted twice.
    const bool contextsReader = ctx.ReaderWin == &reader;
    OpenMessageEditor(ctx, startLine);  // disposes the context's reader
    if (!contextsReader) PostCommand(&reader);
  });
}

void OpenNotepad() {
  if (EditorWindow* open = ScribletWindow()) {
    open->Select();
    return;
  }
  auto* w = new EditorWindow(HomeDir + "Scriblet", "Scriblet", true, nullptr, 0);
  if (TProgram::deskTop != nullptr) TProgram::deskTop->Insert(w);
}

}  // namespace velmora
