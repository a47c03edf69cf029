// The program as a user or a distribution installs it: `cmake --install` into a scratch
// DESTDIR, the tree made read-only, and the installed program run with HOME pointed at a
// scratch folder and no $VELMORA, so that its home is the per-user one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core_ui/run_program_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Quote;

constexpr char kPrefix[] = "/usr";

// Every file and directory under `root` with its size and modification time.
std::map<std::string, std::string> Listing(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const auto stamp = fs::last_write_time(e.path()).time_since_epoch().count();
    const auto size = e.is_regular_file() ? e.file_size() : 0;
    out[e.path().string()] = std::to_string(size) + " " + std::to_string(stamp);
  }
  return out;
}

// An installed tree in a scratch DESTDIR, made read-only, and a scratch user home.
class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string log = scratch_ / "install.log";
    const std::string cmd = "DESTDIR=" + Quote(dest()) + " cmake --install " +
                            Quote(VELMORA_BUILD_DIR) + " --prefix " + kPrefix + " >" +
                            Quote(log) + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::ReadFile(log);
    fs::create_directory(home());
    fs::create_directory(scratch_ / "work");
    ASSERT_EQ(std::system(("chmod -R a-w " + Quote(dest())).c_str()), 0);
    before_ = Listing(dest());
  }
  void TearDown() override {
    if (!before_.empty()) {
      EXPECT_EQ(Listing(dest()), before_) << "the program wrote under the prefix";
    }
    (void)std::system(("chmod -R u+w " + Quote(dest())).c_str());
  }

  std::string dest() const { return scratch_ / "dest"; }
  std::string prefix() const { return dest() + kPrefix; }
  std::string home() const { return scratch_ / "home"; }
  std::string program() const { return prefix() + "/bin/velmora"; }
  // The shell words that run the installed program as a user would: HOME in the scratch
  // folder, no VELMORA and no XDG_CONFIG_HOME, from a scratch working directory.
  std::string Command(const std::string& args, const std::string& env = "",
                      const std::string& bin = "") const {
    return "cd " + Quote(scratch_ / "work") + " && env -u VELMORA -u XDG_CONFIG_HOME HOME=" +
           Quote(home()) + " ASAN_OPTIONS=detect_leaks=0 " + env + " " +
           Quote(bin.empty() ? program() : bin) + " " + args;
  }

  testing::TempDir scratch_;
  std::map<std::string, std::string> before_;
};

TEST_F(InstalledTree, ProgramResourcesAndManualPageInTheirPlacesAndTheUsageRuns) {
  for (const char* f : {"/bin/velmora", "/share/velmora/velmora.lng",
                        "/share/velmora/velmora.dlg", "/share/man/man1/velmora.1"})
    EXPECT_TRUE(fs::is_regular_file(prefix() + f)) << f;
  const std::string man = testing::ReadFile(prefix() + "/share/man/man1/velmora.1");
  EXPECT_NE(man.find(".TH VELMORA 1"), std::string::npos);
  for (const char* word : {"VELMORA", "XDG_CONFIG_HOME", "FIDOCONFIG", "velmora.cfg"})
    EXPECT_NE(man.find(word), std::string::npos) << word;
  const testing::ProgramRun run = testing::RunProgram(Command("-?"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out.rfind(" Velmora 1.52/D32\n Usage: Velmora", 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
}

// The first start of the installed program in a real terminal makes the per-user home
// (mode 0700) and, on quit, writes the setup file there; $XDG_CONFIG_HOME moves it.
TEST_F(InstalledTree, AFirstStartMakesThePerUserHomeAndQuitWritesTheSetupThere) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  const std::string xdg = scratch_ / "xdg";
  const std::pair<std::string, std::string> runs[] = {
      {"", home() + "/.config/velmora"}, {"XDG_CONFIG_HOME=" + Quote(xdg), xdg + "/velmora"}};
  for (const auto& [env, own] : runs) {
    testing::TmuxPane pane(80, 25);
    ASSERT_TRUE(pane.WaitFor("P>"));
    pane.Literal(Command("", env) + "; echo RUN\"\"-ENDED");
    pane.Keys("Enter");
    // A first start finds no tosser configuration and asks for its directory.
    ASSERT_TRUE(pane.WaitFor("Enter FastEcho Path")) << pane.Capture();
    pane.Keys("Escape");
    ASSERT_TRUE(pane.WaitGone("Enter FastEcho Path")) << pane.Capture();
    // Then the first run's groups dialog; Esc closes it.
    ASSERT_TRUE(pane.WaitFor("User name")) << pane.Capture();
    pane.Keys("Escape");
    ASSERT_TRUE(pane.WaitGone("User name")) << pane.Capture();
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all) << own;
    pane.Keys("M-x");
    ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
    EXPECT_TRUE(fs::is_regular_file(own + "/velmora.cfg")) << pane.Capture();
    EXPECT_FALSE(fs::exists(scratch_ / "work/velmora.cfg"));
  }
  EXPECT_FALSE(fs::exists(xdg + "/.config"));
}

// Without the installed resource files the fatal line names both places looked in; the
// share directory named is the moved tree's, found from the program's own place.
TEST_F(InstalledTree, WithoutTheShareFolderTheFatalLineNamesBothPlaces) {
  (void)std::system(("chmod -R u+w " + Quote(dest())).c_str());
  const std::string moved = dest() + "/moved";
  fs::rename(prefix(), moved);
  fs::remove_all(moved + "/share/velmora");
  before_ = Listing(dest());
  const testing::ProgramRun run =
      testing::RunProgram(Command("", "", moved + "/bin/velmora"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "FATAL: Could not open resource file velmora.lng (tried " + home() +
                         "/.config/velmora/velmora.lng, " + moved +
                         "/share/velmora/velmora.lng)\n");
}

}  // namespace
}  // namespace velmora
