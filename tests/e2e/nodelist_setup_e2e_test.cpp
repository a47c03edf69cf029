// The nodelist setup dialog in a real 80x25 terminal on a scratch copy of the demo
// home: its two labels show their whole words above the path line and the list, the
// path and a mask typed there are kept in velmora.cfg, and the next start compiles the
// index from the nodelist found there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::TmuxPane;

// The dialog's left frame, the label's place and its text.
const std::string kPathLabel = "\u2551  Path ";
const std::string kFilesLabel = "\u2551  Files ";

bool WaitForFile(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + TmuxPane::kWaitLimit;
  while (!fs::exists(path) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return fs::exists(path);
}

TEST(NodelistSetupE2E, TheLabelsShowWholeAndTheChoiceCompilesTheIndexAtTheNextStart) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home/";
  ASSERT_FALSE(testing::MakeDemoHome(home).empty());
  const std::string dir = home + "nodelist/";
  fs::create_directories(dir);
  fs::copy_file(std::string(VELMORA_SHARED_DIR) + "/fixtures/nodelist/NODELIST.122", dir + "NODELIST.122");
  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();

  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  pane.Literal("s");
  ASSERT_TRUE(pane.WaitFor("Nodelists")) << pane.Capture();
  pane.Literal("n");
  ASSERT_TRUE(pane.WaitFor(kPathLabel)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(kFilesLabel)) << pane.Capture();
  pane.Keys("C-y");  // the path line has the focus
  pane.Literal(dir);
  pane.Keys("M-a");
  ASSERT_TRUE(pane.WaitFor("New entry")) << pane.Capture();
  pane.Literal("NODELIST.*");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("New entry")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("NODELIST.*")) << pane.Capture();
  pane.Keys("M-k");
  ASSERT_TRUE(pane.WaitGone(kPathLabel)) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();

  RegisterSetupStreamTypes();
  SetupData saved;
  (void)LoadSetup(saved, SetupPaths{home + "velmora.cfg", home});
  EXPECT_EQ(saved.Record.NodePath, dir);
  ASSERT_EQ(saved.Lists.NodeLists->Count(), 1);
  EXPECT_EQ(StringAt(*saved.Lists.NodeLists, 0), "NODELIST.*");

  pane.Literal("clear");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("RUN-ENDED"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  EXPECT_TRUE(WaitForFile(dir + "velmora.ncn"));
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
