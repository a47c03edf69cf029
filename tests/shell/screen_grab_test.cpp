// The screen grab on the headless driver: moves and resizes by the key table, a large
// screen, Esc and Enter, the rectangle kept for the next grab, and mouse drags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/clipboard.h"
#include "shell/screen_grab.h"
#include "shell/commands.h"
#include "shell_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

// Fills the cell at column x, row y with the letter (x + y) % 26 places after 'a', so a grabbed
// character tells which position it came from: (0, 0) is 'a', (3, 2) is 'f'.
TScreenBuffer Screen(int w, int h) {
  TScreenBuffer s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.At(x, y) = {static_cast<uint8_t>('a' + (x + y) % 26), 0x1F};
  return s;
}

TEST(ScreenGrabTest, KeysMoveAndResizeTheRectangleWithinTheScreen) {
  // Set before the view is built, because the view takes its starting rectangle from this global.
  // The b corner is exclusive: this one is 12 columns by 1 row.
  ScreenGrabRect = TRect(11, 5, 23, 6);
  ScreenGrabView v(Screen(80, 25));
  struct Step {
    uint16_t key;
    uint16_t mods;
    TRect want;
  };
  const uint16_t shift = kbLeftShift, ctrl = kbCtrlShift;
  // The steps share one view, so each expected rectangle builds on the row before it, and
  // inserting or reordering a row shifts all that follow.
  for (const Step& s : std::vector<Step>{
           {kbRight, 0, {12, 5, 24, 6}},
           {kbCtrlRight, 0, {20, 5, 32, 6}},          // Ctrl: 8 across
           {kbRight, ctrl, {28, 5, 40, 6}},           // Ctrl from the mask
           {kbDown, ctrl, {28, 9, 40, 10}},           // 4 down
           {0x8D00, 0, {28, 5, 40, 6}},               // Ctrl+Up
           {0x4D36, 0, {29, 5, 41, 6}},               // grey 6
           {kbRight, shift, {29, 5, 42, 6}},          // widen
           {kbDown, shift | ctrl, {29, 5, 42, 10}},   // 4 rows more
           {kbUp, shift, {29, 5, 42, 9}},
           {kbLeft, shift | ctrl, {29, 5, 34, 9}},
           {kbCtrlRight, 0, {37, 5, 42, 9}},
           {kbCtrlRight, 0, {45, 5, 50, 9}}}) {
    EXPECT_TRUE(v.MoveByKey(s.key, s.mods));
    EXPECT_EQ(v.Rect(), s.want) << std::hex << s.key;
  }
  // The edges stop it: far right, far down, and a one-column rectangle does not narrow.
  for (int i = 0; i < 20; ++i) (void)v.MoveByKey(kbCtrlRight, 0);
  // The move is cut short at the edge and the size is kept: 5 columns wide, so the left side stops
  // at 80 - 5 = 75.
  EXPECT_EQ(v.Rect(), TRect(75, 5, 80, 9));
  for (int i = 0; i < 20; ++i) (void)v.MoveByKey(kbDown, shift);
  EXPECT_EQ(v.Rect().b.y, 25);
  for (int i = 0; i < 10; ++i) (void)v.MoveByKey(kbLeft, shift);
  EXPECT_EQ(v.Rect().b.x - v.Rect().a.x, 1);
  // The height is 20 rows here (5 to 25), so 19 presses reach one row and the rest must change
  // nothing.
  for (int i = 0; i < 30; ++i) (void)v.MoveByKey(kbUp, shift);
  EXPECT_EQ(v.Rect().b.y - v.Rect().a.y, 1);
  // A key that neither moves nor resizes is reported as not handled.
  EXPECT_FALSE(v.MoveByKey('x', 0));
}

TEST(ScreenGrabTest, ALargeScreenIsGrabbedWholeAndARectangleFromABiggerOneIsFitted) {
  ScreenGrabRect = TRect(150, 50, 190, 58);
  {
    ScreenGrabView v(Screen(200, 60));
    EXPECT_EQ(v.Rect(), TRect(150, 50, 190, 58));
    for (int i = 0; i < 10; ++i) (void)v.MoveByKey(kbCtrlRight, 0);
    for (int i = 0; i < 10; ++i) (void)v.MoveByKey(kbCtrlDown, 0);
    EXPECT_EQ(v.Rect(), TRect(160, 52, 200, 60));  // the far corner of 200 x 60
    const std::vector<std::string> lines = v.GrabbedLines();
    ASSERT_EQ(lines.size(), 8u);
    // The last character of the last row is cell (199, 59): 258 % 26 = 24, the letter 'y'.
    EXPECT_EQ(lines[7].back(), static_cast<char>('a' + (199 + 59) % 26));
  }
  ScreenGrabView small(Screen(80, 25));
  // The 40 x 8 size survives and only the position gives way: 80 - 40 = 40 and 25 - 8 = 17.
  EXPECT_EQ(small.Rect(), TRect(40, 17, 80, 25));
}

TEST(ScreenGrabTest, EnterCopiesTheRowsEscCopiesNothingAndTheRectangleIsKept) {
  testing::ShellHome home;
  MainApplication& app = home.Open();
  SetClipboardTools(nullptr);
  // A known text in the clipboard file makes it visible that Esc leaves it alone.
  ASSERT_TRUE(WriteClipboardFile("before"));
  ScreenGrabRect = TRect(11, 0, 15, 3);
  // Keys are queued ahead, since RunScreenGrab returns only once the grab has ended.
  home.driver->PushKey(kbEsc);
  RunScreenGrab();
  EXPECT_EQ(ReadClipboardFile(1000), "before");
  // Row 0 gets 01h and an arrow, which come out as blanks.
  app.Screen().At(11, 0) = {0x01, 0x07};
  app.Screen().At(12, 0) = {0x1A, 0x07};
  home.driver->PushKey(kbDown, kbLeftShift);
  // The rectangle already touches row 0, so this Up has no effect; only the Shift+Down before it
  // shows in the result, 3 rows becoming 4.
  home.driver->PushKey(kbUp);
  home.driver->PushKey(kbEnter);
  RunScreenGrab();
  EXPECT_EQ(ScreenGrabRect, TRect(11, 0, 15, 4));
  const std::string text = ReadClipboardFile(1000);
  std::vector<std::string> lines;
  // Only text closed by a newline is collected, so finding four lines also proves that the last
  // row ends in one.
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  ASSERT_EQ(lines.size(), 4u) << text;
  // 15 - 11 = 4 characters in each row, blanks included.
  for (const std::string& l : lines) EXPECT_EQ(l.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 2), "  ");
  // The next grab starts where this one ended.
  home.driver->PushKey(kbEsc);
  RunScreenGrab();
  EXPECT_EQ(ScreenGrabRect, TRect(11, 0, 15, 4));
}

TEST(ScreenGrabTest, TheMouseDrawsANewRectangleAndMovesIt) {
  testing::ShellHome home;
  home.Open();
  SetClipboardTools(nullptr);
  ScreenGrabRect = TRect(11, 5, 23, 6);
  home.driver->PushMouse(evMouseDown, {2, 2});
  home.driver->PushMouse(evMouseMove, {6, 4});
  home.driver->PushMouse(evMouseUp, {6, 4});
  home.driver->PushMouse(evMouseDown, {3, 3}, mbRightButton);
  home.driver->PushMouse(evMouseMove, {13, 8});
  home.driver->PushMouse(evMouseUp, {13, 8});
  home.driver->PushMouse(evMouseDown, {13, 8}, mbLeftButton, /*doubleClick=*/true);
  RunScreenGrab();
  // The left drag covers both end cells, giving (2, 2, 7, 5); the right drag from (3, 3) to (13,
  // 8) then shifts that by 10 columns and 5 rows. The double click ends the grab without starting
  // a new rectangle.
  EXPECT_EQ(ScreenGrabRect, TRect(12, 7, 17, 10));
  // Three rows of 5 characters, each with its newline.
  EXPECT_EQ(ReadClipboardFile(1000).size(), 3u * 6u);
}

}  // namespace
}  // namespace velmora
