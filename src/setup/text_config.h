// The text form of the setup: -E writes it to "Export" in the current directory after the
// tosser import (so the own addresses are complete); -I reads such a file back, adds it to
// the setup and saves the setup file. Lines end with LF; the import takes LF, CR LF and
// CR. The import never ends the process: it answers a code the caller turns into one.
//
//   ConfigOutcome r = ImportTextSetup(GlobalSetup(), {CfgName, HomeDir}, file, report);
//   if (r.code != kConfigDone) report(r.message);
//
// An import is all or nothing: it reads the whole file into a copy of the setup, saves
// the copy and only then takes it over. A missing or unreadable file, or one that is not
// a text configuration, changes nothing (kConfigInputUnusable); a failed save keeps the
// old setup file whole (kConfigWriteFailed). Lines it ignores are reported with their
// line numbers and the import goes on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_file.h"
#include "setup/setup_io.h"

namespace velmora {

// The file -E writes in the current directory, and the one -I reads there by default
// (found whatever its case).
inline constexpr std::string_view kExportFileName = "Export";
inline constexpr std::string_view kImportFileName = "export";

// Outcomes of the export and the import, also the exit codes of -E and a lower-case -i.
inline constexpr int kConfigDone = 0;
inline constexpr int kConfigInputUnusable = 1;  // input missing, unreadable or not ours
inline constexpr int kConfigWriteFailed = 2;    // a file could not be written

struct ConfigOutcome {
  int code = kConfigDone;
  std::string message;  // for a failure: one line naming the file and the reason
};

// The text of the setup, lines ending with LF.
std::string ExportTextSetupText(const SetupData& setup);
// Writes it to `dir` + "/Export" (replaced atomically, mode 0600: it holds the areafix
// passwords).
ConfigOutcome ExportTextSetup(const SetupData& setup, const std::string& dir);

// Reads a text configuration into `setup` (meant to be a copy). False, with the reason in
// `error`, when the text is not a text configuration (NUL bytes, no known key); lines
// that are ignored are added to `ignored` as "line N: ...".
[[nodiscard]] bool ImportTextSetupText(std::string_view text, SetupData& setup,
                                       std::vector<std::string>& ignored, std::string& error);
// Imports the file into the setup and saves it at paths.CfgName; the ignored lines are
// reported, each as "file:N: ...".
ConfigOutcome ImportTextSetup(SetupData& setup, const SetupPaths& paths,
                              const std::string& fileName, const ReportLine& report);

}  // namespace velmora
