// EditorView on the headless driver: scrolling, Shift and mouse marking, the two-key
// prefix, drawing by keys, the colours on screen, the indicator, and the clipboard: cut
// deletes only what arrived, copy only copies, and undo and formatting leave Block.tmp
// and a file named "tmp" in the current directory as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/clipboard.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_file.h"
#include "shell/commands.h"
#include "tv/headless_testutil.h"
#include "tv/window.h"
#include "writer/editor/editor_indicator.h"
#include "writer/editor/editor_markup.h"
#include "writer/editor/editor_view.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;
using Lines = std::vector<std::string>;

class CountingEditorView : public EditorView {
 public:
  using EditorView::EditorView;
  void Draw() override {
    ++draws;
    EditorView::Draw();
  }
  int draws = 0;
};

class EditorViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"velmora.lng", "velmora.dlg"})
      std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/" + name, home / name);
    RegisterResourceTypes();
    SetUiPaths(home.path() + "/", "");
    SetClipboardTools(nullptr);
    saved_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(cwd.path());
    GlobalSetup().Editor = EditorSetup{};
    window = new TWindow(TRect(0, 0, 80, 23), "Edit", 1);
    const TRect inner(1, 1, 79, 22);
    indicator = new EditorIndicator(TRect(2, 22, 24, 23));
    view = new CountingEditorView(inner, nullptr, nullptr, indicator);
    window->Insert(indicator);
    window->Insert(view);
    h.app->deskTop->Insert(window);
    view->Select();
  }
  void TearDown() override {
    std::filesystem::current_path(saved_cwd_);
    DoneResources();
    SetUiPaths("", "");
    GlobalSetup().Editor = EditorSetup{};
  }

  EditorText& T() { return view->Editor(); }
  void Key(uint16_t code, uint16_t mods = 0) {
    TEvent e = TEvent::Key(code, mods);
    h.app->HandleEvent(e);
  }
  void Command(uint16_t command) {
    TEvent e = TEvent::Command(evCommand, command);
    h.app->HandleEvent(e);
  }
  void Type(const std::string& s) {
    for (char c : s) Key(static_cast<uint16_t>(static_cast<uint8_t>(c)));
  }
  void Text(const Lines& lines) {
    T().SetLines(lines);
    view->RequestUpdate(kUpdateAll);
  }
  // The screen cell of text column x, line y of the view (no scrolling).
  uint8_t AttrOf(int x, int y) { return h.driver->AttrAt(1 + x, 2 + y); }
  std::string Block() { return GetFile(home / "Block.tmp"); }

  TempDir home;
  TempDir cwd;
  HeadlessApp h;
  TWindow* window = nullptr;
  CountingEditorView* view = nullptr;
  EditorIndicator* indicator = nullptr;

 private:
  std::filesystem::path saved_cwd_;
};

// ---- The clipboard ---------------------------------------------------------------------

TEST_F(EditorViewTest, UndoAndFormattingLeaveBlockTmpAndTmpAlone) {
  const std::string clip = "the user's clipboard\r\nsecond line without end";
  PutFile(home / "Block.tmp", clip);
  PutFile(cwd / "tmp", "a file of the user");
  Text({"one two three four five six seven eight nine ten", "eleven twelve", "end"});
  T().BlockStart = TextPos{0, 1};
  T().BlockEnd = TextPos{0, 3};
  GlobalSetup().Editor.Paragraph = {0, 20, 2};
  Command(cmFormatJustify);
  EXPECT_EQ(T().LineAt(1), "  one two three four");
  T().CurLine = 1;
  T().CurCol = 5;
  Key(kbDel);
  Key(kbDel);
  while (!T().Undos().Empty()) Command(cmUndo);
  EXPECT_EQ(T().Lines(), (Lines{"one two three four five six seven eight nine ten", "eleven twelve", "end"}));
  EXPECT_EQ(Block(), clip);
  EXPECT_EQ(GetFile(cwd / "tmp"), "a file of the user");
  EXPECT_EQ(std::filesystem::directory_iterator(cwd.path())->path().filename(), "tmp");
}

TEST_F(EditorViewTest, CopyOnlyCopiesAndCutCopiesAndDeletes) {
  Text({"alpha beta gamma"});
  T().BlockStart = TextPos{6, 1};
  T().BlockEnd = TextPos{10, 1};
  Command(cmCopy);
  EXPECT_EQ(Block(), "beta");
  EXPECT_EQ(T().LineAt(1), "alpha beta gamma");
  T().BlockStart = TextPos{0, 1};
  T().BlockEnd = TextPos{6, 1};
  Key(0x2D18);  // Ctrl+X
  EXPECT_EQ(Block(), "alpha ");
  EXPECT_EQ(T().LineAt(1), "beta gamma");
  // Paste it back at the end: the clipboard text arrives inside the line.
  T().CurCol = 10;
  Key(0x2F16);  // Ctrl+V
  EXPECT_EQ(T().LineAt(1), "beta gammaalpha ");
}

TEST_F(EditorViewTest, ACutWhoseCopyFailsKeepsTheText) {
  struct Case { const char* name; void (*setup)(const TempDir&); };
  const Case cases[] = {
      // Block.tmp cannot be written: a directory stands in its place.
      {"Block.tmp", [](const TempDir& home) { std::filesystem::create_directory(home / "Block.tmp"); }},
      // A system clipboard that refuses the text.
      {"system clipboard", [](const TempDir&) {
         static const ClipboardTools tools{{"false"}, {"true"}};
         SetClipboardTools(&tools);
       }},
  };
  for (const Case& c : cases) {
    Text({"keep these words"});
    c.setup(home);
    T().BlockStart = TextPos{0, 1};
    T().BlockEnd = TextPos{5, 1};
    h.driver->PushKey(kbEnter);  // closes the message
    Command(cmCut);
    EXPECT_EQ(T().LineAt(1), "keep these words") << c.name;
    EXPECT_TRUE(T().HasBlock()) << c.name;
    SetClipboardTools(nullptr);
  }
}

TEST_F(EditorViewTest, TheSystemClipboardGetsTheBlockWithALineEnd) {
  const std::string store = cwd / "clip.txt";
  const ClipboardTools tools{{"sh", "-c", "cat > " + store}, {"cat", store}};
  SetClipboardTools(&tools);
  Text({"\x8F\xE0\xA8\xA2\xA5\xE2 world", "second"});  // "Привет world"
  T().BlockStart = TextPos{0, 1};
  T().BlockEnd = TextPos{6, 1};
  Command(cmCut);
  EXPECT_EQ(GetFile(store), "Привет\n");
  EXPECT_EQ(T().LineAt(1), " world");
  T().CurLine = 2;
  T().CurCol = 0;
  Command(cmPaste);
  EXPECT_EQ(T().LineAt(2), "\x8F\xE0\xA8\xA2\xA5\xE2second");
  EXPECT_FALSE(std::filesystem::exists(home / "Block.tmp"));
  SetClipboardTools(nullptr);
}

// A paste from the terminal goes in as a block, one undo, without the clipboard.
TEST_F(EditorViewTest, ATerminalPasteIsInsertedAtTheCursor) {
  Text({"head tail"});
  T().CurCol = 5;
  TEvent paste;
  paste.what = evPaste;
  paste.pasteText = "one\ntwo ";
  h.app->HandleEvent(paste);
  EXPECT_EQ(T().Lines(), (Lines{"head one", "two tail"}));
  EXPECT_FALSE(std::filesystem::exists(home / "Block.tmp"));
  Command(cmUndo);
  EXPECT_EQ(T().Lines(), (Lines{"head tail"}));
}

TEST_F(EditorViewTest, AColumnPastePastTheLineLimitIsRefusedWithAMessage) {
  Text({std::string(200, 'a')});
  PutFile(home / "Block.tmp", std::string(100, 'b') + "\r\n");
  T().ColumnBlock = true;
  T().CurCol = 180;
  h.driver->PushKey(kbEnter);
  Command(cmPaste);
  EXPECT_EQ(T().LineAt(1), std::string(200, 'a'));
  EXPECT_TRUE(T().Undos().Empty());
}

// ---- Scrolling, marking, mouse ------------------------------------------------------------

TEST_F(EditorViewTest, ScrollingRightJumpsEightColumnsFurther) {
  Text({std::string(200, 'x')});
  for (int i = 0; i < 78; ++i) Key(kbRight);
  EXPECT_EQ(T().CurCol, 78);
  EXPECT_EQ(view->ScrollX, 78 - 78 + 8);
  EXPECT_EQ(view->cursor.x, 78 - 8);
}

TEST_F(EditorViewTest, ASearchHitFarRightIsCentred) {
  Text({std::string(150, ' ') + "needle", "x"});
  EditorSearch().FindText = "needle";
  EditorSearch().FindOptions = kFindForward;
  Command(cmSearchAgain);
  EXPECT_EQ(T().CurCol, 156);
  EXPECT_EQ(view->ScrollX, 156 - 78 / 2);
  EXPECT_EQ(T().BlockStart, (TextPos{150, 1}));
}

// cmFind presets the dialog with the word at the cursor and searches forward from the
// top; nothing found shows language string 85. cmReplace asks before replacing.
TEST_F(EditorViewTest, FindAndReplaceThroughTheirDialogs) {
  Text({"cat dog", "dog cat"});
  T().CurCol = 5;
  h.driver->PushKey(kbEnter);  // OK in the find dialog, preset with "dog"
  Command(cmFind);
  EXPECT_EQ(EditorSearch().FindText, "dog");
  EXPECT_EQ(T().BlockStart, (TextPos{4, 1}));
  Key(0x260C);  // Ctrl+L: the next one
  EXPECT_EQ(T().BlockStart, (TextPos{0, 2}));
  h.driver->PushKey(kbEnter);  // the message box of string 85
  Key(0x260C);
  EXPECT_EQ(T().CurLine, 2);

  EditorSearch().FindText = "cat";
  EditorSearch().ReplaceText = "cow";
  T().CurLine = 1;
  T().CurCol = 0;
  h.driver->PushKey(kbEnter);  // OK in the replace dialog (asking is preset)
  h.driver->PushKey(kbEnter);  // Yes
  Command(cmReplace);
  EXPECT_EQ(T().Lines(), (Lines{"cow dog", "dog cat"}));
  Command(cmUndo);
  EXPECT_EQ(T().Lines(), (Lines{"cat dog", "dog cat"}));
}

TEST_F(EditorViewTest, ShiftMarksAndShrinksTheBlock) {
  Text({"0123456789"});
  T().CurCol = 5;
  for (int i = 0; i < 3; ++i) Key(kbRight, kbLeftShift);
  EXPECT_EQ(T().BlockStart, (TextPos{5, 1}));
  EXPECT_EQ(T().BlockEnd, (TextPos{8, 1}));
  EXPECT_EQ(AttrOf(7, 0), TView::AppColor(kEdColorBlock));
  EXPECT_EQ(AttrOf(8, 0), TView::AppColor(kEdColorText));
  Key(kbLeft, kbLeftShift);
  EXPECT_EQ(T().BlockEnd, (TextPos{7, 1}));
  // A move without Shift clears it with bit 2 of EditOptions.
  GlobalSetup().Editor.EditOptions = 4;
  Key(kbLeft);
  EXPECT_FALSE(T().HasBlock());
}

TEST_F(EditorViewTest, DraggingFromTheBlockStartMovesItAndAClickOnlyPlacesTheCursor) {
  Text({"0123456789", "abcdefghij"});
  T().BlockStart = TextPos{2, 1};
  T().BlockEnd = TextPos{6, 1};
  // Screen cell of text (x, y): (1 + x, 2 + y).
  h.driver->PushMouse(evMouseMove, {1 + 4, 2 + 1});
  h.driver->PushMouse(evMouseUp, {1 + 4, 2 + 1});
  TEvent down;
  down.what = evMouseDown;
  down.mouse.where = {1 + 2, 2};
  down.mouse.buttons = mbLeftButton;
  h.app->HandleEvent(down);
  EXPECT_EQ(T().BlockStart, (TextPos{6, 1}));  // the other end stays put
  EXPECT_EQ(T().BlockEnd, (TextPos{4, 2}));
  h.driver->PushMouse(evMouseUp, {1 + 8, 2});
  TEvent click;
  click.what = evMouseDown;
  click.mouse.where = {1 + 8, 2};
  click.mouse.buttons = mbLeftButton;
  h.app->HandleEvent(click);
  EXPECT_EQ(T().CurCol, 8);
  EXPECT_EQ(T().CurLine, 1);
  EXPECT_EQ(T().BlockEnd, (TextPos{4, 2}));
}

// The second key of Ctrl+K counts by its scan code: the Cyrillic letter on the B key
// marks the block start.
TEST_F(EditorViewTest, CtrlKTakesTheSecondKeyByScanCode) {
  Text({"some text"});
  T().CurCol = 3;
  h.driver->PushKey(0x30A8);  // и on the B key
  Key(0x250B);
  EXPECT_EQ(T().BlockStart, (TextPos{3, 1}));
  T().CurCol = 7;
  h.driver->PushKey(0x254B);  // K
  Key(0x250B);
  EXPECT_EQ(T().BlockEnd, (TextPos{7, 1}));
  h.driver->PushKey(0x1A5B);  // [
  Key(0x250B);
  EXPECT_EQ(T().LineAt(1), "somE TExt");
}

TEST_F(EditorViewTest, BoxDrawingByShiftedArrows) {
  Text({""});
  Command(cmBoxMode);
  EXPECT_EQ(view->BoxMode, kBoxModeSingle);
  for (int i = 0; i < 3; ++i) Key(kbRight, kbLeftShift);
  Key(kbDown, kbLeftShift);
  Key(kbDown, kbLeftShift);
  EXPECT_EQ(T().LineAt(1), "\xC4\xC4\xC4\xBF");
  EXPECT_EQ(T().LineAt(2), "   \xB3");
  Command(cmUndo);
  EXPECT_EQ(T().Lines(), (Lines{""}));
}

TEST_F(EditorViewTest, HighlightedCursorLineRedrawsOnEveryMove) {
  Text({"a", "b", "c"});
  GlobalSetup().Editor.HighlightCursorLine = 1;
  view->draws = 0;
  Key(kbDown);
  Key(kbRight);
  EXPECT_EQ(view->draws, 2);
  EXPECT_EQ(AttrOf(0, 1), TView::AppColor(kEdColorCursorLine));
  GlobalSetup().Editor.HighlightCursorLine = 0;
  view->draws = 0;
  Key(kbLeft);
  EXPECT_EQ(view->draws, 0);
}

TEST_F(EditorViewTest, ColoursAndIndicatorOnScreen) {
  Text({"a *bold* b", "> quoted", ">> twice", "plain"});
  EXPECT_EQ(AttrOf(2, 0), TView::AppColor(157));
  EXPECT_EQ(AttrOf(0, 0), TView::AppColor(kEdColorText));
  EXPECT_EQ(AttrOf(0, 1), TView::AppColor(kEdColorQuoteOdd));
  EXPECT_EQ(AttrOf(0, 2), TView::AppColor(kEdColorQuoteEven));
  T().CurLine = 1;
  T().CurCol = 3;
  Key(kbRight);  // on "o" of "bold", column 5
  const std::string row = h.driver->Line(23);
  // The indicator from column 2 of the bottom frame: the colon in its cell 6, the mode
  // from cell 11, then the code of the character under the cursor.
  EXPECT_EQ(row.rfind("╚═════ 1:5 ══ (↔) [111]═", 0), 0u) << row;
  Type("x");
  EXPECT_EQ(h.driver->Line(23).rfind("╚═☼═══ 1:6 ══ (↔) [111]═", 0), 0u) << h.driver->Line(23);
}

TEST_F(EditorViewTest, CaseKeysAreRecordedAndModify) {
  Text({"word here"});
  Key(0x1A1B);  // Ctrl+[
  EXPECT_EQ(T().LineAt(1), "WORD here");
  EXPECT_TRUE(T().Modified);
  Key(0x1B1D, kbLeftShift);  // Shift+Ctrl+]: the whole line
  EXPECT_EQ(T().LineAt(1), "word here");
  Command(cmUndo);
  Command(cmUndo);
  EXPECT_EQ(T().LineAt(1), "word here");
  EXPECT_TRUE(T().Undos().Empty());
}

TEST_F(EditorViewTest, EscAndSaveEndTheEditing) {
  int quits = 0;
  view->OnQuit = [&quits] { ++quits; };
  Text({"x"});
  Type("y");
  Key(kbEsc);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(T().Modified);
  Command(cmSave);
  EXPECT_EQ(quits, 2);
  EXPECT_FALSE(T().Modified);
}

}  // namespace
}  // namespace velmora
