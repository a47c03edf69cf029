// The editor's setup dialogs from the editor window's own menu, in a real terminal on a
// scratch copy of the demo home: with the notepad open, Options offers the editor
// options, the paragraph margins, the editor macros and the word completions, each
// dialog opens over the editor; a right margin typed into the paragraph dialog is in
// velmora.cfg after the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::TmuxPane;

// The editor bar's Options menu, then the item with this letter; waits for its dialog.
void EditorOption(const TmuxPane& pane, const std::string& item, const std::string& title) {
  pane.Keys("F10");
  pane.Literal("t");
  ASSERT_TRUE(pane.WaitFor("Word completion")) << pane.Capture();
  pane.Literal(item);
  ASSERT_TRUE(pane.WaitFor(title)) << pane.Capture();
}

TEST(EditorSetupE2E, TheEditorsMenuOpensItsSetupDialogsAndTheMarginIsKept) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home/";
  ASSERT_FALSE(testing::MakeDemoHome(home).empty());
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  // The notepad from the program menu: an editor window with the editor's bar.
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Notepad")) << pane.Capture();
  pane.Literal("n");
  ASSERT_TRUE(pane.WaitFor("Scriblet")) << pane.Capture();

  const std::pair<const char*, const char*> dialogs[] = {
      {"e", "Auto indent"}, {"m", "Editor macros"}, {"c", "Words and completions"}};
  for (const auto& [item, shows] : dialogs) {
    EditorOption(pane, item, shows);
    pane.Keys("Escape");
    ASSERT_TRUE(pane.WaitGone(shows)) << pane.Capture();
  }
  EditorOption(pane, "p", "Right margin");
  pane.Keys("Tab");  // from the left margin to the right one, its text selected
  pane.Literal("70");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Right margin")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("Scriblet")) << pane.Capture();  // the editor stays open

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Scriblet")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  RegisterSetupStreamTypes();
  SetupData setup;
  ASSERT_EQ(LoadSetup(setup, SetupPaths{home + "velmora.cfg", home}), SetupLoadResult::kLoaded);
  EXPECT_EQ(setup.Editor.Paragraph[1], 70);
}

}  // namespace
}  // namespace velmora
