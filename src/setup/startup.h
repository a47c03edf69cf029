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
  std::string share_dir;  // the installed resource files, ending with '/' (empty: none)
  bool per_user_home = false;   // home_dir is the per-user one, made on first start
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
  std::optional<std::string> config_home = std::nullopt;   // $XDG_CONFIG_HOME
  std::string user_home = {};            // $HOME, else the password database's
};

// The resource files of an installed program, relative to the program's directory: the
// data directory the build was configured with (bin/../share/velmora).
std::string_view ShareDirFromProgram();

// The home directory: $VELMORA when set and not empty; else the program's directory
// when it holds the language file and may be written (a build tree, a portable copy);
// else the per-user one, $XDG_CONFIG_HOME/velmora/ (an absolute $XDG_CONFIG_HOME only),
// by default ~/.config/velmora/. Sets home_dir, share_dir and per_user_home.
void ChooseHomeDirectory(const StartupEnvironment& env, StartupState& st);

// Makes the per-user home (mode 0700, parents as needed) when it is missing; on failure
// prints the reason on standard error and returns false.
bool MakeHomeDirectory(const std::string& home_dir);

// The environment of this process: getcwd, /proc/self/exe, $VELMORA, $XDG_CONFIG_HOME,
// the user's home directory.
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

// Sets the globals above and ShareDir from the process (ExitCode := 0), answers -?, then
// makes the per-user home when it is the one chosen (a failure ends the run with 1).
void InitStartup(int argc, const char* const* argv);

}  // namespace velmora
