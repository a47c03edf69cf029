// Windows on the headless screen: frame drawing, palette mapping through the owners,
// moving, resizing, zooming and closing by keys and mouse, grow modes on a screen
// resize, selection by Alt+number, and scroll bar broadcasts.
#include <gtest/gtest.h>

#include "tv/headless_testutil.h"
#include "tv/scrollbar.h"
#include "tv/window.h"

namespace velmora {
namespace {

TWindow* OpenWindow(HeadlessApp& h, TRect r, const char* title, short number) {
  auto* w = new TWindow(r, title, number);
  h.app->deskTop->Insert(w);
  h.app->FlushScreen();
  return w;
}

TEST(WindowDrawing, ActiveFrameIsDoubleWithTitleIconsAndShadow) {
  HeadlessApp h;
  TWindow* back = OpenWindow(h, TRect(30, 5, 50, 12), "Back", 2);
  OpenWindow(h, TRect(0, 0, 20, 6), "Edit", 1);
  // Screen row 1 is the desktop's row 0. The new window is active: double lines.
  std::string top = h.driver->Line(1);
  EXPECT_EQ(top.rfind("╔═[■]═", 0), 0u) << top;
  EXPECT_NE(top.find(" Edit "), std::string::npos);
  EXPECT_NE(top.find("[↑]═╗"), std::string::npos);
  EXPECT_EQ(h.driver->Line(6).rfind("╚══", 0), 0u) << h.driver->Line(6);
  // The back window is passive: single lines, no icons.
  EXPECT_NE(h.driver->Line(6).find("┌"), std::string::npos);
  EXPECT_EQ(back->frame->GetState(sfActive), false);
  // The shadow falls right of and below the active window, in the shadow attribute.
  EXPECT_EQ(h.driver->AttrAt(20, 2), TView::shadowAttr);
  EXPECT_EQ(h.driver->AttrAt(2, 7), TView::shadowAttr);
  EXPECT_EQ(h.driver->CharAt(2, 7), 0xB0);  // the background pattern stays, darkened
  EXPECT_NE(h.driver->AttrAt(1, 7), TView::shadowAttr);
}

TEST(Palettes, ColoursMapThroughEveryOwnerToTheApplicationPalette) {
  HeadlessApp h;
  TWindow* w = OpenWindow(h, TRect(0, 0, 30, 10), "P", 1);
  class Inner : public TView {
   public:
    using TView::TView;
    const TPalette* GetPalette() const override {
      static const TPalette p("\x06\x07\x20", 3);
      return &p;
    }
  };
  auto* v = new Inner(TRect(1, 1, 5, 2));
  w->Insert(v);
  TPalette app = MakeAppPalette(apColor);
  // Inner 1 -> window 6 -> application 8+5=13; for each window palette.
  struct Case { int windowPalette; uint8_t firstEntry; };
  for (Case c : {Case{wpBlueWindow, kAppBlueWindow}, Case{wpCyanWindow, kAppCyanWindow},
                 Case{wpGrayWindow, kAppGrayWindow}}) {
    w->palette = c.windowPalette;
    EXPECT_EQ(v->MapColor(1), app[c.firstEntry + 5]);
    EXPECT_EQ(v->GetColor(0x0201), (app[c.firstEntry + 6] << 8) | app[c.firstEntry + 5]);
  }
  // Out of range at any level, and index 0, give the error attribute.
  EXPECT_EQ(v->MapColor(4), kErrorAttr);
  EXPECT_EQ(v->MapColor(3), kErrorAttr);  // 20h is past the window's eight entries
  EXPECT_EQ(v->MapColor(0), kErrorAttr);
  // A direct application lookup ignores the owners.
  EXPECT_EQ(TView::AppColor(kAppGrayDialog), app[kAppGrayDialog]);
  h.app->AppPalette().Set(200, 0x4E);
  EXPECT_EQ(TView::AppColor(200), 0x4E);
}

TEST(WindowCommands, KeyboardResizeMovesWithArrowsAndGrowsWithShift) {
  HeadlessApp h;
  TWindow* w = OpenWindow(h, TRect(10, 5, 40, 15), "K", 1);
  struct Case { std::vector<TEvent> keys; TRect expected; };
  const std::vector<Case> cases = {
      {{TEvent::Key(kbRight), TEvent::Key(kbDown), TEvent::Key(kbEnter)}, TRect(11, 6, 41, 16)},
      {{TEvent::Key(kbRight, kbShift), TEvent::Key(kbUp, kbShift), TEvent::Key(kbEnter)}, TRect(10, 5, 41, 14)},
      {{TEvent::Key(kbLeft), TEvent::Key(kbLeft), TEvent::Key(kbEsc)}, TRect(10, 5, 40, 15)},
      {{TEvent::Key(kbPgUp), TEvent::Key(kbHome), TEvent::Key(kbEnter)}, TRect(0, 0, 30, 10)},
      // Not smaller than the minimum window size.
      {{TEvent::Key(kbUp, kbShift), TEvent::Key(kbUp, kbShift), TEvent::Key(kbUp, kbShift),
        TEvent::Key(kbUp, kbShift), TEvent::Key(kbUp, kbShift), TEvent::Key(kbEnter)}, TRect(10, 5, 40, 11)},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    w->Locate(TRect(10, 5, 40, 15));
    for (const TEvent& k : cases[i].keys) h.driver->PushEvent(k);
    TEvent e = TEvent::Command(evCommand, cmResize);
    h.app->HandleEvent(e);
    EXPECT_EQ(e.what, evNothing);
    EXPECT_EQ(w->GetBounds(), cases[i].expected) << "case " << i;
    EXPECT_FALSE(w->GetState(sfDragging));
  }
}

TEST(WindowCommands, ZoomTogglesAndCloseDeletesTheWindow) {
  HeadlessApp h;
  TWindow* w = OpenWindow(h, TRect(10, 5, 40, 15), "Z", 1);
  TEvent e = TEvent::Command(evCommand, cmZoom);
  h.app->HandleEvent(e);
  EXPECT_EQ(w->GetBounds(), h.app->deskTop->GetExtent());
  h.app->FlushScreen();
  EXPECT_NE(h.driver->Line(1).find("[↕]"), std::string::npos);
  e = TEvent::Command(evCommand, cmZoom);
  h.app->HandleEvent(e);
  EXPECT_EQ(w->GetBounds(), TRect(10, 5, 40, 15));
  EXPECT_TRUE(TView::CommandEnabled(cmClose));
  e = TEvent::Command(evCommand, cmClose);
  h.app->HandleEvent(e);
  EXPECT_EQ(h.app->deskTop->IndexOf(w), -1);
  EXPECT_FALSE(TView::CommandEnabled(cmClose));
  h.app->FlushScreen();
  EXPECT_EQ(h.driver->Line(6).find("Z"), std::string::npos);
}

TEST(WindowMouse, FrameDragsMoveAndResizeAndTheCloseIconCloses) {
  HeadlessApp h;
  TWindow* w = OpenWindow(h, TRect(10, 5, 40, 15), "M", 1);
  // Title bar at screen row 6 (desktop row 5): drag it 5 right, 2 down.
  h.driver->PushDrag({20, 6}, {25, 8});
  TEvent e;
  h.app->GetEvent(e);
  h.app->HandleEvent(e);
  EXPECT_EQ(w->GetBounds(), TRect(15, 7, 45, 17));
  // Bottom-right corner at desktop (44,16) = screen (44,17): drag to grow by 3x2.
  h.driver->PushDrag({44, 17}, {47, 19});
  h.app->GetEvent(e);
  h.app->HandleEvent(e);
  EXPECT_EQ(w->GetBounds(), TRect(15, 7, 48, 19));
  // Double click on the title zooms.
  h.driver->PushMouse(evMouseDown, {30, 8}, mbLeftButton, true);
  h.driver->PushMouse(evMouseUp, {30, 8});
  for (int i = 0; i < 3; ++i) {
    h.app->GetEvent(e);
    h.app->HandleEvent(e);
  }
  EXPECT_EQ(w->GetBounds(), h.app->deskTop->GetExtent());
  // Click on the close icon [■] at desktop x 2..4 of the zoomed window, row 0.
  h.driver->PushClick({3, 1});
  for (int i = 0; i < 3; ++i) {
    h.app->GetEvent(e);
    h.app->HandleEvent(e);
  }
  EXPECT_EQ(h.app->deskTop->IndexOf(w), -1);
}

TEST(WindowSelection, AltNumberSelectsWindowOrFallsThrough) {
  HeadlessApp h;
  TWindow* one = OpenWindow(h, TRect(0, 0, 30, 10), "One", 1);
  TWindow* two = OpenWindow(h, TRect(5, 5, 35, 15), "Two", 2);
  std::vector<std::string> log;
  auto* probe = new ProbeView(TRect(1, 1, 5, 2), "p", &log);
  two->Insert(probe);
  ASSERT_EQ(h.app->deskTop->current, two);
  TEvent e = TEvent::Key(GetAltCode('1'));
  h.app->HandleEvent(e);
  EXPECT_EQ(e.what, evNothing);
  EXPECT_EQ(h.app->deskTop->current, one);
  EXPECT_EQ(h.app->deskTop->First(), one);
  EXPECT_TRUE(one->GetState(sfActive));
  EXPECT_FALSE(two->GetState(sfActive));
  two->Select();
  log.clear();
  e = TEvent::Key(GetAltCode('7'));  // no window 7: the focused view gets the key
  h.app->HandleEvent(e);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "p:16:" + std::to_string(GetAltCode('7')));
}

TEST(GrowModes, ScreenResizeMovesViewsByTheirGrowMode) {
  struct Case { uint8_t mode; TRect expected; };
  // A 20x10 view at (10,4) in a desktop that grows from 80x23 to 100x33.
  const std::vector<Case> cases = {
      {0, TRect(10, 4, 30, 14)},
      {gfGrowHiX | gfGrowHiY, TRect(10, 4, 50, 24)},
      {gfGrowAll, TRect(30, 14, 50, 24)},
      {gfGrowLoY | gfGrowHiY, TRect(10, 14, 30, 24)},
      {gfGrowAll | gfGrowRel, TRect(13, 6, 38, 20)},
  };
  for (const Case& c : cases) {
    HeadlessApp h;
    auto* v = new TView(TRect(10, 4, 30, 14));
    v->growMode = c.mode;
    h.app->deskTop->Insert(v);
    h.driver->PushResize({100, 35});
    h.driver->PushEvent(TEvent::Command(evCommand, cmQuit));
    h.app->Run();
    EXPECT_EQ(h.app->deskTop->size, (TPoint{100, 33}));
    EXPECT_EQ(v->GetBounds(), c.expected) << "mode " << int(c.mode);
    EXPECT_EQ(h.driver->Shown().Width(), 100);
  }
}

// A screen smaller than a window's minimum size leaves the window at that size (the
// minimum wins over the owner's size, as when dragging), and it grows back with the screen.
TEST(GrowModes, WindowKeepsItsMinimumSizeOnATinyScreen) {
  HeadlessApp h;
  auto* w = new TWindow(TRect(2, 1, 42, 13), "W", 1);
  h.app->deskTop->Insert(w);
  h.driver->PushResize({12, 5});
  h.driver->PushEvent(TEvent::Command(evCommand, cmQuit));
  h.app->Run();
  EXPECT_EQ(h.app->deskTop->size, (TPoint{12, 3}));
  EXPECT_EQ(w->size, TWindow::minWinSize);
  w->Locate(TRect(0, 0, 4, 2));
  EXPECT_EQ(w->size, TWindow::minWinSize);
  h.driver->PushResize({80, 25});
  h.driver->PushEvent(TEvent::Command(evCommand, cmQuit));
  h.app->Run();
  EXPECT_GE(w->size.x, TWindow::minWinSize.x);
  EXPECT_GE(w->size.y, TWindow::minWinSize.y);
}

class BarOwner : public TGroup {
 public:
  explicit BarOwner(const TRect& r) : TGroup(r) {}
  void HandleEvent(TEvent& event) override {
    TGroup::HandleEvent(event);
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged)
      changes.push_back(static_cast<TScrollBar*>(event.message.infoPtr)->value);
  }
  std::vector<int> changes;
};

TEST(ScrollBar, BroadcastsOnlyWhenTheValueChanges) {
  BarOwner g(TRect(0, 0, 20, 20));
  auto* bar = new TScrollBar(TRect(19, 0, 20, 10));
  g.Insert(bar);
  bar->SetParams(0, 0, 100, 9, 1);
  struct Step { std::function<void()> act; std::vector<int> expected; };
  const std::vector<Step> steps = {
      {[&] { bar->SetValue(5); }, {5}},
      {[&] { bar->SetValue(5); }, {5}},
      {[&] { bar->SetRange(0, 50); }, {5}},
      {[&] { bar->SetRange(0, 3); }, {5, 3}},      // value clamped into the new range
      {[&] { bar->SetValue(-4); }, {5, 3, 0}},
      {[&] { bar->SetValue(-4); }, {5, 3, 0}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    EXPECT_EQ(g.changes, steps[i].expected) << "step " << i;
  }
  // Keys move a vertical bar only with its own keys.
  bar->SetParams(1, 0, 10, 4, 1);
  g.changes.clear();
  struct KeyCase { uint16_t key; int expected; bool taken; };
  for (KeyCase k : {KeyCase{kbDown, 2, true}, KeyCase{kbPgDn, 6, true}, KeyCase{kbCtrlPgDn, 10, true},
                    KeyCase{kbLeft, 10, false}, KeyCase{kbCtrlPgUp, 0, true}}) {
    TEvent e = TEvent::Key(k.key);
    bar->HandleEvent(e);
    EXPECT_EQ(bar->value, k.expected) << k.key;
    EXPECT_EQ(e.what == evNothing, k.taken) << k.key;
  }
}

}  // namespace
}  // namespace velmora
