// A dialog with each of the program's widgets on the real terminal driver, for the tmux
// test: a number line (0..255, hex allowed), a name line with capitals and its history
// icon, a key-code line, a file line with its browse button, a plain text line (Ctrl+P
// picks a character), and a button that opens the file dialog on its own, whose choice
// is shown under the buttons. The resource files come from $VELMORA; Alt+X quits.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/ui/edit_hooks_install.h"
#include "core/ui/file_browse_button.h"
#include "core/ui/file_dialog.h"
#include "core/ui/keycode_input.h"
#include "core/ui/name_input.h"
#include "core/ui/numeric_input.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "platform/paths.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/drivers/terminal_driver.h"
#include "tv/label.h"
#include "tv/statictext.h"

namespace velmora {
namespace {

constexpr uint16_t cmOpenFileDialog = 1000;

TInputLine* AddLine(TDialog* d, int y, const char* label, TInputLine* line) {
  d->Insert(line);
  d->Insert(new TLabel(TRect(2, y, 12, y + 1), label, line));
  return line;
}

class WidgetDialog : public TDialog {
 public:
  WidgetDialog() : TDialog(TRect(0, 0, 70, 18), "Widgets") {
    AddLine(this, 2, "~N~umber", new NumericInput(TRect(12, 2, 24, 3), 10, 0, 255,
                                                  kNumHexAllowed | kNumEmptyIsZero));
    auto* name = new NameInputLine(TRect(12, 4, 44, 5), 30);
    name->autoCap = true;
    AddLine(this, 4, "N~a~me", name);
    auto* icon = new NameHistory(TRect(44, 4, 47, 5), name, 1);
    Insert(icon);
    name->companion = icon;
    AddLine(this, 6, "~K~ey", new KeyCodeInput(TRect(12, 6, 24, 7), 6));
    TInputLine* file = AddLine(this, 8, "~F~ile", new TInputLine(TRect(12, 8, 64, 9), 80));
    Insert(new FileBrowseButton(TRect(64, 8, 67, 9), file, kBrowseFile));
    AddLine(this, 10, "~T~ext", new TInputLine(TRect(12, 10, 44, 11), 30));
    Insert(new TButton(TRect(12, 12, 26, 14), "~O~pen...", cmOpenFileDialog, bfNormal));
    chosen_ = new TStaticText(TRect(2, 15, 68, 16), "Chosen: none");
    Insert(chosen_);
    SelectNext(false);
  }

  void HandleEvent(TEvent& event) override {
    TDialog::HandleEvent(event);
    if (event.what != evCommand || event.message.command != cmOpenFileDialog) return;
    ClearEvent(event);
    FileDialog d("Open a file", "O~K~", "*");
    if (TProgram::application->ExecView(&d) == cmOK) chosen_->SetText("Chosen: " + d.FileName());
  }

 private:
  TStaticText* chosen_;
};

class WidgetApp : public TApplication {
 public:
  WidgetApp() : TApplication(MakeTerminalDriver()) {
    auto* d = new WidgetDialog();
    deskTop->Insert(d);
  }
  void GetEvent(TEvent& event) override {
    TApplication::GetEvent(event);
    if (event.what == evKeyDown && event.keyDown.keyCode == kbAltX) event = TEvent::Command(evCommand, cmQuit);
  }
};

}  // namespace
}  // namespace velmora

int main() {
  if (const char* pidFile = std::getenv("VELMORA_DEMO_PIDFILE")) std::ofstream(pidFile) << getpid() << "\n";
  const char* home = std::getenv("VELMORA");
  velmora::SetUiPaths(home != nullptr ? home : "", velmora::CurrentDirectory());
  velmora::RegisterResourceTypes();
  velmora::OpenLanguageFile();
  velmora::InstallEditHooks();
  {
    velmora::WidgetApp app;
    app.Run();
  }
  velmora::DoneResources();
  return 0;
}
