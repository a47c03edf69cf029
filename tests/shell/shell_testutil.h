// The application on the headless driver over a scratch home that holds the built
// resource files: the setup starts from the first-run state, the hooks of the other
// parts are empty, and everything is taken down again at the end of the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "platform/temp_dir_testutil.h"
#include "setup/dialogs/setup_dialog_types.h"
#include "setup/setup_file.h"
#include "setup/startup.h"
#include "shell/main_application.h"
#include "shell/program_run.h"
#include "shell/shell_state.h"
#include "tv/drivers/headless_driver.h"
#include "tv/window.h"

namespace velmora::testing {

// The headless driver that can keep every screen the program showed before it took an
// event, so that a test sees a box that is gone again by the time it looks.
class ScreenLogDriver : public THeadlessDriver {
 public:
  using THeadlessDriver::THeadlessDriver;
  bool GetEvent(TEvent& event, int timeoutMs) override {
    bool got = THeadlessDriver::GetEvent(event, timeoutMs);
    if (got && logScreens) seen += Text();
    return got;
  }
  bool logScreens = false;
  std::string seen;
};

class ShellHome {
 public:
  ShellHome() {
    for (const char* f : {"velmora.lng", "velmora.dlg"})
      std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/" + f, home_ / f);
    HomeDir = home_.path() + "/";
    CurDir = home_.path();
    ::velmora::TempDir = HomeDir;
    CfgName = HomeDir + "velmora.cfg";
    StartupSwitches = StartupOptions{};
    ExitCode = 0;
    QuitConfirmed = 0;
    Hooks() = ShellHooks{};
    RegisterResourceTypes();
    RegisterSetupStreamTypes();
    EXPECT_TRUE(RegisterSetupDialogTypes());
    GlobalSetup().Areas.FreeAll();
    SetFirstRunSetup(GlobalSetup(), HomeDir);
  }
  ~ShellHome() {
    Close();
    Hooks() = ShellHooks{};
    DisposeSetupLists();
    DoneResources();
  }
  // The application, with Start run (once).
  MainApplication& Open(TPoint size = {80, 25}) {
    ApplySetupSettings();
    FetchStartTexts();
    auto d = std::make_unique<ScreenLogDriver>(size);
    driver = d.get();
    app = std::make_unique<MainApplication>(std::move(d));
    startResult = app->Start();
    return *app;
  }
  void Close() {
    if (app && !app->ShutDown()) report = app->Shutdown();
    app.reset();
  }
  std::string operator/(std::string_view name) const { return home_ / name; }
  const std::string& path() const { return home_.path(); }

  std::unique_ptr<MainApplication> app;
  ScreenLogDriver* driver = nullptr;
  std::optional<int> startResult;
  ShutdownReport report;

 private:
  TempDir home_;
};

// A window that answers cmGetTitle and logs the commands and broadcasts it gets.
class TitledWindow : public TWindow {
 public:
  TitledWindow(const TRect& r, std::string title, std::vector<std::string>* log = nullptr)
      : TWindow(r, title, 0), title_(std::move(title)), log_(log) {}
  void HandleEvent(TEvent& event) override {
    if ((event.what & evMessage) && log_ != nullptr && event.message.command != cmGetTitle)
      log_->push_back(title_ + ":" + std::to_string(event.message.command));
    if (event.what == evCommand && event.message.command == 2025) {
      *static_cast<std::string*>(event.message.infoPtr) = title_;
      ClearEvent(event);
      return;
    }
    TWindow::HandleEvent(event);
  }
  bool Valid(uint16_t command) override { return command != cmClose || mayClose; }
  bool mayClose = true;

 private:
  std::string title_;
  std::vector<std::string>* log_;
};

}  // namespace velmora::testing
