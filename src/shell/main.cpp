// The program's entry point: start-up paths and switches first (the usage switch ends
// the run here, before the terminal is touched), then the setup steps of start-up: the
// setup file, -DELETEAREAS and -I/-i, -FE/-NOFE, the tosser import and -E, each of which
// may end the run with its exit code. The full-screen application runs after them once it
// exists; at the end the clipboard file Block.tmp in the home directory is erased and the
// run returns ExitCode.
#include <cstdio>

#include "core/fileio.h"
#include "setup/setup_items.h"
#include "setup/startup.h"
#include "setup/startup_config.h"

int main(int argc, char** argv) {
  velmora::InitStartup(argc, argv);
  velmora::RegisterSetupStreamTypes();
  velmora::TosserImportHooks hooks;  // no tosser-directory prompt without a terminal
  hooks.Report = velmora::ReportOnStderr;
  bool first_run = false;
  const velmora::StartupStep step =
      velmora::RunConfigStartup(velmora::GlobalSetup(), velmora::StartupSwitches,
                                {velmora::CfgName, velmora::HomeDir}, velmora::CurDir, hooks, first_run);
  if (step.end_run) return step.exit_code;
  std::fputs("Velmora: the full-screen program is not built yet; velmora -? shows the switches.\n",
             stdout);
  const std::string block = velmora::HomeDir + "Block.tmp";
  if (velmora::FileExists(block)) (void)velmora::EraseFile(block);
  return velmora::ExitCode;
}
