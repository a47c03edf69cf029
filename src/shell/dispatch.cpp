// The global commands: what no window took ends here. Quit and its confirmation, the
// user tools, view disposal, the About box, help, the palettes, the setup dialogs given
// by number, the lines switch and the window list; the rest goes on to the library.
#include <cstdio>
#include <memory>

#include "core/datetime.h"
#include "core/fileio.h"
#include "core/strutil.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "setup/dac_palette.h"
#include "setup/setup_file.h"
#include "setup/startup.h"
#include "shell/commands.h"
#include "shell/desktop_views.h"
#include "shell/dialog_record.h"
#include "shell/list_setup_dispatch.h"
#include "shell/main_application.h"
#include "shell/mines_game.h"
#include "shell/options_dispatch.h"
#include "shell/palette_files.h"
#include "shell/screen_grab.h"
#include "shell/screen_saver_dialog.h"
#include "shell/shell_state.h"
#include "shell/window_list.h"
#include "platform/paths.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/msgbox.h"
#include "tv/statictext.h"
#include "tv/window.h"
#include "writer/areafix/areafix_request.h"
#include "writer/window/editor_window.h"

namespace velmora {

namespace {
constexpr uint32_t kConfirmQuit = 0x01;
constexpr uint8_t lngQuitQuestion = 72;
constexpr uint8_t lngHelpMissing = 150;
constexpr uint8_t lngLoadPaletteTitle = 70;
constexpr uint8_t lngSavePaletteTitle = 71;
constexpr int32_t kHoldMs = 1000;

void ShowFileError(const std::string& file) {
  MessageBox(GetLangStr(lngCantOpen) + "\r" + file, mfError | mfOKButton);
}
}  // namespace

void MainApplication::HandleEvent(TEvent& event) {
  // A command chosen while the main menu bar hands its run over (F10 on the bar that a
  // lone Alt tap toggles) arrives while the bar's own modal run still holds the focus; it
  // goes back into the queue and is handled once that run has ended, so that its dialog
  // gets the focus.
  if (event.what == evCommand && menuBar != nullptr && TView::theTopView == menuBar &&
      event.message.command != cmMenu && event.message.command != cmHelp) {
    PutEvent(event);
    ClearEvent(event);
    return;
  }
  if (event.what == evCommand && event.message.command == cmQuit) (void)HandleQuit(event);
  if (event.what == evNothing) WatchHeldKeys();
  if (event.what == evCommand && HandleAppCommand(event.message.command, event)) ClearEvent(event);
  TApplication::HandleEvent(event);
}

// While an area's editor is open the quit goes to it; otherwise it is confirmed when the
// setup asks for it. True when the quit goes on to end the loop.
bool MainApplication::HandleQuit(TEvent& event) {
  if (Hooks().activeEditorWindow) {
    if (TWindow* editor = Hooks().activeEditorWindow()) {
      editor->Select();
      editor->HandleEvent(event);
      ClearEvent(event);
      return false;
    }
  }
  if ((GlobalSetup().Interface.Confirmation & kConfirmQuit) &&
      MessageBox(GetLangStr(lngQuitQuestion), mfConfirmation | mfYesButton | mfNoButton) != cmYes) {
    ClearEvent(event);
    return false;
  }
  QuitConfirmed = 1;
  return true;
}

// The table of global commands; true when the command was handled here.
bool MainApplication::HandleAppCommand(uint16_t command, TEvent& event) {
  if (HandleOptionsCommand(command)) return true;
  if (command >= cmUserTool && command <= cmUserToolLast) {
    RunUserTool(command - cmUserTool);
    return true;
  }
  switch (command) {
    case cmDisposeView: DisposeView(static_cast<TView*>(event.message.infoPtr)); return true;
    case cmAbout: ShowAbout(); return true;
    case cmScriblet: OpenNotepad(); return true;
    case cmSavePalette: SavePalette(); return true;
    case cmHelp: ShowHelp(); return true;
    case cmLoadPalette: LoadPalette(); return true;
    case cmMsgListSetup: RunMsgListSetup(); return true;
    case cmInterfaceSetup: RunInterfaceSetup(); return true;
    case cmToggleLines: ToggleLines(); return true;
    case cmGroupsSetup:
      if (!Hooks().groupsDialog) return false;
      Hooks().groupsDialog();
      return true;
    case cmArchiveSetup: RunArchiveSetup(); return true;
    case cmWindowList: RunWindowList(); return true;
    case cmScreenGrab: RunScreenGrab(); return true;
    case cmMinesweeper: RunMinesGame(); return true;
    case cmScreenSaverSetup: RunScreenSaverDialog(); return true;
    case cmSoundSetup: RunSoundSetup(); return true;
    case cmFlagFileSetup: RunFlagFileSetup(); return true;
    case cmAreafixRequest: WriteAreafixRequest(); return true;
    default: return HandleListSetupCommand(*this, command);
  }
}

// Disposes a view that asked for it, once: a view no longer in the application's tree
// (a second request for it) is left alone.
void MainApplication::DisposeView(TView* view) {
  if (view == nullptr || view == this) return;
  bool inTree = false;
  std::function<void(TGroup*)> walk = [&](TGroup* g) {
    for (TView* v : g->Subviews()) {
      if (v == view) inTree = true;
      if (auto* sub = dynamic_cast<TGroup*>(v); sub != nullptr && !inTree) walk(sub);
    }
  };
  walk(this);
  if (!inTree) return;
  if (view == Hooks().areaWindow) Hooks().areaWindow = nullptr;
  if (view->owner != nullptr) view->owner->Remove(view);
  delete view;
}

void MainApplication::ShowAbout() {
  auto d = std::make_unique<TDialog>(TRect(0, 0, 33, 15), "About");
  d->options |= ofCentered;
  d->Insert(new TStaticText(TRect(1, 1, 32, 12), "\x03\r\x03-=VELMORA=-\r\x03\r\x03Version " +
                                                     std::string(kVersionText.substr(8)) + "\r\x03\r\x03" + __DATE__));
  d->Insert(new TButton(TRect(11, 12, 22, 14), GetLangStr(lngOK), cmCancel, bfDefault));
  deskTop->ExecView(d.get());
}

void MainApplication::ShowHelp() {
  if (helpActive_) return;
  helpActive_ = true;
  std::string file = ResourceFile(kHelpFileName);
  uint16_t ctx = GetHelpCtx();
  if (TView::theTopView != nullptr) ctx = TView::theTopView->GetHelpCtx();
  if (!FileExists(file)) {
    MessageBox(GetLangStr(lngHelpMissing), mfError | mfOKButton);
  } else if (Hooks().showHelp) {
    Hooks().showHelp(file, ctx);
  }
  helpActive_ = false;
}

// The screen between 25 and 50 rows: the terminal is asked to resize (a terminal that
// does not follow keeps its size), then the colours are set again and all is redrawn.
void MainApplication::ToggleLines() {
  Driver().RequestRows(size.y > 25 ? 25 : 50);
  LoadVgaPalette(GlobalSetup().Record);
  DrawView();
}

void MainApplication::RunInterfaceSetup() {
  InterfaceSetup& s = GlobalSetup().Interface;
  DialogRecord rec;
  rec.PutNumber(s.Interface).PutNumber(s.Confirmation);
  if (rec.Run(dlgInterfaceSetup) != cmOK) return;
  s.Interface = rec.Number();
  s.Confirmation = rec.Number();
}

void MainApplication::RunArchiveSetup() {
  SetupRecord& r = GlobalSetup().Record;
  DialogRecord rec;
  rec.PutString(r.ArchiveWorkDir, 80).PutString(r.ArchivePack, 80).PutString(r.ArchiveUnpack, 80);
  if (rec.Run(dlgArchiveSetup) != cmOK) return;
  r.ArchiveWorkDir = rec.String();
  r.ArchivePack = rec.String();
  r.ArchiveUnpack = rec.String();
}

void MainApplication::RunSoundSetup() {
  SetupRecord& r = GlobalSetup().Record;
  DialogRecord rec;
  rec.PutNumber(r.SoundOptions);
  for (const TonePair& p : r.SoundPairs)
    rec.PutString(std::to_string(p.Frequency), 5).PutString(std::to_string(p.Length), 5);
  if (rec.Run(dlgSoundSetup) != cmOK) return;
  r.SoundOptions = rec.Number();
  for (TonePair& p : r.SoundPairs) {
    p.Frequency = StrToInt(rec.String());
    p.Length = StrToInt(rec.String());
  }
}

void MainApplication::RunMsgListSetup() {
  SetupData& setup = GlobalSetup();
  DialogRecord rec;
  rec.PutNumber(setup.Interface.MsgOptions)
      .PutString(setup.Interface.MsgMark, 1)
      .PutString(std::to_string(setup.Record.MsgDateSize % 10), 1);
  if (rec.Run(dlgMsgListSetup) != cmOK) return;
  setup.Interface.MsgOptions = rec.Number();
  setup.Interface.MsgMark = rec.String();
  int32_t size = StrToInt(rec.String());
  setup.Record.MsgDateSize = static_cast<uint8_t>(size > 8 ? 9 : size < 0 ? 0 : size);
}

void MainApplication::RunFlagFileSetup() {
  SetupRecord& r = GlobalSetup().Record;
  DialogRecord rec;
  rec.PutString(r.InComeFlag, 80).PutString(r.OutComeFlag, 80);
  if (rec.Run(dlgFlagFiles) != cmOK) return;
  r.InComeFlag = rec.String();
  r.OutComeFlag = rec.String();
  (void)CheckIncomingFlag(true);
}

// The file dialogs start in "colors" under the home directory; the process keeps its
// own current directory, against which relative area paths are resolved.
void MainApplication::SavePalette() {
  std::string name = AskPaletteFileName(GetLangStr(lngSavePaletteTitle), "PAL");
  if (name.empty()) return;
  name = PaletteFileName(name);
  if (SavePaletteFile(name, GlobalSetup().AppPalette) != 0) ShowFileError(name);
}

void MainApplication::LoadPalette() {
  std::string name = AskPaletteFileName(GetLangStr(lngLoadPaletteTitle), "pal");
  if (name.empty() || !FileExists(name)) return;
  std::string palette = GlobalSetup().AppPalette;
  if (LoadPaletteFile(name, palette) != 0) {
    ShowFileError(name);
    return;
  }
  GlobalSetup().AppPalette = palette;
  ApplyAppPalette();
  DrawView();
}

// The hold watch of empty events: Shift held over a second in a reader window asks it
// for the text position in the clock; Ctrl held over a second shows the date there.
void MainApplication::WatchHeldKeys() {
  uint16_t mods = 0;
  if (clock_ == nullptr || !LiveShift(mods)) return;
  int64_t now = CurrentDateClock().MonotonicMs();
  bool shift = (mods & kbShift) != 0, ctrl = (mods & kbCtrlShift) != 0;
  if (!shift && shiftHoldShown_) {
    shiftHoldShown_ = false;
    clock_->ClearOtherText();
  } else if (shift && !shiftHoldShown_ && Hooks().isReaderWindow && deskTop->current != nullptr &&
             Hooks().isReaderWindow(deskTop->current)) {
    if (holdStart_ == 0) {
      holdStart_ = now;
    } else if (now - holdStart_ > kHoldMs) {
      shiftHoldShown_ = true;
      clock_->otherText = true;
      message(deskTop->current, evCommand, cmShowTextPos, nullptr);
    }
  }
  if (!shift && !ctrl) holdStart_ = 0;
  if (!ctrl) {
    if (ctrlHoldShown_) {
      holdStart_ = 0;
      ctrlHoldShown_ = false;
      clock_->ClearOtherText();
    }
  } else if (!ctrlHoldShown_) {
    if (holdStart_ == 0) {
      holdStart_ = now;
    } else if (now - holdStart_ > kHoldMs) {
      ctrlHoldShown_ = true;
      clock_->otherText = true;
      LocalDateTime d = CurrentDateClock().Now();
      char text[16];
      std::snprintf(text, sizeof text, "%02d-%02d-%02d", d.day % 100, d.month % 100, d.year % 100);
      clock_->text = text;
      clock_->DrawView();
    }
  }
}

}  // namespace velmora
