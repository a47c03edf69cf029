// A dialog on the real terminal driver, in a tmux pane. The test starts this same test
// program in the pane with VELMORA_DIALOG_DEMO_OUT set; that run shows a dialog with
// every kind of control and then a Yes/No box, and writes what they returned. The outer
// run types into the pane and reads the screen and the result back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tv/application.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/dialog.h"
#include "tv/drivers/terminal_driver.h"
#include "tv/history.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/listbox.h"
#include "tv/msgbox.h"
#include "tv/statictext.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::ReadFile;
using testing::TmuxPane;

constexpr const char* kOutVar = "VELMORA_DIALOG_DEMO_OUT";

// The run inside the pane.
void RunDemo(const std::string& outPath) {
  std::string result;
  {
    TApplication app(MakeTerminalDriver());
    app.DrawView();
    auto* d = new TDialog(TRect(5, 2, 65, 20), "Sample");
    d->Insert(new TStaticText(TRect(2, 1, 50, 2), "\x03" "Centred text"));
    auto* line = new TInputLine(TRect(12, 3, 34, 4), 20);
    d->Insert(line);
    d->Insert(new TLabel(TRect(2, 3, 11, 4), "~N~ame", line));
    d->Insert(new THistory(TRect(34, 3, 37, 4), line, 1));
    auto* boxes = new TCheckBoxes(TRect(2, 6, 22, 9), {"~B~old", "~I~talic", "~U~nderline"});
    d->Insert(boxes);
    auto* kind = new TRadioButtons(TRect(24, 6, 44, 9), {"~L~ocal", "~E~cho", "Ne~t~"});
    d->Insert(kind);
    kind->SetButtonState(0x2, false);
    auto* bar = new TScrollBar(TRect(40, 10, 41, 13));
    d->Insert(bar);
    auto* list = new TListBox(TRect(2, 10, 40, 13), 1, bar);
    d->Insert(list);
    auto* names = new TStringCollection(8, 8);
    for (const char* n : {"one", "two", "three", "four", "five"}) names->Insert(NewStr(n));
    list->NewList(names, true);
    d->Insert(new TButton(TRect(2, 14, 12, 16), "O~K~", cmOK, bfDefault));
    d->Insert(new TButton(TRect(14, 14, 24, 16), "Cancel", cmCancel, bfNormal));
    d->SelectNext(false);
    uint16_t r1 = TProgram::deskTop->ExecView(d);
    result = "r1=" + std::to_string(r1) + " name=" + line->data + " boxes=" +
             std::to_string(boxes->value) + " kind=" + std::to_string(kind->value);
    delete d;
    uint16_t r2 = MessageBox("Really quit %s?", {"now"}, mfConfirmation | mfYesButton | mfNoButton);
    result += " r2=" + std::to_string(r2);
  }
  std::ofstream(outPath) << result << "\n";
}

TEST(DialogTerminal, ControlsAndMessageBoxWorkOnTheRealTerminal) {
  if (const char* out = std::getenv(kOutVar)) {
    RunDemo(out);
    return;
  }
  TmuxPane pane;
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string outPath = pane.Dir() + "/result";
  pane.Literal(std::string(kOutVar) + "=" + Quote(outPath) + " " + Quote(self) +
               " --gtest_filter=DialogTerminal.* 2>/dev/null; echo DEMO\"\"-ENDED");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("(•) Local")) << pane.Capture();
  std::string screen = pane.Capture();
  EXPECT_NE(screen.find("╔═[■]═════════════════════ Sample ═════"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║                   Centred text"), std::string::npos) << screen;
  EXPECT_NE(screen.find("▐↓▌"), std::string::npos);
  EXPECT_NE(screen.find("OK   ▄"), std::string::npos);
  // Type a name, check Bold with Space, Alt+I for Italic, Down skips the disabled Echo.
  pane.Literal("Jane");
  pane.Keys("Tab Space Tab Down M-i");
  ASSERT_TRUE(pane.WaitFor("[X] Italic")) << pane.Capture();  // the last key's effect
  screen = pane.Capture();
  EXPECT_NE(screen.find("Name      Jane"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(•) Net"), std::string::npos) << screen;
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Confirm")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("Really quit now?"), std::string::npos);
  pane.Literal("n");  // the typed hotkey letter presses No
  ASSERT_TRUE(pane.WaitFor("DEMO-ENDED")) << pane.Capture();
  EXPECT_EQ(ReadFile(outPath), "r1=10 name=Jane boxes=3 kind=2 r2=13\n");
}

}  // namespace
}  // namespace velmora
