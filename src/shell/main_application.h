// MainApplication: the program's application object. It builds the screen (desktop,
// status line of velmora.dlg, prompt line, clock, the hidden menu bar), runs the rest of
// the start-up in Start, puts its own hooks into the event loop (an event stack of four,
// keyboard macros, key bindings and user tools, the idle work) and the global commands
// (quit, About, the setup dialogs, palettes, help, the window list), and takes the run
// down again in Shutdown, closing every window before anything is saved.
//
//   MainApplication app(MakeTerminalDriver());
//   if (std::optional<int> early = app.Start()) return *early;   // -E, -i
//   app.Run();
//   ShutdownReport report = app.Shutdown();
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "setup/dialogs/key_macro_dialogs.h"
#include "setup/setup_items.h"
#include "tv/application.h"
#include "tv/menubar.h"

namespace velmora {

class ClockView;
class PromptLine;

// What went wrong while the run was taken down: one line per failed file, shown on
// standard error once the terminal is given back.
struct ShutdownReport {
  std::vector<std::string> errors;
};

// Key codes the application watches.
inline constexpr uint16_t kbAltM = 0x3200;
// The mouse resting here starts the screen saver (the hot corner).
inline constexpr int kHotCornerColumn = 79;

// Help contexts the key bindings are filtered by, and the flag that goes with each.
struct BindingContext {
  uint16_t helpCtx;
  int32_t flag;
};
inline constexpr BindingContext kBindingContexts[] = {
    {1100, 0x01}, {1101, 0x02}, {1102, 0x08}, {1103, 0x04}, {6, 0x10}};
// True when a binding with these flags applies in a view of this help context.
bool BindingApplies(int32_t flags, uint16_t helpCtx);

enum class MacroState : uint8_t { kIdle = 0, kRecording = 1, kPlaying = 2 };

// The application is also what the key-macro dialogs ask about the macro being played.
class MainApplication : public TApplication, public MacroPlayback {
 public:
  explicit MainApplication(std::unique_ptr<TDriver> driver);
  ~MainApplication() override;

  // Start-up after the screen exists, in order: the argument passes, the prompt line,
  // the colours, the areas, the nodelist, the first-run groups dialog, the area window,
  // the menu bars, the clock, the twit list, the autostart macro. A value is the exit
  // code of a run that ends here (-E, lower-case -i); nothing is saved then.
  std::optional<int> Start();
  // What start-up reported (failed -I, -E, tosser import), for the caller to show on
  // standard error when the run ends in Start.
  const std::vector<std::string>& StartReports() const { return startReports_; }
  // Shut-down: every window closed (the area window last), then the area cache, the
  // area definitions, the archive temp directory and the setup file.
  ShutdownReport Shutdown();

  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  void Idle() override;
  void HandleEvent(TEvent& event) override;

  // True when the InComeFlag file's time is the one seen last (or there is no file);
  // with force it only remembers the time.
  bool CheckIncomingFlag(bool force);
  // Runs the user tool of KeyMacros entry `index`.
  void RunUserTool(int index);
  // Rebuilds the user-tool items of the menu bar's first submenu.
  void BuildToolsMenu();

  // Puts the setup's application palette (GlobalSetup().AppPalette) in force.
  void ApplyAppPalette();

  // MacroPlayback: a macro whose keys are edited or freed stops playing first.
  bool IsPlaying(const LongIntList* keys) const override;
  void StopPlayback() override;
  // A nested run that must play no macro keys (the start-up scan) sets the macro state
  // to idle and puts the returned state back afterwards (MacroPause does both).
  MacroState PauseMacros();
  void ResumeMacros(MacroState saved);

  // State, for the parts that ask and for tests.
  MacroState macroState() const { return macroState_; }
  int EventStackDepth() const { return top_ + 1; }
  ClockView* Clock() const { return clock_; }
  PromptLine* Prompt() const { return promptLine_; }
  // The editor window's menu bar as loaded; each editor window copies its menu.
  TMenuBar* EditorMenuBar() const { return editorMenuBar_.get(); }
  // How often Idle has waited for input (a playback never waits).
  int IdleWaits() const { return idleWaits_; }
  // Whether Shutdown has run.
  bool ShutDown() const { return shutDown_; }
  static MainApplication* Instance() { return instance_; }

 private:
  static TView* MakeStatusLine(TRect r);
  static TDesktop* MakeDesktop(TRect r);

  // Start-up steps.
  void ShowStartReports();
  void PlaceScreenViews();
  void FillAreas(bool noImport);
  void LoadMenuBars();
  void StartAutostartMacro();

  // Event hooks.
  bool LiveShift(uint16_t& mods);
  void WatchLoneAlt(TEvent& event);
  bool HandleRecordSwitch(TEvent& event);
  void HandleBindings(TEvent& event);
  void StartPlayback(const LongIntList* keys);
  void PlayNextKey(TEvent& event);
  void ToggleRecording();
  void WatchHeldKeys();
  // The screen saver: the hot corner (a mouse event on the top-right cell while
  // SaverMode is set) and the idle time.
  void WatchHotCorner(const TEvent& event);
  void StartScreenSaver();

  // Dispatch.
  bool HandleQuit(TEvent& event);
  bool HandleAppCommand(uint16_t command, TEvent& event);
  void ShowAbout();
  void ShowHelp();
  void DisposeView(TView* view);
  void ToggleLines();
  void RunInterfaceSetup();
  void RunArchiveSetup();
  void RunSoundSetup();
  void RunMsgListSetup();
  void RunFlagFileSetup();
  void SavePalette();
  void RunWindowList();
  void LoadPalette();

  static MainApplication* instance_;
  std::array<TEvent, 4> stack_{};
  int top_ = -1;
  int64_t lastActivity_ = 0;
  bool inHotCorner_ = false;
  uint8_t altTapState_ = 0;
  MacroState macroState_ = MacroState::kIdle;
  std::unique_ptr<LongIntList> recorded_;
  const LongIntList* playing_ = nullptr;
  int macroPos_ = 0;
  bool playbackLocked_ = false;
  uint32_t incomingFlagTime_ = 0;
  bool firstRun_ = false;
  PromptLine* promptLine_ = nullptr;
  ClockView* clock_ = nullptr;
  std::unique_ptr<TMenuBar> editorMenuBar_;
  int64_t holdStart_ = 0;
  bool shiftHoldShown_ = false;
  bool ctrlHoldShown_ = false;
  bool helpActive_ = false;
  int idleWaits_ = 0;
  bool shutDown_ = false;
  std::vector<std::string> startReports_;
};

// Holds the application's macros idle for its lifetime (nothing without an application).
class MacroPause {
 public:
  MacroPause() : app_(MainApplication::Instance()) {
    if (app_ != nullptr) saved_ = app_->PauseMacros();
  }
  ~MacroPause() {
    if (app_ != nullptr) app_->ResumeMacros(saved_);
  }
  MacroPause(const MacroPause&) = delete;
  MacroPause& operator=(const MacroPause&) = delete;

 private:
  MainApplication* app_;
  MacroState saved_ = MacroState::kIdle;
};

}  // namespace velmora
