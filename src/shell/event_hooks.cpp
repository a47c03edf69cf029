// The application's own steps of the event loop: the event stack, keyboard macros
// (recording and playback), key bindings and user tools, the lone Alt tap, the screen
// saver's hot corner and idle time, and the idle work (clock, incoming-mail flag,
// autosave tick).
#include <algorithm>

#include "core/datetime.h"
#include "core/fileio.h"
#include "core/run_dirs.h"
#include "core/ui/runcommand.h"
#include "platform/paths.h"
#include "setup/setup_file.h"
#include "shell/commands.h"
#include "shell/desktop_views.h"
#include "shell/main_application.h"
#include "shell/screen_saver.h"
#include "shell/shell_state.h"
#include "tv/base/keylayout.h"
#include "tv/menuview.h"
#include "tv/window.h"

namespace velmora {

bool BindingApplies(int32_t flags, uint16_t helpCtx) {
  if (flags == 0) return true;
  for (const BindingContext& c : kBindingContexts)
    if (c.helpCtx == helpCtx && (flags & c.flag)) return true;
  return false;
}

void MainApplication::PutEvent(const TEvent& event) {
  if (top_ < static_cast<int>(stack_.size()) - 1) ++top_;
  stack_[static_cast<size_t>(top_)] = event;
}

bool MainApplication::LiveShift(uint16_t& mods) { return Driver().LiveModifiers(mods); }

void MainApplication::GetEvent(TEvent& event) {
  if (top_ >= 0) {
    event = stack_[static_cast<size_t>(top_--)];
  } else {
    TakeEvent(event);
    WatchLoneAlt(event);
  }
  if (event.what != evNothing) lastActivity_ = CurrentDateClock().MonotonicMs();
  if (event.what & evMouse) WatchHotCorner(event);
  if (HandleRecordSwitch(event)) return;
  if (event.what == evKeyDown) {
    if (macroState_ == MacroState::kRecording) {
      recorded_->Append(event.keyDown.keyCode);
    } else {
      HandleBindings(event);
      if (event.what == evNothing && macroState_ != MacroState::kPlaying) return;
    }
  }
  if (macroState_ == MacroState::kPlaying && event.what == evNothing) PlayNextKey(event);
  if (event.what == evKeyDown && event.keyDown.keyCode == kbAltIns) {
    uint16_t mods = event.keyDown.modifiers;
    if ((mods & kbShift) && (mods & kbAltShift)) message(this, evCommand, cmScreenGrab, nullptr);
  }
  OfferToStatusLine(event);
}

// A lone tap of Alt becomes the key 9900h, where the driver can tell that Alt is held.
void MainApplication::WatchLoneAlt(TEvent& event) {
  uint16_t mods = 0;
  if (!LiveShift(mods)) return;
  bool altHeld = (mods & kbAltShift) != 0;
  if (event.what == evNothing) {
    if (altTapState_ == 2 && !altHeld) {
      altTapState_ = 0;
      event = TEvent::Key(kbLoneAlt);
    } else {
      altTapState_ = altHeld ? static_cast<uint8_t>(altTapState_ | 2) : 0;
    }
  } else if (event.what == evKeyDown) {
    altTapState_ = 1;
  }
}

// Shift+Alt+M or cmMacroRecord starts and stops the recording; a plain Alt+M is taken
// too, so that it never reaches a view. True when the event was taken.
bool MainApplication::HandleRecordSwitch(TEvent& event) {
  bool isCommand = event.what == evCommand && event.message.command == cmMacroRecord;
  bool isKey = event.what == evKeyDown && event.keyDown.keyCode == kbAltM;
  if (!isCommand && !isKey) return false;
  uint16_t mods = isKey ? event.keyDown.modifiers : 0;
  uint16_t live = 0;
  if (LiveShift(live)) mods |= live;
  if (isCommand || (mods & kbShift)) ToggleRecording();
  ClearEvent(event);
  return true;
}

void MainApplication::ToggleRecording() {
  if (macroState_ == MacroState::kRecording) {
    macroState_ = MacroState::kIdle;
    if (clock_ != nullptr) {
      clock_->recording = false;
      clock_->Update();
    }
    std::unique_ptr<LongIntList> keys = std::move(recorded_);
    if (Hooks().storeRecording) Hooks().storeRecording(std::move(keys));
    return;
  }
  macroState_ = MacroState::kRecording;
  recorded_ = std::make_unique<LongIntList>(1, 1);
  if (clock_ != nullptr) {
    clock_->recording = true;
    clock_->Update();
  }
}

namespace {
// The help context the bindings are filtered by: the modal view's, or the focused
// window's when the application itself runs.
uint16_t BindingHelpCtx(TProgram& app) {
  TView* top = TView::theTopView;
  if (top == nullptr || top == &app) top = TProgram::deskTop != nullptr ? TProgram::deskTop->current : nullptr;
  return top != nullptr ? top->GetHelpCtx() : hcNoContext;
}
}  // namespace

// The KeyMacros entries bound to the key: the first user tool runs and takes the key; a
// recorded macro starts its playback, and a later match takes the playback over.
void MainApplication::HandleBindings(TEvent& event) {
  const TCollection* macros = GlobalSetup().Lists.KeyMacros.get();
  if (macros == nullptr) return;
  const uint16_t key = KeyToLatin(event.keyDown.keyCode);
  const uint16_t ctx = BindingHelpCtx(*this);
  for (int32_t i = 0; i < macros->Count(); ++i) {
    const auto* m = static_cast<const KeyMacro*>(macros->At(i));
    if (m->Key != key || !BindingApplies(m->Flags, ctx)) continue;
    if (!m->Keys || m->Keys->Count() == 0) {
      if (m->Name.find('@') != std::string::npos) continue;  // the editor's and composer's
      ClearEvent(event);
      RunUserTool(i);
      return;
    }
    StartPlayback(m->Keys.get());
    ClearEvent(event);
  }
}

// One lock per playback, however many macros matched: the last played key unlocks it.
void MainApplication::StartPlayback(const LongIntList* keys) {
  macroState_ = MacroState::kPlaying;
  playing_ = keys;
  macroPos_ = 0;
  if (!playbackLocked_ && deskTop != nullptr) {
    deskTop->Lock();
    playbackLocked_ = true;
  }
}

void MainApplication::PlayNextKey(TEvent& event) {
  if (playing_ == nullptr || macroPos_ >= playing_->Count()) return StopPlayback();
  event = TEvent::Key(static_cast<uint16_t>(playing_->Value(macroPos_++)));
}

bool MainApplication::IsPlaying(const LongIntList* keys) const {
  // A playback held by PauseMacros still counts: its keys must not go away under it.
  return keys != nullptr && playing_ == keys;
}

void MainApplication::StopPlayback() {
  if (macroState_ == MacroState::kPlaying) macroState_ = MacroState::kIdle;
  playing_ = nullptr;
  macroPos_ = 0;
  if (playbackLocked_ && deskTop != nullptr) {
    playbackLocked_ = false;
    deskTop->Unlock();
  }
}

MacroState MainApplication::PauseMacros() {
  const MacroState saved = macroState_;
  macroState_ = MacroState::kIdle;
  return saved;
}

void MainApplication::ResumeMacros(MacroState saved) {
  // A playback that ended meanwhile (its macro was deleted) is not resumed.
  if (saved == MacroState::kPlaying && playing_ == nullptr) return;
  macroState_ = saved;
}

void MainApplication::RunUserTool(int index) {
  const TCollection* macros = GlobalSetup().Lists.KeyMacros.get();
  if (macros == nullptr || index < 0 || index >= macros->Count()) return;
  std::string line = static_cast<const KeyMacro*>(macros->At(index))->Name;
  if (size_t cut = line.find("$$"); cut != std::string::npos) line.erase(cut);
  // The tool runs in the directory of its program: the first word of the line.
  size_t start = line.find_first_not_of(' ');
  std::string program = start == std::string::npos ? std::string() : line.substr(start);
  program = program.substr(0, program.find(' '));
  if (size_t slash = program.rfind('/'); slash != std::string::npos) {
    std::string dir = slash == 0 ? std::string("/") : program.substr(0, slash);
    (void)ChangeDirectory(dir);
  }
  RunCommand(line, /*release_screen=*/true);
}

void MainApplication::BuildToolsMenu() {
  auto* bar = dynamic_cast<TMenuView*>(menuBar);
  if (bar == nullptr || bar->menu == nullptr || bar->menu->items == nullptr) return;
  TMenu* first = bar->menu->items->subMenu;
  if (first == nullptr) return;
  // Everything from the first separator on is the tool section.
  TMenuItem** link = &first->items;
  while (*link != nullptr && !(*link)->IsSeparator()) link = &(*link)->next;
  if (first->deflt != nullptr && first->IndexOf(first->deflt) < 0) first->deflt = first->items;
  DeleteChain(*link);
  const TCollection* macros = GlobalSetup().Lists.KeyMacros.get();
  TMenuItem* tools = nullptr;
  int32_t last = macros == nullptr ? 0 : std::min(macros->Count(), cmUserToolLast - cmUserTool + 1);
  for (int32_t i = last - 1; i >= 0; --i) {
    const std::string& name = static_cast<const KeyMacro*>(macros->At(i))->Name;
    size_t mark = name.find("$$");
    if (mark == std::string::npos) continue;
    tools = NewItem(name.substr(mark + 2), "", kbNoKey, static_cast<uint16_t>(cmUserTool + i),
                    hcNoContext, tools);
  }
  if (tools != nullptr) *link = NewLine(tools);
  if (first->deflt == nullptr) first->deflt = first->items;
}

bool MainApplication::CheckIncomingFlag(bool force) {
  const std::string& flag = GlobalSetup().Record.InComeFlag;
  if (flag.empty()) return true;
  uint32_t time = 0;
  if (!FileExists(flag) || !GetPackedFileTime(flag, &time)) return true;
  bool same = force || time == incomingFlagTime_;
  incomingFlagTime_ = time;
  return same;
}

void MainApplication::WatchHotCorner(const TEvent& event) {
  const bool corner = event.mouse.where.x == size.x - 1 && event.mouse.where.y == 0;
  // Once a saver has run from the corner, the mouse must leave it before the next one.
  if (corner && !inHotCorner_ && GlobalSetup().Record.SaverMode != 0) StartScreenSaver();
  inHotCorner_ = corner;
}

void MainApplication::StartScreenSaver() {
  lastActivity_ = CurrentDateClock().MonotonicMs();
  (void)RunScreenSaver(GlobalSetup().Lists.ScreenSavers.get(), HomeDir, SaverPick());
  lastActivity_ = CurrentDateClock().MonotonicMs();
}

void MainApplication::Idle() {
  if (clock_ != nullptr) clock_->Update();
  const int64_t now = CurrentDateClock().MonotonicMs();
  if (lastActivity_ == 0) lastActivity_ = now;
  if (SaverIdleDue(GlobalSetup().Record.SaverTimeout, lastActivity_, now)) StartScreenSaver();
  if (!CheckIncomingFlag(false) && Hooks().areaWindow != nullptr)
    message(Hooks().areaWindow, evCommand, cmRecountAreas, nullptr);
  if (Hooks().activeEditorWindow && Hooks().activeEditorWindow() != nullptr &&
      GlobalSetup().Record.AutosaveMinutes != 0 && deskTop != nullptr)
    message(deskTop, evBroadcast, cmAutosaveTick, nullptr);
  if (statusLine != nullptr) statusLine->Update();
  if (commandSetChanged) {
    message(this, evBroadcast, cmCommandSetChanged, nullptr);
    commandSetChanged = false;
  }
  // A playback goes on at once; otherwise wait for input without spinning.
  if (macroState_ == MacroState::kPlaying) return;
  ++idleWaits_;
  WaitForInput(kIdleWaitMs);
}

}  // namespace velmora
