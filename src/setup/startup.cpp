// Start-up paths and the command-line switches.
#include "setup/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/fileio.h"
#include "core/strutil.h"
#include "platform/paths.h"
#include "tv/base/cp866.h"

namespace velmora {
namespace {

// The upper-cased argument with its switch character made '-', or nothing when the
// argument is no switch.
std::optional<std::string> SwitchText(std::string_view arg) {
  // IsSwitch is false for an empty argument, so the s[0] written below always exists.
  if (!IsSwitch(arg)) return std::nullopt;
  std::string s = UpStr(arg);
  s[0] = '-';
  return s;
}

// compare clips the range to the length of s, so a text shorter than the prefix compares unequal
// instead of reading past its end. The match is exact in case; ReadSwitches and ReadOption pass
// upper-cased text.
bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// An empty dir becomes "/", the root, so a caller for which empty means "unknown" has to test for
// that first, as PerUserHome does.
std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// The per-user home, or empty when neither $XDG_CONFIG_HOME nor the user's home is known.
std::string PerUserHome(const StartupEnvironment& env) {
  std::string base;
  // A relative $XDG_CONFIG_HOME is passed over like an unset one, and the user's home is tried
  // next: /home/ann gives /home/ann/.config/velmora/.
  if (env.config_home && !env.config_home->empty() && (*env.config_home)[0] == '/') {
    base = *env.config_home;
  } else if (!env.user_home.empty()) {
    base = WithSlash(env.user_home) + ".config";
  } else {
    return std::string();
  }
  return WithSlash(base) + "velmora/";
}

// Sets the paths that hold before any switch is read. The temp directory and setup file are built
// from home_dir, so ChooseHomeDirectory must come before them; ReadSwitches may then replace
// cfg_name.
void FixPaths(const StartupEnvironment& env, StartupState& st) {
  st.cur_dir = env.current_dir;
  while (st.cur_dir.size() > 1 && st.cur_dir.back() == '/') st.cur_dir.pop_back();
  ChooseHomeDirectory(env, st);
  const std::string temp = ResolveExistingPath(st.home_dir + "temp");
  const std::optional<PathInfo> info = StatPath(temp);
  // A plain file named temp does not count. home_dir already ends with '/', so both choices give a
  // directory a file name can be appended to.
  st.temp_dir = info && info->is_directory ? temp + "/" : st.home_dir;
  st.cfg_name = st.home_dir + "velmora.cfg";
}

// -I: the rest of the argument, else the next argument, else "export" here, whichever
// first names an existing file.
ConfigSwitch ImportSwitch(const std::vector<std::string>& args, std::size_t i,
                          const std::string& cur_dir) {
  ConfigSwitch s;
  s.kind = ConfigSwitch::Kind::kImport;
  // Read from the raw argument, because the upper-cased copy no longer tells -i from -I.
  s.exit_after = args[i].size() > 1 && args[i][1] == 'i';
  const std::string rest = args[i].substr(2);
  const std::string here = WithSlash(cur_dir) + "export";
  const bool next_named = i + 1 < args.size() && !IsSwitch(args[i + 1]);
  // The name asked for and the file found are worked out separately. With -Ifoo where foo is
  // missing but "export" is here, named stays foo while file becomes the export path, and
  // RunImportSwitch can report the difference.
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
  // sw is the upper-cased switch and serves for matching only; values are cut from args[i], which
  // keeps the case of paths. -DELETEAREAS, -E and -NOMOUSE must match whole, the others by prefix,
  // and an unknown switch is ignored.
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

// Goes through the arguments once, left to right, so the last -C or -U wins. The index does not
// skip a file name taken by -I: that argument gets its own turn and is dropped if it is no switch.
void ReadSwitches(const std::vector<std::string>& args, StartupState& st) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string upper = UpStr(arg);
    // NOSCAN counts bare or after one leading character. With a leading '/' it must also pass
    // IsSwitch, so an existing path /noscan is not taken for it.
    if (upper == "NOSCAN" || (upper.size() == 7 && upper.compare(1, 6, "NOSCAN") == 0 &&
                              (arg[0] != '/' || IsSwitch(arg)))) {
      st.options.no_scan = true;
    }
    const std::optional<std::string> sw = SwitchText(arg);
    if (!sw) continue;
    if (StartsWith(*sw, "-C")) {
      st.cfg_name = NativePath(arg.substr(2));
    } else if (StartsWith(*sw, "-U")) {
      // Only the low eight bits are kept, so -U300 gives user 44.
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
  // The disk is asked only for arguments that begin with '/', so the same text can be a switch on
  // one machine and a path on another.
  return arg[0] == '/' && !PathExists(arg);
}

std::string_view ShareDirFromProgram() { return VELMORA_SHARE_FROM_BIN; }

void ChooseHomeDirectory(const StartupEnvironment& env, StartupState& st) {
  // Both results are reset first because the early returns below leave them as they stand here.
  // share_dir is settled before home_dir is chosen, so it is the same whichever home wins.
  st.per_user_home = false;
  st.share_dir.clear();
  if (!env.program_dir.empty()) {
    const std::filesystem::path share =
        std::filesystem::path(WithSlash(env.program_dir)) / ShareDirFromProgram();
    // The ".." is folded by text alone: /opt/v/bin/ with ../share/velmora gives
    // /opt/v/share/velmora/. Nothing checks that the directory exists.
    st.share_dir = WithSlash(share.lexically_normal().string());
  }
  if (env.velmora && !env.velmora->empty()) {
    st.home_dir = WithSlash(NativePath(*env.velmora));
    return;
  }
  st.home_dir = WithSlash(env.program_dir);
  if (FileExists(st.home_dir + std::string(kLangFileName)) && MayWrite(st.home_dir)) return;
  const std::string own = PerUserHome(env);
  // With no per-user place known, the program's directory stays the home even though it failed the
  // test above, and per_user_home stays false, so InitStartup will not try to create it.
  if (own.empty()) return;
  st.home_dir = own;
  st.per_user_home = true;
}

bool MakeHomeDirectory(const std::string& home_dir) {
  if (StatPath(home_dir)) return true;
  // MakeDirectories returns 0 on success and a negated errno on failure, hence the -e passed to
  // strerror.
  if (const int e = MakeDirectories(home_dir, 0700)) {
    std::fprintf(stderr, "Velmora: cannot make the home directory %s: %s\n", home_dir.c_str(),
                 std::strerror(-e));
    return false;
  }
  return true;
}

StartupEnvironment ProcessEnvironment() {
  StartupEnvironment env;
  env.current_dir = CurrentDirectory();
  env.program_dir = ExecutableDirectory();
  // getenv returns null for an unset variable, which leaves the optional empty. A variable set to
  // nothing arrives as an empty string, and ChooseHomeDirectory treats both alike.
  if (const char* v = std::getenv("VELMORA")) env.velmora = std::string(v);
  if (const char* v = std::getenv("XDG_CONFIG_HOME")) env.config_home = std::string(v);
  env.user_home = UserHomeDirectory();
  return env;
}

StartupState ComputeStartup(const std::vector<std::string>& args, const StartupEnvironment& env) {
  StartupState st;
  // FixPaths has to run first: -C overrides the cfg_name it sets, and -I looks for "export" in its
  // cur_dir.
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
  ShareDir = std::move(st.share_dir);
  TempDir = std::move(st.temp_dir);
  CfgName = std::move(st.cfg_name);
  UserNumber = st.user_number;
  StartupSwitches = std::move(st.options);
  // Usage is answered before the home is made, so -? creates no directory. The next line must use
  // HomeDir, since st.home_dir has been moved from.
  if (st.show_usage) ShowUsage();
  if (st.per_user_home && !MakeHomeDirectory(HomeDir)) std::exit(1);
}

}  // namespace velmora
