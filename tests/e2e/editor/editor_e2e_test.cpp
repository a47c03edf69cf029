// The editor in a real terminal: a tmux pane runs the editor host on a file; the test
// types Latin and Cyrillic text (UTF-8 in, CP866 in the file), types past the margin,
// deletes with Backspace (byte 127) and Ctrl+Backspace, marks with Shift+Right, cuts,
// pastes and undoes, ends with Esc and compares the file's bytes and Block.tmp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::ReadFile;
using testing::TmuxPane;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(EditorE2E, TypeWrapDeleteMarkCutPasteUndoAndSave) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  TmuxPane pane(100, 30);
  const std::string home = pane.Dir() + "/home";
  std::filesystem::create_directory(home);
  for (const char* name : {"velmora.lng", "velmora.dlg"})
    std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/" + name, home + "/" + name);
  const std::string file = pane.Dir() + "/text.txt";
  WriteFile(file, "first line\n");
  ASSERT_TRUE(pane.WaitFor("P>"));
  pane.Literal(std::string(EDITOR_HOST_PATH) + " " + Quote(file) + " " + Quote(home) +
               "; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("first line")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor(" 1:1 ")) << pane.Capture();

  // Cyrillic typed as UTF-8; three Backspaces (byte 127) and the rest typed again.
  pane.Keys("End");
  pane.Literal(" Привет");
  ASSERT_TRUE(pane.WaitFor("first line Привет")) << pane.Capture();
  pane.Raw("\x7f\x7f\x7f");
  ASSERT_TRUE(pane.WaitFor(" 1:15 ")) << pane.Capture();
  pane.Literal("вет!");
  ASSERT_TRUE(pane.WaitFor("first line Привет!")) << pane.Capture();

  // A new line; Ctrl+Backspace (byte 8) takes the last word.
  pane.Keys("Enter");
  pane.Literal("alpha beta gamma");
  ASSERT_TRUE(pane.WaitFor(" 2:17 ")) << pane.Capture();
  pane.Raw("\x08");
  ASSERT_TRUE(pane.WaitFor(" 2:12 ")) << pane.Capture();
  pane.Literal("delta");
  // Thirteen more words pass the margin of 77: the last word moves to a new line.
  pane.Literal(Repeat(" word", 13));
  ASSERT_TRUE(pane.WaitFor(" 3:10 ")) << pane.Capture();

  // Shift+Right marks "first " on line 1; Ctrl+X cuts it, Ctrl+V pastes it at the end.
  pane.Keys("C-PageUp");
  ASSERT_TRUE(pane.WaitFor(" 1:1 ")) << pane.Capture();
  for (int i = 0; i < 6; ++i) pane.Keys("S-Right");
  ASSERT_TRUE(pane.WaitFor(" 1:7 ")) << pane.Capture();
  pane.Raw("\x18");
  ASSERT_TRUE(pane.WaitFor("line Привет!")) << pane.Capture();
  EXPECT_EQ(ReadFile(home + "/Block.tmp"), "first ");
  pane.Keys("End");
  pane.Raw("\x16");
  ASSERT_TRUE(pane.WaitFor("line Привет!first")) << pane.Capture();
  // Undo (Alt+Backspace) takes the paste back; a paste at the line start restores it.
  pane.Keys("M-BSpace");
  ASSERT_TRUE(pane.WaitGone("Привет!first")) << pane.Capture();
  pane.Keys("Home");
  pane.Raw("\x16");
  ASSERT_TRUE(pane.WaitFor("first line Привет!")) << pane.Capture();

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  const std::string privet = "\x8F\xE0\xA8\xA2\xA5\xE2";
  EXPECT_EQ(ReadFile(file), "first line " + privet + "!\n" +
                                "alpha beta delta" + Repeat(" word", 11) + " \n" +
                                "word word\n");
  EXPECT_EQ(ReadFile(home + "/Block.tmp"), "first ");
}

}  // namespace
}  // namespace velmora
