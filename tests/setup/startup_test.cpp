// Start-up: the home, temp and current directories, the setup file name, the user
// number and the switches, from arguments and an environment the test makes up.
#include "setup/startup.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::PutFile;
using testing::TempDir;

// Feeds argument lists and invented environments to ComputeStartup and checks the directories,
// setup file name, user number and options that come out. Env makes such an environment from a
// current directory, a program directory and an optional $VELMORA; the home rule test adds the two
// per-user bases itself. Most tests are tables, run case by case, with the first argument or a
// path printed on failure. Where the outcome depends on what exists on disk, a temporary directory
// is filled first, and the order of those steps matters. MakeHomeDirectory and UsageText are
// called directly.
StartupEnvironment Env(std::string cur, std::string program,
                       std::optional<std::string> velmora = std::nullopt) {
  return StartupEnvironment{std::move(cur), std::move(program), std::move(velmora)};
}

// The home directory comes out with a closing slash and the current one without, except that the
// root stays "/", so the setup file name is the home plus "velmora.cfg". Backslashes are turned:
// \mail\point gives /mail/point/. An empty $VELMORA counts as not set, which is why the third row
// falls back to the program's directory.
TEST(StartupPathsTest, HomeCurrentAndSetupFile) {
  struct Case {
    StartupEnvironment env;
    std::string cur_dir, home_dir, cfg_name;
  } cases[] = {
      {Env("/fido", "/opt/velmora/"), "/fido", "/opt/velmora/", "/opt/velmora/velmora.cfg"},
      {Env("/", "/opt/velmora/", "/mail"), "/", "/mail/", "/mail/velmora.cfg"},
      {Env("/fido/", "/opt/velmora/", ""), "/fido", "/opt/velmora/", "/opt/velmora/velmora.cfg"},
      {Env("/x", "/opt/velmora/", "\\mail\\point"), "/x", "/mail/point/",
       "/mail/point/velmora.cfg"},
      {Env("/x", "/opt/velmora/", "/mail/"), "/x", "/mail/", "/mail/velmora.cfg"},
      {Env("/x", ""), "/x", "/", "/velmora.cfg"},   // no program directory known
  };
  for (const Case& c : cases) {
    const StartupState st = ComputeStartup({}, c.env);
    EXPECT_EQ(st.cur_dir, c.cur_dir);
    EXPECT_EQ(st.home_dir, c.home_dir);
    EXPECT_EQ(st.cfg_name, c.cfg_name);
    EXPECT_EQ(st.user_number, 0);
    EXPECT_FALSE(st.show_usage);
  }
}

// The home directory rule: $VELMORA; else the program's directory when it holds the
// language file and may be written; else $XDG_CONFIG_HOME/velmora/ or ~/.config/velmora/.
TEST(StartupPathsTest, HomeDirectoryRule) {
  // The two directories differ only in the language file: build holds it and can serve as home,
  // bare does not.
  TempDir build, bare;
  PutFile(build / "velmora.lng", "");
  const std::string b = build.path() + "/", n = bare.path() + "/";
  auto env = [](std::string program, std::optional<std::string> velmora,
                std::optional<std::string> xdg, std::string home) {
    // Env fills only three fields, so both per-user bases are set afterwards.
    StartupEnvironment e = Env("/", std::move(program), std::move(velmora));
    e.config_home = std::move(xdg);
    e.user_home = std::move(home);
    return e;
  };
  // A base is used with or without its closing slash. An empty or relative $XDG_CONFIG_HOME is
  // passed over, so "rel/cfg" with the user home /home/u gives /home/u/.config/velmora/. The
  // per_user flag is true just for homes found through these two bases; $VELMORA and the program's
  // directory leave it false.
  struct Case {
    StartupEnvironment env;
    std::string home_dir;
    bool per_user;
  } cases[] = {
      {env(b, std::nullopt, "/x", "/home/u"), b, false},             // a build tree
      {env(b, "/mail", "/x", "/home/u"), "/mail/", false},           // $VELMORA wins
      {env(n, "/mail", "/x", "/home/u"), "/mail/", false},
      {env(n, std::nullopt, "/x/cfg", "/home/u"), "/x/cfg/velmora/", true},
      {env(n, std::nullopt, "/x/cfg/", "/home/u"), "/x/cfg/velmora/", true},
      {env(n, "", std::nullopt, "/home/u"), "/home/u/.config/velmora/", true},
      {env(n, std::nullopt, "", "/home/u/"), "/home/u/.config/velmora/", true},
      {env(n, std::nullopt, "rel/cfg", "/home/u"), "/home/u/.config/velmora/", true},
      {env(n, std::nullopt, std::nullopt, ""), n, false},            // nowhere else to go
  };
  for (const Case& c : cases) {
    const StartupState st = ComputeStartup({}, c.env);
    EXPECT_EQ(st.home_dir, c.home_dir) << c.env.program_dir;
    EXPECT_EQ(st.per_user_home, c.per_user) << c.home_dir;
    EXPECT_EQ(st.cfg_name, c.home_dir + "velmora.cfg");
  }
  // The installed resource files lie beside bin/ in share/velmora/.
  const StartupState st = ComputeStartup({}, env("/opt/vm/bin/", std::nullopt, "/x", "/h"));
  // The share directory is given relative to the program's own, so /opt/vm/bin/ and
  // ../share/velmora join to /opt/vm/share/velmora/ with the ".." resolved.
  EXPECT_EQ(ShareDirFromProgram(), "../share/velmora");   // the default GNU layout
  EXPECT_EQ(st.share_dir, "/opt/vm/share/velmora/");
  // A program directory that may not be written is no home (root may write anywhere).
  if (::geteuid() != 0) {
    std::filesystem::permissions(build.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // An EXPECT and not an ASSERT, so that a failure still reaches the lines that give the write
    // permission back.
    EXPECT_EQ(ComputeStartup({}, env(b, std::nullopt, "/x", "/h")).home_dir, "/x/velmora/");
    // TempDir can delete the language file inside only while the directory is writable again.
    std::filesystem::permissions(build.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
}

// The parents "deep" and "deep/config" do not exist yet and are made on the way; the mode is
// checked on the last directory.
TEST(StartupPathsTest, ThePerUserHomeIsMadeWithMode0700) {
  TempDir base;
  const std::string home = base / "deep/config/velmora/";
  ASSERT_TRUE(MakeHomeDirectory(home));
  // The mask keeps the nine permission bits, so a set-group-ID bit taken over from the parent
  // directory does not matter.
  EXPECT_EQ(std::filesystem::status(home).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // An existing home keeps its mode; a file in its place is refused.
  std::filesystem::permissions(home, std::filesystem::perms::group_read,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(MakeHomeDirectory(home));
  EXPECT_NE(std::filesystem::status(home).permissions() & std::filesystem::perms::group_read,
            std::filesystem::perms::none);
  PutFile(base / "file", "");
  EXPECT_FALSE(MakeHomeDirectory(base / "file/velmora/"));
}

TEST(StartupPathsTest, TempDirectoryWhenItExists) {
  TempDir home;
  const std::string h = home.path() + "/";
  // Without a temp directory the home itself is used. Here that is the program's directory, as Env
  // names no per-user base.
  EXPECT_EQ(ComputeStartup({}, Env("/", h)).temp_dir, h);
  PutFile(home / "temp", "a file, not a directory");
  EXPECT_EQ(ComputeStartup({}, Env("/", h)).temp_dir, h);
  // The plain file goes first, so that "Temp" is the one entry left that matches the name in
  // whatever case.
  std::filesystem::remove(home / "temp");
  std::filesystem::create_directory(home / "Temp");
  // The name is found regardless of case and returned as it is spelled on disk.
  EXPECT_EQ(ComputeStartup({}, Env("/", h)).temp_dir, h + "Temp/");
  // The search follows the home, here $VELMORA, and not the program's directory.
  EXPECT_EQ(ComputeStartup({}, Env("/", "/elsewhere/", home.path())).temp_dir, h + "Temp/");
}

TEST(StartupSwitchTest, SetupFileUserNumberAndUsage) {
  // The last of repeated switches wins. The user number keeps its low eight bits: 300 becomes 300
  // - 256 = 44 and -1 becomes 255. A leading $ means hexadecimal, so $10 is 16, and text that is
  // no number gives 0. That is how the missing /usr-velmora-missing, read as /u with the rest as
  // its value, resets the 5 to 0, while the existing /usr leaves it alone.
  struct Case {
    std::vector<std::string> args;
    std::string cfg_name;
    int user;
    bool usage;
  } cases[] = {
      {{"-cD:\\X.CFG"}, "D:/X.CFG", 0, false},
      {{"/CD:\\X.CFG"}, "D:/X.CFG", 0, false},
      {{"-C/a.cfg", "-c/b.cfg"}, "/b.cfg", 0, false},
      {{"-U5"}, "/h/velmora.cfg", 5, false},
      {{"-u300"}, "/h/velmora.cfg", 44, false},
      {{"-U5", "-U7"}, "/h/velmora.cfg", 7, false},
      {{"-Uabc"}, "/h/velmora.cfg", 0, false},
      {{"-U"}, "/h/velmora.cfg", 0, false},
      {{"-U$10"}, "/h/velmora.cfg", 16, false},
      {{"-U-1"}, "/h/velmora.cfg", 255, false},
      {{"-U5", "-C/x.cfg", "-?"}, "/x.cfg", 5, true},
      {{"/?"}, "/h/velmora.cfg", 0, true},
      {{"-?x", "-U3"}, "/h/velmora.cfg", 3, true},
      {{"-U5", "/usr"}, "/h/velmora.cfg", 5, false},   // an existing directory, no switch
      {{"-U5", "/usr-velmora-missing"}, "/h/velmora.cfg", 0, false},
      {{"U5", "C/x", "?"}, "/h/velmora.cfg", 0, false},   // no switch character
  };
  for (const Case& c : cases) {
    const StartupState st = ComputeStartup(c.args, Env("/", "/h/"));
    EXPECT_EQ(st.cfg_name, c.cfg_name) << c.args[0];
    EXPECT_EQ(st.user_number, c.user) << c.args[0];
    EXPECT_EQ(st.show_usage, c.usage) << c.args[0];
  }
}

TEST(StartupSwitchTest, OptionsForTheApplication) {
  // The switches match differently. NOFE accepts trailing text, -E and -NOMOUSE must match whole,
  // and NOSCAN has to end the argument but needs no switch character, so xNoScan counts and
  // NOSCANX does not.
  struct Case {
    std::vector<std::string> args;
    bool no_fe, export_config, no_mouse, no_scan;
    // The path stays as typed, backslashes included; ApplyTosserSwitches normalises it later. No
    // value means that the switch was not given.
    std::optional<std::string> fe;
  } cases[] = {
      {{"-NOFE"}, true, false, false, false, std::nullopt},
      {{"/nofexyz"}, true, false, false, false, std::nullopt},
      {{"-FEC:\\FIDO"}, false, false, false, false, "C:\\FIDO"},
      {{"-fe/etc/ftn", "-FE/srv/fido"}, false, false, false, false, "/srv/fido"},
      {{"-e"}, false, true, false, false, std::nullopt},
      {{"-EX"}, false, false, false, false, std::nullopt},
      {{"-nomouse"}, false, false, true, false, std::nullopt},
      {{"-NOMOUSEX"}, false, false, false, false, std::nullopt},
      {{"NOSCAN"}, false, false, false, true, std::nullopt},
      {{"-noscan"}, false, false, false, true, std::nullopt},
      {{"xNoScan"}, false, false, false, true, std::nullopt},
      {{"NOSCANX"}, false, false, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const StartupOptions o = ComputeStartup(c.args, Env("/", "/h/")).options;
    EXPECT_EQ(o.no_tosser_import, c.no_fe) << c.args[0];
    EXPECT_EQ(o.export_config, c.export_config) << c.args[0];
    EXPECT_EQ(o.no_mouse, c.no_mouse) << c.args[0];
    EXPECT_EQ(o.no_scan, c.no_scan) << c.args[0];
    EXPECT_EQ(o.fastecho_path, c.fe) << c.args[0];
  }
}

TEST(StartupSwitchTest, DeleteAreasAndImportInArgumentOrder) {
  TempDir here;
  // The file must exist, as an import entry carries a file name only when the file is found.
  PutFile(here / "my.cfg", "");
  const std::string cfg = here / "my.cfg";
  using Kind = ConfigSwitch::Kind;
  struct Case {
    std::vector<std::string> args;
    std::vector<ConfigSwitch> expected;
  } cases[] = {
      {{"-deleteareas"}, {{Kind::kDeleteAreas, "", false}}},
      {{"-DELETEAREASX"}, {}},
      {{"-I" + cfg}, {{Kind::kImport, cfg, false}}},
      {{"-I", cfg}, {{Kind::kImport, cfg, false}}},       // the absolute name is no switch
      {{"-i", cfg, "-DELETEAREAS"}, {{Kind::kImport, cfg, true}, {Kind::kDeleteAreas, "", false}}},
      {{"-I"}, {{Kind::kImport, "", false}}},             // no "export" here: nothing
      {{"-Imissing.cfg", "-U1"}, {{Kind::kImport, "", false}}},
      {{"/i"}, {{Kind::kImport, "", true}}},
  };
  for (const Case& c : cases) {
    const StartupOptions o = ComputeStartup(c.args, Env(here.path(), "/h/")).options;
    // The loop below indexes by the expected size, so a different count has to stop the test here.
    ASSERT_EQ(o.config_switches.size(), c.expected.size()) << c.args[0];
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(o.config_switches[i].kind, c.expected[i].kind) << c.args[0];
      EXPECT_EQ(o.config_switches[i].file, c.expected[i].file) << c.args[0];
      EXPECT_EQ(o.config_switches[i].exit_after, c.expected[i].exit_after) << c.args[0];
    }
  }
  // -I as the last argument takes "export" in the current directory, whatever its case.
  PutFile(here / "Export", "");
  // Made only after the table has run, because its rows with a bare -I expect to find no such
  // file.
  const StartupOptions o = ComputeStartup({"-I"}, Env(here.path(), "/h/")).options;
  ASSERT_EQ(o.config_switches.size(), 1u);
  EXPECT_EQ(o.config_switches[0].file, here / "Export");
}

TEST(StartupSwitchTest, AnImportKeepsTheNameOfTheFileItAskedFor) {
  TempDir here;
  const std::string dflt = here / "export";
  // A given name is kept as typed, while the default is named with its full path. In the third
  // case -E is a switch of its own and is not taken as the file name, so the import falls back to
  // the default.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-Ia.txt"}, "a.txt"}, {{"-i", "b.txt"}, "b.txt"}, {{"-i", "-E"}, dflt}, {{"-I"}, dflt}};
  for (const auto& [args, named] : cases) {
    const StartupOptions o = ComputeStartup(args, Env(here.path(), "/h/")).options;
    ASSERT_EQ(o.config_switches.size(), 1u) << args[0];
    EXPECT_EQ(o.config_switches[0].file, "") << args[0];  // none of them exists
    EXPECT_EQ(o.config_switches[0].named, named) << args[0];
  }
}

TEST(StartupUsageTest, TextWithLfLineEnds) {
  // The whole text is compared, so the version and each leading blank count.
  EXPECT_EQ(UsageText(),
            " Velmora 1.52/D32\n"
            " Usage: Velmora [-uN] [-e] [-i [file]]\n"
            "        N - number of user in common MsgBase\n"
            "        e - For export Config to file\n"
            "        i - For import Config from file\n");
}

}  // namespace
}  // namespace velmora
