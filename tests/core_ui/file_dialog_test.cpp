// The file dialog on a real scratch tree: listing (every file, "..", sorting, long
// names, big files), moving by masks, directory names and the lists, choosing a file,
// the error box for what cannot be opened, type-ahead, double clicks, the info pane's
// columns, and that the process's current directory and Block.tmp are never touched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/file_dialog.h"
#include "core_ui/widget_testutil.h"
#include "platform/paths.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::BuiltResources;
using testing::CharKey;
using testing::PutFile;
using testing::TempDir;
using testing::TypeText;
using testing::WidgetApp;

constexpr char kCantOpenText[] = "Cannot open this file or directory.";

std::vector<std::string> Names(const FileEntries& entries) {
  std::vector<std::string> names;
  for (const FileEntry& e : entries) names.push_back(e.name);
  return names;
}

// colors/ with palettes of both cases and two subdirectories, deep/ as a leaf inside.
struct Tree {
  Tree() {
    mkdir(colors.c_str(), 0755);
    for (const char* d : {"sub1", "sub2", "deep"}) mkdir((colors + "/" + d).c_str(), 0755);
    for (const char* f : {"BLUE.PAL", "Bz", "bob.txt", "alpha.pal", ".hidden"})
      PutFile(colors + "/" + f, "x");
    PutFile(colors + "/deep/inner.pal", "y");
  }
  TempDir tmp;
  std::string colors = tmp / "colors";
};

class FileDialogTest : public ::testing::Test {
 protected:
  // Runs the dialog modally with the scripted input; its result.
  uint16_t Run(FileDialog& d) { return h.app->deskTop->ExecView(&d); }
  // Types a text into the name line (its whole text is selected as the dialog opens)
  // and presses Enter.
  void Type(const std::string& text) {
    TypeText(*h.driver, text);
    h.driver->PushKey(kbEnter);
  }
  BuiltResources resources;
  Tree tree;
  WidgetApp h;
};

TEST_F(FileDialogTest, ListsEveryFileAndTheSubdirectoriesWithTheWayUp) {
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  EXPECT_EQ(d.Directory(), tree.colors);
  EXPECT_EQ(Names(d.Files()), (std::vector<std::string>{".hidden", "BLUE.PAL", "Bz", "alpha.pal", "bob.txt"}));
  EXPECT_EQ(Names(d.Directories()), (std::vector<std::string>{"..", "deep", "sub1", "sub2"}));
  EXPECT_EQ(d.nameLine->data, "*.PAL");
  EXPECT_EQ(d.infoPane->maskPath, tree.colors + "/*.PAL");
  EXPECT_EQ(d.size.x, 47);
  EXPECT_EQ(d.size.y, 19);
  FileDialog root("Open", "O~K~", "*", "/");
  EXPECT_EQ(root.Directory(), "/");
  for (const std::string& name : Names(root.Directories())) EXPECT_NE(name, "..");
}

TEST_F(FileDialogTest, AMaskWithDotDotMovesUpAndNamesTheFirstDirectory) {
  FileDialog d("Open", "O~K~", "PAL", tree.colors + "/deep");
  Type("..\\*.PAL");  // typed the DOS way
  h.driver->PushKey(kbEsc);
  EXPECT_EQ(Run(d), cmCancel);
  EXPECT_EQ(d.Directory(), tree.colors);
  ASSERT_FALSE(d.Directories().empty());
  EXPECT_EQ(d.nameLine->data, d.Directories()[0].name + "/*.PAL");
  EXPECT_EQ(d.infoPane->maskPath, tree.colors + "/*.PAL");
  EXPECT_EQ(d.current, d.fileList);  // the focus moved on to the files
}

TEST_F(FileDialogTest, AFullPathOfAFileEndsTheDialogWithIt) {
  FileDialog d("Open", "O~K~", "PAL", tree.tmp.path());
  Type(tree.colors + "/BLUE.PAL");
  EXPECT_EQ(Run(d), cmOK);
  EXPECT_EQ(d.FileName(), tree.colors + "/BLUE.PAL");
  std::vector<unsigned char> rec(d.DataSize());
  d.GetData(rec.data());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()) + 1, rec[0]), tree.colors + "/BLUE.PAL");
}

TEST_F(FileDialogTest, ADirectoryNameEntersItAndARelativeFileIsChosenThere) {
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  Type("deep");
  h.driver->PushKey(kbShiftTab);  // entering moved the focus to the files: back to the line
  Type("inner.pal");
  EXPECT_EQ(Run(d), cmOK);
  EXPECT_EQ(d.Directory(), tree.colors + "/deep");
  EXPECT_EQ(d.FileName(), tree.colors + "/deep/inner.pal");
}

TEST_F(FileDialogTest, ALeafDirectoryIsEnteredAndShowsItsFiles) {
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  Type("deep/*.PAL");
  h.driver->PushKey(kbEsc);
  Run(d);
  EXPECT_EQ(d.Directory(), tree.colors + "/deep");
  EXPECT_EQ(Names(d.Files()), std::vector<std::string>{"inner.pal"});
  EXPECT_EQ(Names(d.Directories()), std::vector<std::string>{".."});
  EXPECT_EQ(d.nameLine->data, "../*.PAL");
}

TEST_F(FileDialogTest, WhatCannotBeOpenedGivesTheErrorBoxAndChangesNothing) {
  PutFile(tree.colors + "/plain", "z");
  for (std::string typed : {tree.tmp / "missing/*.PAL", tree.tmp / "missing/x.pal",
                            tree.colors + "/plain/x.pal", tree.colors + "/plain/*.PAL"}) {
    WidgetApp app;
    FileDialog d("Open", "O~K~", "PAL", tree.colors);
    TypeText(*app.driver, typed);
    app.driver->PushKey(kbEnter);
    app.driver->PushKey(kbEnter);  // closes the box
    app.driver->PushKey(kbEsc);
    EXPECT_EQ(app.app->deskTop->ExecView(&d), cmCancel) << typed;
    EXPECT_TRUE(app.driver->EverShowed(kCantOpenText)) << typed;
    EXPECT_EQ(d.Directory(), tree.colors) << typed;
    EXPECT_EQ(d.Files().size(), 6u) << typed;
    EXPECT_TRUE(d.FileName().empty()) << typed;
  }
}

// Runs `body` in a child process that cannot open directories of mode 0 (as root it
// gives up root first); the child's exit code is 0 when every check held.
int RunUnprivileged(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(FileDialogTest, ADirectoryThatCannotBeReadIsNeverShownAsEmpty) {
  chmod(tree.tmp.path().c_str(), 0755);
  std::string locked = tree.colors + "/locked";
  mkdir(locked.c_str(), 0755);
  PutFile(locked + "/secret.pal", "s");
  chmod(locked.c_str(), 0);
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  (void)LangStr(lngCantOpen);  // fetched while the language file can still be read
  int result = RunUnprivileged([&] {
    for (const std::string& typed : {std::string("locked"), std::string("locked/*.PAL")}) {
      TypeText(*h.driver, typed);
      h.driver->PushKey(kbEnter);
      h.driver->PushKey(kbEnter);  // closes the box
    }
    h.driver->PushKey(kbEsc);
    if (Run(d) != cmCancel) return 1;
    if (!h.driver->EverShowed(kCantOpenText)) return 2;
    if (d.Directory() != tree.colors || d.Files().size() != 5) return 3;
    return 0;
  });
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(result, 0);
}

TEST_F(FileDialogTest, ALongNameIsKeptWholeAndABigFileShowsItsSize) {
  std::string longName(200, 'n');
  PutFile(tree.colors + "/" + longName, "l");
  std::string big = tree.colors + "/big.pal";
  PutFile(big, "");
  ASSERT_EQ(truncate(big.c_str(), int64_t{3} << 30), 0);  // sparse: no disk space taken
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  h.app->deskTop->Insert(&d);
  h.driver->PushKey(kbTab);  // to the file list
  TypeText(*h.driver, "BI");
  h.driver->PushKey(kbEsc);
  Run(d);
  ASSERT_NE(d.fileList->FocusedEntry(), nullptr);
  EXPECT_EQ(d.fileList->FocusedEntry()->size, int64_t{3} << 30);
  EXPECT_TRUE(h.driver->EverShowed("3221225472"));
  // The long name: focused by its first letter and chosen whole.
  FileDialog again("Open", "O~K~", "PAL", tree.colors);
  h.driver->PushKey(kbTab);
  TypeText(*h.driver, "N");
  h.driver->PushKey(kbEnter);
  EXPECT_EQ(Run(again), cmOK);
  EXPECT_EQ(again.FileName(), tree.colors + "/" + longName);
  // The 80-character record cannot hold it: it stays empty rather than cut.
  std::vector<unsigned char> rec(again.DataSize(), 0xEE);
  again.GetData(rec.data());
  EXPECT_EQ(rec[0], 0);
  h.app->deskTop->Remove(&d);
}

TEST_F(FileDialogTest, TypeAheadFocusesTheFirstNameStartingWithTheLetters) {
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  h.driver->PushKey(kbTab);
  TypeText(*h.driver, "B");
  h.driver->PushKey(kbEsc);
  Run(d);
  EXPECT_EQ(d.fileList->FocusedEntry()->name, "BLUE.PAL");
  TypeText(*h.driver, "bOq");  // "BO" finds bob.txt; Q matches nothing and is dropped
  h.driver->PushKey(kbEsc);
  Run(d);  // the focus is still on the files
  EXPECT_EQ(d.fileList->FocusedEntry()->name, "bob.txt");
  EXPECT_EQ(d.nameLine->data, "bob.txt");
}

TEST_F(FileDialogTest, ADoubleClickChoosesAFileOrEntersADirectory) {
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  h.app->deskTop->Insert(&d);
  TPoint deep = d.dirList->MakeGlobal({1, 1});  // the row under ".."
  h.driver->PushClick(deep);
  h.driver->PushMouse(evMouseDown, deep, mbLeftButton, true);
  h.driver->PushMouse(evMouseUp, deep);
  TPoint first = d.fileList->MakeGlobal({1, 0});
  h.driver->PushClick(first);
  h.driver->PushMouse(evMouseDown, first, mbLeftButton, true);
  h.driver->PushMouse(evMouseUp, first);
  EXPECT_EQ(Run(d), cmOK);
  EXPECT_EQ(d.FileName(), tree.colors + "/deep/inner.pal");
  h.app->deskTop->Remove(&d);
}

TEST_F(FileDialogTest, TheInfoPaneShowsSizeDateAndTimeInTheirColumns) {
  std::tm t{};
  t.tm_year = 2007 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_isdst = -1;
  std::time_t when = std::mktime(&t);
  std::string file = tree.colors + "/alpha.pal";
  PutFile(file, "12345");
  timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, (tree.colors + "/sub1").c_str(), times, 0), 0);
  EXPECT_EQ(FileDateText(DosFileTime(when)), " 5-03-7");
  EXPECT_EQ(FileTimeText(DosFileTime(when)), " 9:05");
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  h.app->deskTop->Insert(&d);
  auto paneRow = [&](int y) {
    h.app->FlushScreen();
    TPoint at = d.infoPane->MakeGlobal({0, y});
    std::string cells;
    for (int x = 0; x < d.infoPane->size.x; ++x) cells += static_cast<char>(h.driver->CharAt(at.x + x, at.y));
    return cells;
  };
  h.driver->PushKey(kbTab);
  TypeText(*h.driver, "AL");
  h.driver->PushKey(kbEsc);
  Run(d);
  std::string row = paneRow(1);
  EXPECT_EQ(row.substr(0, 26), " alpha.pal    5           ");  // the size from column 14
  EXPECT_EQ(row.substr(26, 7), " 5-03-7");
  EXPECT_EQ(row.substr(38, 5), " 9:05");
  EXPECT_EQ(paneRow(0).substr(0, tree.colors.size() + 7), " " + tree.colors + "/*.PAL");
  h.driver->PushKey(kbTab);  // from the files on to the directories
  TypeText(*h.driver, "SU");
  h.driver->PushKey(kbEsc);
  Run(d);
  row = paneRow(1);
  EXPECT_EQ(row.substr(0, 19), " sub1         <DIR>");
  EXPECT_EQ(row.substr(26, 7), " 5-03-7");
  EXPECT_EQ(d.nameLine->data, "sub1/*.PAL");
  h.app->deskTop->Remove(&d);
}

TEST_F(FileDialogTest, RightAndLeftMoveBetweenControlsOutsideTheNameLine) {
  FileDialog d("Open", "O~K~", "PAL", tree.colors);
  h.driver->PushKey(kbRight);  // in the name line: the cursor moves
  h.driver->PushKey(kbTab);
  h.driver->PushKey(kbRight);  // file list -> directory list
  h.driver->PushKey(kbEsc);
  Run(d);
  EXPECT_EQ(d.current, d.dirList);
  h.driver->PushKey(kbLeft);
  h.driver->PushKey(kbEsc);
  Run(d);
  EXPECT_EQ(d.current, d.fileList);
}

// The process's directory read before, during (from idle work), and after the dialog.
TEST_F(FileDialogTest, TheProcessDirectoryNeverChanges) {
  std::string start = CurrentDirectory();
  struct Case { std::vector<std::string> steps; uint16_t result; };
  // Steps typed one per idle turn; '\t' stands for Shift+Tab (back to the name line).
  const Case cases[] = {
      {{"deep\r", "\tinner.pal\r"}, cmOK},          // a choice after moving
      {{"..\\*.PAL\r", "\x1B"}, cmCancel},          // a cancel after moving up
      {{"missing/x\r", "\r", "\x1B"}, cmCancel},    // an error box
  };
  for (const Case& c : cases) {
    WidgetApp app;
    std::vector<std::string> seen;
    size_t next = 0;
    app.app->onIdle = [&] {
      seen.push_back(CurrentDirectory());
      if (next < c.steps.size()) {
        for (char ch : c.steps[next]) {
          uint16_t key = ch == '\r' ? kbEnter : ch == '\x1B' ? kbEsc : ch == '\t' ? kbShiftTab : CharKey(ch);
          app.driver->PushKey(key);
        }
        ++next;
      }
    };
    FileDialog d("Open", "O~K~", "PAL", tree.colors);
    EXPECT_EQ(app.app->deskTop->ExecView(&d), c.result);
    EXPECT_EQ(CurrentDirectory(), start);
    ASSERT_GE(seen.size(), c.steps.size());
    for (const std::string& cwd : seen) EXPECT_EQ(cwd, start);
  }
}

TEST_F(FileDialogTest, BlockTmpSurvivesTheDialogByteForByte) {
  TempDir home;
  std::string clip = home / "Block.tmp";
  const std::string bytes = "private mail\r\n\x8F\xE0\xA8\xA2\xA5\xE2\x00\xFF";
  PutFile(clip, bytes);
  (void)LangStr(lngOK);  // the build's language file is open now and stays open
  SetUiPaths(home.path(), "");
  {
    FileDialog d("Open", "O~K~", "PAL", tree.colors);
    Type(tree.colors + "/BLUE.PAL");
    EXPECT_EQ(Run(d), cmOK);
  }
  EXPECT_EQ(testing::GetFile(clip), bytes);
  SetUiPaths(VELMORA_BUILD_DIR, "");
}

TEST_F(FileDialogTest, TheRecordIsTheNameLine) {
  FileDialog d("Open", "O~K~", "*", tree.colors);
  EXPECT_EQ(d.DataSize(), 81u);
  EXPECT_EQ(d.nameLine->data, "*.*");
  unsigned char rec[81] = {3, '*', '.', 'T'};
  d.SetData(rec);
  EXPECT_EQ(d.nameLine->data, "*.T");
  unsigned char back[81];
  std::memset(back, 0xEE, sizeof back);
  d.GetData(back);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back) + 1, back[0]), "*.T");
}

}  // namespace
}  // namespace velmora
