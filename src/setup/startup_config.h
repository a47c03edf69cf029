// The start-up steps that work on the setup before any area is shown, one function per
// step so that the application calls each at its place in its start-up order (the steps
// it runs between them touch the screen):
//   LoadSetup                  the setup file (setup_file.h)
//   RunConfigSwitches          -DELETEAREAS and -I/-i, in argument order
//   ApplyTosserSwitches        -FE<dir> and -NOFE
//   ImportTosserAreas          the area list from the tosser (tosser_import.h)
//   RunExportSwitch            -E
// RunConfigStartup runs all of them in that order, for a run started in a shell before
// any terminal is touched. A step that ends the run says so with the exit code; failures
// are reported as one line each (ReportOnStderr: "velmora: " and the line).
//
//   StartupStep step = RunConfigStartup(GlobalSetup(), StartupSwitches, {CfgName, HomeDir},
//                                       CurDir, hooks, first_run);
//   if (step.end_run) return step.exit_code;
#pragma once

#include <string>

#include "setup/setup_file.h"
#include "setup/setup_io.h"
#include "setup/startup.h"
#include "setup/tosser_import.h"

namespace velmora {

// What a step asks of the run: go on, or end with this exit code (-E, a lower-case -i,
// or a failure of either: 1 input missing or unusable, 2 a file could not be written).
struct StartupStep {
  bool end_run = false;
  int exit_code = 0;
};

// Writes "velmora: " and the line to standard error.
void ReportOnStderr(const std::string& line);

// -DELETEAREAS empties AreaDefs; -I imports the text configuration, saves it and reads the
// setup file again; a lower-case -i ends the run after the import (0 when it worked). A
// failed -I is reported and the run goes on with the setup unchanged.
StartupStep RunConfigSwitches(SetupData& setup, const StartupOptions& options,
                              const SetupPaths& paths, const ReportLine& report);

// -FE<dir> sets FastEchoPath (stored for later runs); it ends with the separator unless
// it is empty.
void ApplyTosserSwitches(SetupData& setup, const StartupOptions& options);

// -E writes the text configuration to "Export" in `curDir` and ends the run.
StartupStep RunExportSwitch(const SetupData& setup, const StartupOptions& options,
                            const std::string& curDir, const ReportLine& report);

// All of the above in order, from loading the setup to -E; firstRun gets FirstRun of the
// tosser import.
StartupStep RunConfigStartup(SetupData& setup, const StartupOptions& options, const SetupPaths& paths,
                             const std::string& curDir, const TosserImportHooks& hooks, bool& firstRun);

}  // namespace velmora
