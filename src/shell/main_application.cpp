// MainApplication: the screen it builds and the start-up after the screen exists. The
// event hooks are in event_hooks.cpp, the global commands in dispatch.cpp, shut-down in
// shutdown.cpp.
#include "shell/main_application.h"

#include <algorithm>

#include "core/datetime.h"
#include "core/textlines.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "setup/dac_palette.h"
#include "setup/setup_file.h"
#include "setup/startup.h"
#include "setup/startup_config.h"
#include "setup/tosser_import.h"
#include "tv/msgbox.h"
#include "shell/commands.h"
#include "nodelist/nodelist.h"
#include "shell/desktop_views.h"
#include "shell/shell_state.h"
#include "tv/statusline.h"
#include "tv/window.h"
#include "writer/compose/tool_runner.h"

namespace velmora {

// Builds the application's screen and brings a run up to the point where events can be handled.
// The constructor needs a loaded setup, because the desktop size and the palette come from it;
// Start then does the rest in a fixed order, each step using what earlier ones left in the setup
// or on the screen. The nodelist and the hooks live in function-local statics, shared by the whole
// program. Start may end early with an exit code; otherwise it leaves the desktop either unlocked
// or locked for an autostart macro.
MainApplication* MainApplication::instance_ = nullptr;

ShellHooks& Hooks() {
  static ShellHooks hooks;
  return hooks;
}

namespace {
std::unique_ptr<Nodelist>& NodelistSlot() {
  static std::unique_ptr<Nodelist> nodelist;
  return nodelist;
}
}  // namespace

// Null before OpenRunNodelist and after CloseRunNodelist. The slot keeps ownership, so a pointer
// from here must not be held across either call.
Nodelist* RunNodelist() { return NodelistSlot().get(); }

void OpenRunNodelist() {
  std::vector<std::string> masks;
  if (const TCollection* lists = GlobalSetup().Lists.NodeLists.get())
    for (int32_t i = 0; i < lists->Count(); ++i) masks.push_back(*static_cast<const std::string*>(lists->At(i)));
  // The new nodelist is fully built before the assignment destroys the previous one.
  NodelistSlot() = std::make_unique<Nodelist>(GlobalSetup().Record.NodePath, std::move(masks));
}

void CloseRunNodelist() { NodelistSlot().reset(); }

// Keeps the first 29 distinct letters in area order, then sorts them and adds the '*'. For example
// b, A, b gives "Ab*", and no groups at all gives "*".
std::string BuildGroupLetters(const std::vector<char>& groups) {
  std::string letters;
  for (char g : groups)
    if (g != kNoGroup && letters.find(g) == std::string::npos && letters.size() < 29) letters += g;
  // Comparing as unsigned puts letters above 0x7F after the ASCII ones even where char is signed.
  std::sort(letters.begin(), letters.end(),
            [](char a, char b) { return static_cast<uint8_t>(a) < static_cast<uint8_t>(b); });
  return letters + "*";
}

namespace {
uint32_t InterfaceFlags() { return GlobalSetup().Interface.Interface; }
constexpr uint32_t kNoPromptLine = 0x01;
constexpr uint32_t kNoStatusLine = 0x08;
constexpr uint32_t kNoClock = 0x20;
}  // namespace

TView* MainApplication::MakeStatusLine(TRect r) {
  TView* line = LoadDialogAs<TStatusLine>(dlgStatusLine);
  if (line == nullptr) return nullptr;
  // Growing both the top and bottom edge with the screen keeps the line one row high on the last
  // row.
  line->growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  line->ChangeBounds(TRect(0, r.b.y - 1, r.b.x, r.b.y));
  return line;
}

TDesktop* MainApplication::MakeDesktop(TRect r) {
  // The flags mean "hidden", so each line that is shown takes one row from the bottom: a 25-row
  // area leaves 23 rows with both lines and 25 with neither.
  if (!(InterfaceFlags() & kNoStatusLine)) r.b.y--;
  if (!(InterfaceFlags() & kNoPromptLine)) r.b.y--;
  auto* desk = new MainDesktop(r);
  desk->growMode = gfGrowHiX | gfGrowHiY;
  return desk;
}

MainApplication::MainApplication(std::unique_ptr<TDriver> driver)
    : TApplication(std::move(driver), TProgInit{&MakeStatusLine, nullptr, &MakeDesktop}) {
  instance_ = this;
  state &= ~sfCursorVis;
  lastActivity_ = CurrentDateClock().MonotonicMs();
  ApplyAppPalette();
  // The tools around editing that hold recorded keys play them through this application.
  SetMacroPlaybackStarter([this](const LongIntList* keys) { StartPlayback(keys); });
}

void MainApplication::ApplyAppPalette() {
  const std::string& stored = GlobalSetup().AppPalette;
  // Palette entries count from 1 and the stored bytes from 0, so byte 0 sets entry 1. A short
  // string leaves the remaining entries as they are, and excess bytes are ignored.
  for (size_t i = 0; i < stored.size() && i < AppPalette().Size(); ++i)
    AppPalette().Set(i + 1, static_cast<uint8_t>(stored[i]));
}

MainApplication::~MainApplication() {
  // A later application may have taken over the instance pointer, so it is cleared only when it
  // still points here.
  if (instance_ == this) instance_ = nullptr;
  // The starter captured this object; it has to go before the object does.
  SetMacroPlaybackStarter({});
}

std::optional<int> MainApplication::Start() {
  const SetupPaths paths{CfgName, HomeDir};
  const ReportLine report = [this](const std::string& line) { startReports_.push_back(line); };
  StartupStep step = RunConfigSwitches(GlobalSetup(), StartupSwitches, paths, report);
  if (step.end_run) return step.exit_code;
  ApplyTosserSwitches(GlobalSetup(), StartupSwitches);
  PlaceScreenViews();
  LoadVgaPalette(GlobalSetup().Record);
  std::string& nodePath = GlobalSetup().Record.NodePath;
  // The slash must be in place before OpenRunNodelist, which passes this path on.
  if (!nodePath.empty() && nodePath.back() != '/') nodePath += '/';
  OpenRunNodelist();
  FillAreas(StartupSwitches.no_tosser_import);
  step = RunExportSwitch(GlobalSetup(), StartupSwitches, CurDir, report);
  if (step.end_run) return step.exit_code;
  ShowStartReports();
  if (firstRun_) {
    // Cleared first, so the dialog is requested once per start.
    firstRun_ = false;
    message(this, evCommand, cmGroupsSetup, nullptr);
  }
  // Read after the first-run dialog, which works on the groups, so that a name entered there
  // already counts.
  const TCollection* groups = GlobalSetup().Lists.MemberGroups.get();
  SetJamUserName(groups != nullptr && groups->Count() > 0
                     ? static_cast<const MemberGroup*>(groups->At(0))->UserName
                     : std::string());
  // This lock is released by StartAutostartMacro or, when a macro plays, at the end of the
  // playback. A return added between here and that call would leave the desktop locked.
  deskTop->Lock();
  std::vector<char> letters;
  for (AreaItem* area : GlobalSetup().Areas) {
    area->Total = kNotCounted;
    letters.push_back(area->Group);
  }
  GroupLetters = BuildGroupLetters(letters);
  for (PanelSetup* panel : {&GlobalSetup().LeftPanel, &GlobalSetup().RightPanel})
    if (panel->Groups.empty()) panel->Groups.assign(1, '*');
  if (Hooks().makeAreaWindow) {
    Hooks().areaWindow = Hooks().makeAreaWindow();
    if (Hooks().areaWindow != nullptr) deskTop->Insert(Hooks().areaWindow);
  }
  LoadMenuBars();
  if (Hooks().readTwitList) Hooks().readTwitList();
  (void)CheckIncomingFlag(true);
  StartAutostartMacro();
  return std::nullopt;
}

// What start-up reported, in one box once the screen is up.
void MainApplication::ShowStartReports() {
  if (startReports_.empty()) return;
  std::string text;
  for (const std::string& line : startReports_) text += (text.empty() ? "" : "\r") + line;
  // Emptied once copied, so StartReports() afterwards holds only what has not been shown; a run
  // that ended earlier still has its lines.
  startReports_.clear();
  MessageBox(text, mfError | mfOKButton);
}

void MainApplication::PlaceScreenViews() {
  if ((InterfaceFlags() & kNoStatusLine) && statusLine != nullptr) statusLine->Hide();
  if (!(InterfaceFlags() & kNoPromptLine)) {
    // With 25 rows the prompt line goes on row 23 above a visible status line, or on row 24
    // without one. The status line must therefore be hidden before this test.
    int row = size.y - ((statusLine != nullptr && (statusLine->state & sfVisible)) ? 2 : 1);
    std::string dir = CurDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    promptLine_ = new PromptLine(TRect(0, row, size.x, row + 1), dir);
    promptLine_->growMode = gfGrowLoY | gfGrowHiY | gfGrowHiX;
    Insert(promptLine_);
  }
  DrawView();
}

// The tosser import fills the area list (the own definitions, then the tosser's areas or
// those cached from the last import); what it reports is shown once the run is up.
void MainApplication::FillAreas(bool noImport) {
  TosserImportHooks hooks;
  hooks.Prompt = Hooks().tosserPathPrompt;
  hooks.Report = [this](const std::string& line) { startReports_.push_back(line); };
  firstRun_ = ImportTosserAreas(GlobalSetup(), noImport, hooks);
}

void MainApplication::LoadMenuBars() {
  TMenuBar* bar = LoadDialogAs<TMenuBar>(dlgMainMenu);
  editorMenuBar_.reset(LoadDialogAs<TMenuBar>(dlgEditorMenu));
  if (bar != nullptr) {
    // The bar becomes the application's menu bar before its tool items are built.
    menuBar = bar;
    BuildToolsMenu();
    bar->ChangeBounds(TRect(0, 0, size.x, 1));
    bar->growMode = gfGrowHiX;
    bar->state |= sfActive;
    // Post-processing lets the focused view see a key before the menu bar does.
    bar->options = (bar->options & ~ofPreProcess) | ofPostProcess;
    bar->Hide();
    Insert(bar);
  }
  clock_ = new ClockView(TRect(size.x - ClockView::kWidth, 0, size.x, 1));
  Insert(clock_);
  // The clock is created even when switched off, so Clock() is not null after this step.
  if (InterfaceFlags() & kNoClock) clock_->Hide();
}

// The first KeyMacros entry marked autostart that holds keys plays at once; the desktop
// stays locked until the playback ends.
void MainApplication::StartAutostartMacro() {
  const TCollection* macros = GlobalSetup().Lists.KeyMacros.get();
  for (int32_t i = 0; macros != nullptr && i < macros->Count(); ++i) {
    const auto* m = static_cast<const KeyMacro*>(macros->At(i));
    if ((m->Flags & kMacroAutostart) && m->Keys && m->Keys->Count() > 0) {
      macroState_ = MacroState::kPlaying;
      // Borrowed from the setup, not copied: the keys must outlive the playback, or it must be
      // stopped before they are freed.
      playing_ = m->Keys.get();
      macroPos_ = 0;
      playbackLocked_ = true;  // the lock taken above
      return;
    }
  }
  deskTop->Unlock();
}

}  // namespace velmora
