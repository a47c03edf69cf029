// The program's run from the first switch to the exit code; see program_run.h.
#include "shell/program_run.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "core/fileio.h"
#include "core/textlines.h"
#include "core/ui/clipboard.h"
#include "core/ui/edit_hooks_install.h"
#include "core/ui/file_browse_button.h"
#include "core/ui/keycode_input.h"
#include "core/ui/menus.h"
#include "core/ui/numeric_input.h"
#include "core/ui/resource.h"
#include "core/ui/runcommand.h"
#include "core/ui/ui_paths.h"
#include "core/xlat.h"
#include "msgbase/text_settings.h"
#include "nodelist/address_book.h"
#include "setup/dac_palette.h"
#include "setup/dialogs/colors_dialog.h"
#include "setup/dialogs/key_macro_dialogs.h"
#include "setup/dialogs/setup_dialog_types.h"
#include "setup/dialogs/viewer_options_dialog.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/startup.h"
#include "setup/startup_config.h"
#include "setup/tosser_import.h"
#include "shell/area_hooks.h"
#include "shell/help_viewer.h"
#include "shell/list_setup_dispatch.h"
#include "reader/reader_window.h"
#include "writer/save/save_menu.h"
#include "writer/window/editor_window.h"
#include "shell/main_application.h"
#include "shell/picker_dialogs.h"
#include "shell/shell_state.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/drivers/terminal_driver.h"
#include "tv/msgbox.h"

namespace velmora {

namespace {

// The program's own stream types that the setup file and velmora.dlg may hold.
constexpr uint32_t kRequiredStreamTypes[] = {
    kStreamMemberGroup, kStreamAreaDef,   kStreamNumberedString, kStreamAddressMacro,
    kStreamRobotName,   kStreamKeyMacro,  kStreamStringPair,     kStreamLongIntList,
    kStreamAkaRecord,   kStreamGroupMembers, kStreamXlatEntry,   kStreamHideableMenuBar,
    kStreamOptionMenuBar, kStreamNumericInput, kStreamKeyCodeInput, kStreamFileBrowseButton,
    kStreamViewerOptionsDialog, kStreamColorsDialog, kStreamKeysDialog, kStreamCheckPickDialog};

bool RegisterStreamTypes() {
  RegisterResourceTypes();
  RegisterSetupStreamTypes();
  if (!RegisterSetupDialogTypes()) {
    std::fprintf(stderr, "velmora: the setup dialogs' stream types could not be registered\n");
    return false;
  }
  RegisterCheckPickDialogType();
  for (uint32_t type : kRequiredStreamTypes) {
    if (FindStreamType(type) == nullptr) {
      std::fprintf(stderr, "velmora: stream type %u could not be registered\n", type);
      return false;
    }
  }
  return true;
}

// The 16 text colours through the driver (OSC 4); the driver restores the terminal's
// own colours (OSC 104) when it goes.
class DriverDacPalette : public DacPalette {
 public:
  explicit DriverDacPalette(TDriver& driver) : driver_(driver), table_(StandardTextPalette()) {}
  void SetColor(uint8_t colour, const RgbTriple& rgb) override {
    table_[colour % 16] = rgb;
    driver_.SetPaletteColor(colour % 16, DacComponentTo8Bit(rgb.Red), DacComponentTo8Bit(rgb.Green),
                            DacComponentTo8Bit(rgb.Blue));
  }
  RgbTriple GetColor(uint8_t colour) const override { return table_[colour % 16]; }

 private:
  TDriver& driver_;
  TextPalette table_;
};

// The box that shows while a file lock is awaited, for one wait step: string 184 with
// the file's name and a Cancel button. Esc or a click on the box gives up the wait
// (false); other input that comes meanwhile is dropped.
bool ShowLockWait(const std::string& file, int64_t waitedMs) {
  TProgram* app = TProgram::application;
  if (app == nullptr) return DefaultLockWait(file, waitedMs);
  std::string text = GetLangStr(lngLockWait);
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, file);
  TRect r(0, 0, 50, 8);
  r.Move((app->size.x - 50) / 2, (app->size.y - 8) / 2);
  std::unique_ptr<TDialog> box(MakeMessageBox(r, text, mfInformation | mfCancelButton));
  app->Insert(box.get());
  app->FlushScreen();
  PauseForLock(waitedMs);
  bool goOn = true;
  TEvent e;
  while (goOn && app->Driver().GetEvent(e, 0)) {
    if (e.what == evKeyDown && e.keyDown.keyCode == kbEsc) goOn = false;
    if (e.what == evMouseDown && box->ContainsMouse(e)) goOn = false;
  }
  app->Remove(box.get());
  app->DrawView();
  return goOn;
}

// The tosser-directory prompt of the tosser import, built in code.
std::optional<std::string> AskTosserPath(const std::string& current) {
  if (TProgram::deskTop == nullptr) return std::nullopt;
  TDialog d(TRect(0, 0, 45, 8), "Enter FastEcho Path");
  d.options |= ofCentered;
  auto* line = new TInputLine(TRect(3, 3, 40, 4), 80);
  d.Insert(new TLabel(TRect(2, 2, 10, 3), "~P~ath", line));
  d.Insert(line);
  d.Insert(new TButton(TRect(17, 5, 27, 7), GetLangStr(lngOK), cmOK, bfDefault));
  line->data = current.substr(0, 80);
  line->Select();
  if (TProgram::deskTop->ExecView(&d) != cmOK) return std::nullopt;
  return line->data;
}

}  // namespace

void ApplySetupSettings() {
  SetupData& setup = GlobalSetup();
  std::vector<XlatPairFile> pairs;
  if (const TCollection* sets = setup.Lists.XlatCharSets.get())
    for (int32_t i = 0; i < sets->Count(); ++i) {
      const auto* e = static_cast<const XlatEntry*>(sets->At(i));
      pairs.push_back({e->File, e->From, e->To});
    }
  SharedXlat().Configure(setup.Record.XlatPath, std::move(pairs));
  MsgTextSettings& text = CurrentMsgTextSettings();
  text.XlatImport = setup.Record.XlatImport;
  text.XlatExport = setup.Record.XlatExport;
  text.XlatLocalSet = setup.Record.XlatLocalSet;
  text.TabSize = TabSizeValue(setup.Editor);
  const TCollection* akas = setup.Lists.Akas.get();
  FidoAddr main{};
  if (akas != nullptr && akas->Count() > 0 &&
      StrToAddr(static_cast<const AkaRecord*>(akas->At(0))->Address, FidoAddr{2, 0, 0, 0}, main) &&
      main.zone != 0)
    text.DefaultZone = main.zone;
  OptionMenuBar::interfaceSource = [] { return GlobalSetup().Interface.Interface; };
}

void FetchStartTexts() {
  for (size_t i = 0; i < 6; ++i) ColumnLabels[i] = GetLangStr(kColumnLabelIds[i]);
  ColumnLabels[6].clear();
  ColumnLabels[7].assign(1, 'P');
  LabelTexts.clear();
  for (uint8_t id : kLabelTextIds) LabelTexts.push_back(GetLangStr(id));
  OfWord = GetLangStr(lngOfWord).substr(0, 6);
}

void InstallRunServices() {
  InitClipboard();
  InstallEditHooks();
  (void)SetLockWaitHandler(&ShowLockWait);
  SetAfterRunHook([] { LoadVgaPalette(GlobalSetup().Record); });
  Hooks().tosserPathPrompt = &AskTosserPath;
  InstallAreaHooks();
  InstallHelpHooks();
  InstallListSetupHooks();
  InstallReader();
  InstallEditorWindow();
  InstallSaving();
}

void RemoveRunServices() {
  (void)SetLockWaitHandler({});
  SetAfterRunHook({});
  Hooks().tosserPathPrompt = nullptr;
}

namespace {

// The address book is loaded with every load of the setup and saved with every save of
// it, the last at exit; what went wrong with its file is told on standard error when the
// run ends, after the terminal is given back.
class AddressBookRun {
 public:
  AddressBookRun() {
    InstallAddressBookHooks([this](const std::string& line) { lines_.push_back("cannot write " + HomeDir + line); });
  }
  ~AddressBookRun() {
    (void)SetAddressBookHooks({});
    for (const std::string& line : lines_) ReportOnStderr(line);
  }
  AddressBookRun(const AddressBookRun&) = delete;
  AddressBookRun& operator=(const AddressBookRun&) = delete;

 private:
  std::vector<std::string> lines_;
};

}  // namespace

bool IsBatchRun(const StartupOptions& options) {
  if (options.export_config) return true;
  for (const ConfigSwitch& sw : options.config_switches)
    if (sw.exit_after) return true;
  return false;
}

int RunProgram(int argc, const char* const* argv) {
  InitStartup(argc, argv);
  SetUiPaths(HomeDir, CurDir);
  SetLastReadUserNumber(UserNumber);
  if (!RegisterStreamTypes()) return kRegistrationFailedExit;
  const AddressBookRun addressBook;
  if (IsBatchRun(StartupSwitches)) {
    // -E and a lower-case -i end the run: it runs the same steps in the same order from
    // the shell, without taking the terminal (so batch files and cron jobs work), the
    // tosser directory never asked for and every failure one line on standard error.
    TosserImportHooks hooks;
    hooks.Report = ReportOnStderr;
    bool firstRun = false;
    const StartupStep step = RunConfigStartup(GlobalSetup(), StartupSwitches, {CfgName, HomeDir},
                                              CurDir, hooks, firstRun);
    if (step.end_run) return step.exit_code;
  }
  (void)LoadSetup();
  ApplySetupSettings();
  // The resource files are opened before the terminal is taken, so that a missing one
  // prints its line on a clean terminal.
  FetchStartTexts();
  (void)DialogCount();
  ShutdownReport report;
  {
    auto app = std::make_unique<MainApplication>(MakeTerminalDriver({.mouse = !StartupSwitches.no_mouse}));
    DriverDacPalette palette(app->Driver());
    DacPalette* before = SetDacPalette(&palette);
    InstallRunServices();
    std::optional<int> early = app->Start();
    std::vector<std::string> startReports = app->StartReports();
    if (!early) {
      app->Run();
      report = app->Shutdown();
    }
    RemoveRunServices();
    (void)SetDacPalette(before);
    app.reset();  // the terminal is given back here
    if (early) {
      for (const std::string& line : startReports) ReportOnStderr(line);
      return *early;
    }
  }
  DisposeSetupLists();
  DoneResources();
  for (const std::string& line : report.errors) std::fprintf(stderr, "%s\n", line.c_str());
  const std::string block = HomeDir + "Block.tmp";
  if (FileExists(block)) (void)EraseFile(block);
  return ExitCode;
}

}  // namespace velmora
