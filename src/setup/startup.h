// The first step of a run: where the program lives (current, home and temp directory,
// setup file), the user number, and the command-line switches, read before the
// application object exists. The usage switch is answered here, before the terminal is
// touched.
//
//   InitStartup(argc, argv);            // ends the process with 0 on -?
//   LoadSetup(CfgName); ... StartupSwitches.no_scan ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_dirs.h"

namespace velmora {

// The version text: the program's name and version wherever it is written.
inline constexpr std::string_view kVersionText = "Velmora 1.52/D32";

// -DELETEAREAS and -I, which the application acts on in one pass in argument order.
struct ConfigSwitch {
  enum class Kind : std::uint8_t { kDeleteAreas, kImport };
  Kind kind = Kind::kImport;
  // kImport: the text configuration to import (the rest of the argument, else the next
  // argument, else "export" in the current directory, whichever first names an
  // existing file); empty when none does.
  std::string file;
  bool exit_after = false;   // the switch letter was a lower-case 'i'
  // kImport: the file the switch asked for first (the rest of the argument, else the next
  // argument when it is no switch, else "export" here), to name when none exists.
  std::string named = {};
};

// The switches acted on after start-up.
struct StartupOptions {
  std::vector<ConfigSwitch> config_switches;   // in argument order
  std::optional<std::string> fastecho_path;    // -FE<path> as given; the last one counts
  bool no_tosser_import = false;               // -NOFE...
  bool export_config = false;                  // -E
  bool no_mouse = false;                       // -NOMOUSE
  bool no_scan = false;                        // NOSCAN, -NOSCAN
};

// Where the run lives and what it was asked, as InitStartup fixes it.
struct StartupState {
  std::string cur_dir;    // the current directory at start, no trailing '/' except "/"
  std::string home_dir;   // always ends with '/'
  std::string temp_dir;   // home_dir + "temp/" when that directory exists, else home_dir
  std::string cfg_name;   // the setup file
  std::uint8_t user_number = 0;
  bool show_usage = false;
  StartupOptions options;
};

// What start-up reads from the process.
struct StartupEnvironment {
  std::string current_dir;               // the working directory
  std::string program_dir;               // the directory of the program file
  std::optional<std::string> velmora;    // $VELMORA
};

// The environment of this process: getcwd, /proc/self/exe, $VELMORA.
StartupEnvironment ProcessEnvironment();

// True when the argument is a switch: it begins with '-', or with '/' and names no
// existing file or directory (so absolute paths are never read as switches).
bool IsSwitch(std::string_view arg);

// Start-up worked out from the arguments (without the program name) and environment.
StartupState ComputeStartup(const std::vector<std::string>& args, const StartupEnvironment& env);

// The usage text, lines ending with LF.
std::string UsageText();
// Writes the usage text to standard output and ends the process with exit code 0.
[[noreturn]] void ShowUsage();

// The globals of the run, set by InitStartup (CurDir and HomeDir: core/run_dirs.h).
inline std::string TempDir;
inline std::string CfgName;
inline std::uint8_t UserNumber = 0;
inline StartupOptions StartupSwitches;
// The process exit code: bit 0, 1, 2 for local, netmail, echomail written.
inline std::uint8_t ExitCode = 0;

// Sets the globals above from the process (ExitCode := 0) and answers -?.
void InitStartup(int argc, const char* const* argv);

}  // namespace velmora
