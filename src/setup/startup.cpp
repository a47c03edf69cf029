// Start-up paths and the command-line switches.
#include "setup/startup.h"

#include <cstdio>
#include <cstdlib>

#include "core/fileio.h"
#include "core/strutil.h"
#include "platform/paths.h"
#include "tv/base/cp866.h"

namespace velmora {
namespace {

// The upper-cased argument with its switch character made '-', or nothing when the
// argument is no switch.
std::optional<std::string> SwitchText(std::string_view arg) {
  if (!IsSwitch(arg)) return std::nullopt;
  std::string s = UpStr(arg);
  s[0] = '-';
  return s;
}

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

void FixPaths(const StartupEnvironment& env, StartupState& st) {
  st.cur_dir = env.current_dir;
  while (st.cur_dir.size() > 1 && st.cur_dir.back() == '/') st.cur_dir.pop_back();
  st.home_dir = env.program_dir;
  if (env.velmora && !env.velmora->empty()) st.home_dir = NativePath(*env.velmora);
  st.home_dir = WithSlash(st.home_dir);
  const std::string temp = ResolveExistingPath(st.home_dir + "temp");
  const std::optional<PathInfo> info = StatPath(temp);
  st.temp_dir = info && info->is_directory ? temp + "/" : st.home_dir;
  st.cfg_name = st.home_dir + "velmora.cfg";
}

// -I: the rest of the argument, else the next argument, else "export" here, whichever
// first names an existing file.
ConfigSwitch ImportSwitch(const std::vector<std::string>& args, std::size_t i,
                          const std::string& cur_dir) {
  ConfigSwitch s;
  s.kind = ConfigSwitch::Kind::kImport;
  s.exit_after = args[i].size() > 1 && args[i][1] == 'i';
  const std::string rest = args[i].substr(2);
  const std::string here = WithSlash(cur_dir) + "export";
  const bool next_named = i + 1 < args.size() && !IsSwitch(args[i + 1]);
  s.named = !rest.empty() ? rest : next_named ? args[i + 1] : here;
  if (!rest.empty() && FileExists(rest)) {
    s.file = rest;
  } else if (i + 1 < args.size() && FileExists(args[i + 1])) {
    s.file = args[i + 1];
  } else if (FileExists(here)) {
    s.file = ResolveExistingPath(here);
  }
  return s;
}

// One switch of the ones acted on after start-up.
void ReadOption(const std::vector<std::string>& args, std::size_t i, const std::string& sw,
                StartupState& st) {
  StartupOptions& o = st.options;
  if (sw == "-DELETEAREAS") {
    o.config_switches.push_back(ConfigSwitch{ConfigSwitch::Kind::kDeleteAreas, {}, false});
  } else if (StartsWith(sw, "-I")) {
    o.config_switches.push_back(ImportSwitch(args, i, st.cur_dir));
  } else if (StartsWith(sw, "-FE")) {
    o.fastecho_path = args[i].substr(3);
  } else if (StartsWith(sw, "-NOFE")) {
    o.no_tosser_import = true;
  } else if (sw == "-E") {
    o.export_config = true;
  } else if (sw == "-NOMOUSE") {
    o.no_mouse = true;
  }
}

void ReadSwitches(const std::vector<std::string>& args, StartupState& st) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string upper = UpStr(arg);
    if (upper == "NOSCAN" || (upper.size() == 7 && upper.compare(1, 6, "NOSCAN") == 0 &&
                              (arg[0] != '/' || IsSwitch(arg)))) {
      st.options.no_scan = true;
    }
    const std::optional<std::string> sw = SwitchText(arg);
    if (!sw) continue;
    if (StartsWith(*sw, "-C")) {
      st.cfg_name = NativePath(arg.substr(2));
    } else if (StartsWith(*sw, "-U")) {
      st.user_number = static_cast<std::uint8_t>(StrToInt(arg.substr(2)) & 0xFF);
    } else if (StartsWith(*sw, "-?")) {
      st.show_usage = true;
    } else {
      ReadOption(args, i, *sw, st);
    }
  }
}

}  // namespace

bool IsSwitch(std::string_view arg) {
  if (arg.empty()) return false;
  if (arg[0] == '-') return true;
  return arg[0] == '/' && !PathExists(arg);
}

StartupEnvironment ProcessEnvironment() {
  StartupEnvironment env;
  env.current_dir = CurrentDirectory();
  env.program_dir = ExecutableDirectory();
  if (const char* v = std::getenv("VELMORA")) env.velmora = std::string(v);
  return env;
}

StartupState ComputeStartup(const std::vector<std::string>& args, const StartupEnvironment& env) {
  StartupState st;
  FixPaths(env, st);
  ReadSwitches(args, st);
  return st;
}

std::string UsageText() {
  return " " + std::string(kVersionText) + "\n" +
         " Usage: Velmora [-uN] [-e] [-i [file]]\n"
         "        N - number of user in common MsgBase\n"
         "        e - For export Config to file\n"
         "        i - For import Config from file\n";
}

void ShowUsage() {
  const std::string text = UsageText();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  std::exit(0);
}

void InitStartup(int argc, const char* const* argv) {
  ExitCode = 0;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  StartupState st = ComputeStartup(args, ProcessEnvironment());
  CurDir = std::move(st.cur_dir);
  HomeDir = std::move(st.home_dir);
  TempDir = std::move(st.temp_dir);
  CfgName = std::move(st.cfg_name);
  UserNumber = st.user_number;
  StartupSwitches = std::move(st.options);
  if (st.show_usage) ShowUsage();
}

}  // namespace velmora
