// The clipboard through Block.tmp and through a system clipboard (stand-in tools that
// keep the text in a file): one-line paste and copy, whole blocks, the conversions.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/ui/clipboard.h"
#include "core/ui/ui_paths.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

// Runs the clipboard calls against two back ends: the file Block.tmp in a scratch home directory,
// and a pair of shell commands standing in for a system clipboard. Each fixture test starts on the
// file, and UseSystemClipboard switches it to the commands. Tests usually write one side directly
// and read the other through the calls, which exposes the CP866 to UTF-8 and line-end conversions
// byte by byte. The home path and the tools are settings that outlive a test, so TearDown resets
// both.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiPaths(home_.path(), "");
    SetClipboardTools(nullptr);
  }
  void TearDown() override {
    // SetClipboardTools was given the address of tools_, which dies with the fixture, so the
    // pointer must be dropped here.
    SetClipboardTools(nullptr);
    SetUiPaths("", "");
  }
  // A system clipboard whose text lives in the file "system" of the home directory.
  void UseSystemClipboard() {
    // The first command stores its standard input, the second prints the stored text. Redirection
    // needs a shell, and the quotes keep a path with blanks in one piece.
    tools_ = {{"sh", "-c", "cat > '" + System() + "'"}, {"cat", System()}};
    SetClipboardTools(&tools_);
  }
  std::string Block() const { return home_ / "Block.tmp"; }
  std::string System() const { return home_ / "system"; }
  TempDir home_;
  ClipboardTools tools_;
};

const std::string k100(100, 'x');

// A paste ends at the first line end or NUL, and after 59 bytes at the latest: 60 bytes without a
// line end lose their last one.
TEST_F(ClipboardTest, PastesTheFirstLineOfBlockTmpWithinItsBuffer) {
  struct Case {
    const char* what;
    std::string file;
    std::string pasted;
  };
  const Case cases[] = {
      {"two lines", "ab\r\ncd", "ab"},
      {"LF only", "ab\ncd", "ab"},
      {"a 100-byte line", k100, std::string(59, 'x')},
      {"60 bytes, no line end", std::string(60, 'y'), std::string(59, 'y')},
      {"10 then more than 60", std::string(10, 'z') + "\r\n" + k100, std::string(10, 'z')},
      {"a NUL byte", std::string("a\0b", 3), "a"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    PutFile(Block(), c.file);
    EXPECT_EQ(ClipboardPaste(), c.pasted) << c.what;
  }
  // A missing file pastes as empty text, without an error.
  ASSERT_EQ(::unlink(Block().c_str()), 0);
  EXPECT_EQ(ClipboardPaste(), "");
  EXPECT_FALSE(ClipboardHasData());
}

TEST_F(ClipboardTest, CopyMakesBlockTmpAnewWithExactlyTheTextAndMode0600) {
  // The longer text would leave a tail after "abc" if the file were not emptied, and the 0644 mode
  // would survive if it were merely rewritten.
  PutFile(Block(), "an older and longer text");
  ASSERT_EQ(::chmod(Block().c_str(), 0644), 0);
  ClipboardCopy("abc");
  EXPECT_EQ(GetFile(Block()), "abc");
  struct stat st {};
  ASSERT_EQ(::stat(Block().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(ClipboardHasData());
  EXPECT_EQ(ClipboardPaste(), "abc");
}

TEST_F(ClipboardTest, ALinkInPlaceOfBlockTmpIsReplacedNotFollowed) {
  std::string target = home_ / "elsewhere";
  PutFile(target, "keep me");
  ASSERT_EQ(::symlink(target.c_str(), Block().c_str()), 0);
  ClipboardCopy("abc");
  EXPECT_EQ(GetFile(target), "keep me");
  struct stat st {};
  // lstat examines the entry itself; stat would follow a surviving link and report its regular
  // target.
  ASSERT_EQ(::lstat(Block().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(GetFile(Block()), "abc");
}

TEST_F(ClipboardTest, ALinkInPlaceOfBlockTmpIsNotReadThrough) {
  std::string target = home_ / "private";
  PutFile(target, "secret\r\nmore");
  ASSERT_EQ(::symlink(target.c_str(), Block().c_str()), 0);
  // The target has a readable first line, so the empty result means the link was refused.
  EXPECT_EQ(ClipboardPaste(), "");
  EXPECT_EQ(ReadClipboardFile(120000), "");
}

TEST_F(ClipboardTest, ASystemClipboardTextLongerThanOneTransferGivesNothing) {
  UseSystemClipboard();
  struct Case {
    const char* what;
    std::string utf8;
    size_t got;  // bytes with the 00h; 0: nothing
  };
  // The closing 00h counts towards kClipboardMaxGet, so the text itself may have one byte less.
  const std::string max(kClipboardMaxGet - 1, 'a');
  // Size is judged after conversion. Dropping one 'a' and adding LF keeps the length of max, but
  // CR LF makes it one byte too long; dropping two leaves room for the CR and fits exactly.
  const Case cases[] = {
      {"the longest text", max, kClipboardMaxGet},
      {"one byte more", max + "a", 0},
      {"a line end that becomes CR LF", max.substr(1) + "\n", 0},
      {"CR LF fits", max.substr(2) + "\n", kClipboardMaxGet},
      {"far too long", std::string(5 * kClipboardMaxGet, 'a'), 0},
  };
  // Large enough for a full transfer, so a result of 0 comes from the text limit and not from a
  // short buffer.
  std::vector<char> buffer(120000);
  for (const Case& c : cases) {
    PutFile(System(), c.utf8);
    EXPECT_EQ(ClipboardGetData(kCfOemText, buffer.data(), buffer.size()), c.got) << c.what;
    EXPECT_EQ(OsClipboardGet().size(), c.got) << c.what;
  }
}

TEST_F(ClipboardTest, PastesTheFirstLineOfTheSystemClipboard) {
  UseSystemClipboard();
  struct Case {
    const char* what;
    std::string utf8;
    std::string pasted;
  };
  const Case cases[] = {
      {"two lines", "ab\r\ncd", "ab"},
      {"LF only", "ab\ncd", "ab"},
      {"a 100-character line", k100, std::string(59, 'x')},
      {"Cyrillic", "Привет\n", "\x8F\xE0\xA8\xA2\xA5\xE2"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    PutFile(System(), c.utf8);
    EXPECT_EQ(ClipboardPaste(), c.pasted) << c.what;
  }
  // Block.tmp plays no part while a system clipboard is present.
  PutFile(Block(), "file");
  PutFile(System(), "system");
  EXPECT_EQ(ClipboardPaste(), "system");
}

TEST_F(ClipboardTest, CopyPutsTheLineOnTheSystemClipboardAsUtf8) {
  UseSystemClipboard();
  ClipboardCopy("\x8F\xE0\xA8\xA2\xA5\xE2 abc");
  // The system clipboard gets a closing line end, which the copy to Block.tmp does not have.
  EXPECT_EQ(GetFile(System()), "Привет abc\n");
  EXPECT_FALSE(std::filesystem::exists(Block()));
  EXPECT_TRUE(ClipboardHasData());
}

TEST_F(ClipboardTest, WholeBlocksKeepTheirLinesAndStopAtTheLimits) {
  UseSystemClipboard();
  const std::string text = "first \x80\r\n\r\nthird\tline\r\n";
  ClipboardOpen();
  ClipboardEmpty();
  ASSERT_TRUE(ClipboardSetData(kCfOemText, text.data(), text.size()));
  ClipboardClose();
  std::vector<char> buffer(120000);
  ASSERT_TRUE(ClipboardHasText(kCfOemText));
  size_t n = ClipboardGetData(kCfOemText, buffer.data(), buffer.size());
  // CR LF was stored as LF and comes back as CR LF, so the length matches the original plus the
  // closing 00h.
  ASSERT_EQ(n, text.size() + 1);
  EXPECT_EQ(std::string(buffer.data(), n), text + '\0');
  // A short buffer gets what fits, without the 00h.
  EXPECT_EQ(ClipboardGetData(kCfOemText, buffer.data(), 5), 5u);
  EXPECT_EQ(std::string(buffer.data(), 5), "first");
  // Too long to put: the clipboard keeps what it had.
  std::string big(kClipboardMaxPut + 1, 'b');
  EXPECT_FALSE(ClipboardSetData(kCfOemText, big.data(), big.size()));
  // 80h went out as the two bytes D0 90, and nothing was added after the last line end.
  EXPECT_EQ(GetFile(System()), "first \xD0\x90\n\nthird\tline\n");
  // An empty system clipboard gives nothing.
  PutFile(System(), "");
  EXPECT_EQ(ClipboardGetData(kCfOemText, buffer.data(), buffer.size()), 0u);
}

// The block calls report failure instead of turning to Block.tmp; whole blocks reach that file
// only through WriteClipboardFile and ReadClipboardFile, whose argument limits the bytes read.
TEST_F(ClipboardTest, WithoutASystemClipboardTheBlockCallsDoNothing) {
  EXPECT_FALSE(ClipboardPresent());
  EXPECT_FALSE(ClipboardHasText(kCfOemText));
  EXPECT_FALSE(ClipboardSetData(kCfOemText, "x", 1));
  char buffer[8];
  EXPECT_EQ(ClipboardGetData(kCfOemText, buffer, sizeof buffer), 0u);
  ASSERT_TRUE(WriteClipboardFile("whole\r\nblock"));
  EXPECT_EQ(ReadClipboardFile(120000), "whole\r\nblock");
  EXPECT_EQ(ReadClipboardFile(5), "whole");
}

TEST(ClipboardText, ConversionsKeepLineControlsAndMapTheRest) {
  // Only the pair CR LF becomes LF; a lone CR and a tab pass unchanged, not as glyphs like 01h
  // below.
  EXPECT_EQ(ClipboardTextToUtf8("a\r\nb\rc\td"), "a\nb\rc\td");
  EXPECT_EQ(ClipboardTextToUtf8("\x01"), "\xE2\x98\xBA");  // the glyph of 01h
  // A bare LF gains a CR, while an existing CR LF does not get a second one.
  EXPECT_EQ(ClipboardTextFromUtf8("a\nb\r\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(ClipboardTextFromUtf8("\xE2\x98\xBA"), "\x01");
  EXPECT_EQ(ClipboardTextFromUtf8("\xE2\x82\xAC \xFF"), "? ?");  // no CP866 code; not UTF-8
}

TEST(ClipboardDetectTest, NoDisplayMeansNoSystemClipboard) {
  // Copied into strings because unsetenv may invalidate the pointer getenv returned; the values
  // are put back at the end for later tests in the same process.
  std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("DISPLAY");
  ClipboardTools tools;
  EXPECT_FALSE(ClipboardDetect(&tools));
  InitClipboard();
  EXPECT_FALSE(ClipboardPresent());
  if (!wayland.empty()) ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
}  // namespace velmora
