// Shut-down. Windows write their counters (and, with Interface 200h, their positions)
// when they close, so every window closes first, the area window last; only then are
// the area cache, the area definitions and the setup file written. A file that cannot
// be written is reported after the terminal is given back; ExitCode keeps its mail bits.
#include "shell/shutdown.h"

#include "core/ui/resource.h"
#include "setup/setup_file.h"
#include "setup/startup.h"
#include "shell/archive_files.h"
#include "shell/main_application.h"
#include "shell/shell_state.h"
#include "tv/window.h"

namespace velmora {

void ClearArchiveTemp(const std::string& workDir) {
  if (workDir.empty()) return;
  std::string dir = workDir;
  if (dir.back() != '/') dir += '/';
  RemoveTreeContents(dir + std::string(kArchiveTempDir));
}

std::string ShutdownErrorLine(const std::string& file, int dosCode) {
  return "velmora: " + file + " could not be written (DOS error " + std::to_string(dosCode) + ")";
}

ShutdownReport MainApplication::Shutdown() {
  ShutdownReport report;
  if (shutDown_) return report;
  shutDown_ = true;
  if (deskTop != nullptr) {
    deskTop->Lock();
    TView* areaWindow = Hooks().areaWindow;
    std::vector<TView*> windows;
    for (TView* v : deskTop->Subviews())
      if (v != deskTop->background && v != areaWindow) windows.push_back(v);
    for (TView* v : windows) DisposeView(v);
    if (areaWindow != nullptr) DisposeView(areaWindow);
    Hooks().areaWindow = nullptr;
    deskTop->Unlock();
  }
  SetupData& setup = GlobalSetup();
  if (Hooks().writeAreaCache)
    if (int e = Hooks().writeAreaCache(setup.Areas)) report.errors.push_back(ShutdownErrorLine(HomeDir + "velmora.lst", e));
  if (setup.Lists.AreaDefs) (void)RefillAreaDefs(setup.Areas, *setup.Lists.AreaDefs);
  ClearArchiveTemp(setup.Record.ArchiveWorkDir);
  if (int e = SaveSetup()) report.errors.push_back(ShutdownErrorLine(CfgName, e));
  CloseRunNodelist();
  editorMenuBar_.reset();
  return report;
}

}  // namespace velmora
