// The setup steps of start-up: the configuration switches, the tosser switches, -E.
#include "setup/startup_config.h"

#include <cstdio>

#include "platform/paths.h"
#include "setup/text_config.h"

namespace velmora {
namespace {

// An empty ReportLine drops the message, so callers need not test for one.
void Report(const ReportLine& report, const std::string& line) {
  if (report) report(line);
}

// One -I or -i.
StartupStep RunImportSwitch(SetupData& setup, const ConfigSwitch& sw, const SetupPaths& paths,
                            const ReportLine& report) {
  // With no file found, -i ends the run with kConfigInputUnusable. After -I the caller sees
  // end_run false, drops the code and goes on.
  if (sw.file.empty()) {
    Report(report, "cannot import " + sw.named + ": no such file");
    return StartupStep{sw.exit_after, kConfigInputUnusable};
  }
  // The switch may name a file that is missing while "export" here is taken instead: say
  // which file is read.
  if (ResolveExistingPath(sw.named) != sw.file) {
    Report(report, sw.named + ": no such file; importing " + sw.file);
  }
  const ConfigOutcome outcome = ImportTextSetup(setup, paths, sw.file, report);
  if (outcome.code != kConfigDone) Report(report, outcome.message);
  // -i ends here with the import's own code, success or not. A successful -I loads the setup again
  // for the steps that follow; a failed one is only reported and start-up continues.
  if (sw.exit_after) return StartupStep{true, outcome.code};
  if (outcome.code == kConfigDone) (void)LoadSetup(setup, paths);
  return StartupStep{};
}

}  // namespace

void ReportOnStderr(const std::string& line) {
  std::fprintf(stderr, "velmora: %s\n", line.c_str());
  std::fflush(stderr);
}

StartupStep RunConfigSwitches(SetupData& setup, const StartupOptions& options,
                              const SetupPaths& paths, const ReportLine& report) {
  // Argument order matters: -DELETEAREAS empties the area list before a later -I runs, and a
  // switch that ends the run leaves those after it undone.
  for (const ConfigSwitch& sw : options.config_switches) {
    if (sw.kind == ConfigSwitch::Kind::kDeleteAreas) {
      setup.Lists.AreaDefs->FreeAll();
      continue;
    }
    const StartupStep step = RunImportSwitch(setup, sw, paths, report);
    if (step.end_run) return step;
  }
  return StartupStep{};
}

void ApplyTosserSwitches(SetupData& setup, const StartupOptions& options) {
  if (options.fastecho_path) setup.FastEchoPath = *options.fastecho_path;
  // Runs without -FE too, so a path that came from the loaded setup is passed through
  // TosserDirectory as well.
  setup.FastEchoPath = TosserDirectory(setup.FastEchoPath);
}

StartupStep RunExportSwitch(const SetupData& setup, const StartupOptions& options,
                            const std::string& curDir, const ReportLine& report) {
  if (!options.export_config) return StartupStep{};
  const ConfigOutcome outcome = ExportTextSetup(setup, curDir);
  if (outcome.code != kConfigDone) Report(report, outcome.message);
  // -E ends the run even when the export fails; the code tells the two apart.
  return StartupStep{true, outcome.code};
}

// Loads the setup, then applies switches, tosser import and export in that order, so -E writes out
// what the earlier steps produced. When a configuration switch ends the run, the later steps are
// skipped and firstRun keeps the caller's value.
StartupStep RunConfigStartup(SetupData& setup, const StartupOptions& options, const SetupPaths& paths,
                             const std::string& curDir, const TosserImportHooks& hooks, bool& firstRun) {
  (void)LoadSetup(setup, paths);
  const StartupStep step = RunConfigSwitches(setup, options, paths, hooks.Report);
  if (step.end_run) return step;
  ApplyTosserSwitches(setup, options);
  firstRun = ImportTosserAreas(setup, options.no_tosser_import, hooks);
  return RunExportSwitch(setup, options, curDir, hooks.Report);
}

}  // namespace velmora
