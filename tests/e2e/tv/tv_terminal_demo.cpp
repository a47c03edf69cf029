// A window on the terminal driver for the tmux test: it shows the last key's BIOS code
// and modifiers, the last paste and mouse press, and a line of CP866 glyphs (box lines,
// Cyrillic, control bytes). Keys as a classic status line gives them: F3 opens a
// window, Alt+F3 closes, F5 zooms, Ctrl+F5 moves/resizes, F6 next, Alt+X quits.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tv/application.h"
#include "tv/drivers/terminal_driver.h"
#include "tv/window.h"

namespace velmora {
namespace {

struct LastInput {
  uint16_t key = 0;
  uint16_t mods = 0;
  std::string paste;
  TPoint mouse{-1, -1};
  bool doubleClick = false;
} last;

class InputView : public TView {
 public:
  explicit InputView(const TRect& r) : TView(r) { growMode = gfGrowHiX | gfGrowHiY; }
  void Draw() override {
    char line[80];
    std::snprintf(line, sizeof line, "Key=%04X Mod=%02X", last.key, last.mods);
    const std::string lines[] = {
        line,
        "Box:\xC9\xCD\xBB\xB3\xC4 Cyr:\x8F\xE0\xA8\xA2\xA5\xE2 Ctl:\x01\x0D\x1B\x07\x7F",
        "Paste=" + last.paste,
        "Mouse=" + std::to_string(last.mouse.x) + "," + std::to_string(last.mouse.y) +
            (last.doubleClick ? " double" : ""),
    };
    for (int y = 0; y < size.y; ++y) {
      TDrawBuffer b;
      b.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(1)), size.x);
      if (y < 4) b.MoveStr(0, lines[y].substr(0, size.x), 0);
      WriteLine(0, y, size.x, 1, b);
    }
  }
};

class DemoApp : public TApplication {
 public:
  DemoApp() : TApplication(MakeTerminalDriver()) { OpenWindow(); }

  void OpenWindow() {
    auto* w = new TWindow(TRect(2, 1, 50, 9), "Demo", ++windows_);
    TRect r = w->GetExtent();
    r.Grow(-1, -1);
    w->Insert(new InputView(r));
    deskTop->Insert(w);
  }

  void GetEvent(TEvent& event) override {
    TApplication::GetEvent(event);
    if (event.what == evKeyDown) {
      last.key = event.keyDown.keyCode;
      last.mods = event.keyDown.modifiers;
    } else if (event.what == evPaste) {
      last.paste = event.pasteText;
    } else if (event.what == evMouseDown) {
      last.mouse = event.mouse.where;
      last.doubleClick = event.mouse.doubleClick;
    }
    if (event.what & (evKeyDown | evPaste | evMouseDown)) deskTop->Redraw();
    if (event.what != evKeyDown) return;
    struct { uint16_t key; uint16_t command; } const kStatusKeys[] = {
        {kbAltX, cmQuit}, {kbAltF3, cmClose}, {kbF5, cmZoom}, {0x6200, cmResize},
        {kbF6, cmNext}, {kbF3, cmNew}};
    for (const auto& k : kStatusKeys)
      if (event.keyDown.keyCode == k.key) event = TEvent::Command(evCommand, k.command);
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.what == evCommand && event.message.command == cmNew) {
      OpenWindow();
      ClearEvent(event);
    }
  }

 private:
  short windows_ = 0;
};

}  // namespace
}  // namespace velmora

int main() {
  if (const char* pidFile = std::getenv("VELMORA_DEMO_PIDFILE")) std::ofstream(pidFile) << getpid() << "\n";
  velmora::DemoApp app;
  app.Run();
  return 0;
}
