// A window with an EditorView on the real terminal driver, for the tmux test: it loads
// the file named by its first argument (CP866 text, LF or CR LF line ends), edits it with
// the home directory of its second argument (Block.tmp, the resource files), and writes
// the lines back with LF on Esc, then ends. Alt+Backspace is undo, as the editor window's
// status line gives it.
//
//   editor_host FILE HOME
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ui/clipboard.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "setup/setup_record.h"
#include "tv/application.h"
#include "tv/drivers/terminal_driver.h"
#include "tv/scrollbar.h"
#include "tv/window.h"
#include "writer/editor/editor_indicator.h"
#include "writer/editor/editor_view.h"

namespace velmora {
namespace {

std::vector<std::string> ReadLines(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::string cur;
  for (char c : bytes) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
}

class EditorHost : public TApplication {
 public:
  explicit EditorHost(const std::string& file) : TApplication(MakeTerminalDriver()), file_(file) {
    // The program's own colours live in its palette, entries 128 and up.
    const std::string& colours = DefaultAppPalette();
    for (size_t i = 0; i < colours.size(); ++i) AppPalette().Set(i + 1, static_cast<uint8_t>(colours[i]));
    auto* w = new TWindow(deskTop->GetExtent(), "Editor", 1);
    const TRect e = w->GetExtent();
    auto* indicator = new EditorIndicator(TRect(2, e.b.y - 1, 24, e.b.y));
    // The bottom frame holds the indicator (columns 2-23), then the horizontal bar.
    auto* hbar = new TScrollBar(TRect(24, e.b.y - 1, e.b.x - 2, e.b.y));
    w->Insert(hbar);
    TScrollBar* vbar = w->StandardScrollBar(sbVertical);
    auto* view = new EditorView(TRect(1, 1, e.b.x - 1, e.b.y - 1), hbar, vbar, indicator);
    view->Editor().SetLines(ReadLines(file_));
    view->OnQuit = [this, view] {
      WriteLines(file_, view->Editor().Lines());
      EndModal(cmQuit);
    };
    w->Insert(indicator);
    w->Insert(view);
    deskTop->Insert(w);
    view->Select();
    view->RequestUpdate(kUpdateAll);
  }

  void GetEvent(TEvent& event) override {
    TApplication::GetEvent(event);
    if (event.what == evKeyDown && event.keyDown.keyCode == kbAltBack)
      event = TEvent::Command(evCommand, cmUndo);
  }

 private:
  std::string file_;
};

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  velmora::SetUiPaths(std::string(argv[2]) + "/", "");
  velmora::RegisterResourceTypes();
  velmora::SetClipboardTools(nullptr);
  velmora::EditorHost app(argv[1]);
  app.Run();
  return 0;
}
