// TScroller following its bars, and the driver's mouse synthesis fed with explicit
// times (no clock is read by the test).
#include <gtest/gtest.h>

#include "tv/drivers/terminal_internal.h"
#include "tv/headless_testutil.h"
#include "tv/scroller.h"
#include "tv/window.h"

namespace velmora {
namespace {

class CountingScroller : public TScroller {
 public:
  using TScroller::TScroller;
  void Draw() override { ++draws; }
  int draws = 0;
};

TEST(Scroller, FollowsItsBarsAndDrawsOncePerScroll) {
  HeadlessApp h;
  auto* w = new TWindow(TRect(0, 0, 40, 12), "S", 1);
  h.app->deskTop->Insert(w);
  TScrollBar* hb = w->StandardScrollBar(sbHorizontal);
  TScrollBar* vb = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  TRect r = w->GetExtent();
  r.Grow(-1, -1);
  auto* s = new CountingScroller(r, hb, vb);
  w->Insert(s);
  s->SetLimit(100, 50);
  EXPECT_EQ(vb->maxVal, 50 - s->size.y);
  EXPECT_EQ(hb->maxVal, 100 - s->size.x);
  EXPECT_EQ(vb->pgStep, s->size.y - 1);
  s->draws = 0;
  s->ScrollTo(5, 7);
  EXPECT_EQ(s->delta, (TPoint{5, 7}));
  EXPECT_EQ(s->draws, 1);
  // A key the focused scroller leaves alone reaches the post-processing bar.
  TEvent e = TEvent::Key(kbPgDn);
  h.app->HandleEvent(e);
  EXPECT_EQ(s->delta.y, 7 + vb->pgStep);
  // A limit below the window clamps the delta back to 0.
  s->SetLimit(10, 5);
  EXPECT_EQ(s->delta, (TPoint{0, 0}));
}

TEST(MouseSynth, DoubleClicksAndAutoRepeatFromPressesAndTimes) {
  using terminal::Clock;
  terminal::MouseSynth m;
  Clock::time_point t0{};
  auto press = [&](Clock::time_point at, TPoint where) {
    TEvent e;
    e.what = evMouseDown;
    e.mouse.where = where;
    e.mouse.buttons = mbLeftButton;
    m.Note(e, at);
    return e.mouse.doubleClick;
  };
  auto release = [&](Clock::time_point at) {
    TEvent e;
    e.what = evMouseUp;
    m.Note(e, at);
  };
  using std::chrono::milliseconds;
  struct Step { int atMs; TPoint where; bool doubleClick; };
  const Step steps[] = {
      {1000, {5, 5}, false}, {1200, {5, 5}, true},   // second press soon after: double
      {1300, {5, 5}, false},                          // a third starts over
      {2000, {5, 5}, false}, {2900, {5, 5}, false},  // too slow
      {3000, {6, 5}, false},                          // elsewhere
  };
  for (const Step& s : steps) {
    EXPECT_EQ(press(t0 + milliseconds(s.atMs), s.where), s.doubleClick) << s.atMs;
    release(t0 + milliseconds(s.atMs + 10));
  }
  EXPECT_FALSE(m.Held());
  press(t0 + milliseconds(5000), {1, 2});
  ASSERT_TRUE(m.Held());
  EXPECT_EQ(m.NextAuto(), t0 + milliseconds(5000) + terminal::MouseSynth::kRepeatDelay);
  TEvent a = m.TakeAuto(m.NextAuto());
  EXPECT_EQ(a.what, evMouseAuto);
  EXPECT_EQ(a.mouse.where, (TPoint{1, 2}));
  EXPECT_EQ(m.NextAuto(), t0 + milliseconds(5400) + terminal::MouseSynth::kRepeatRate);
}

}  // namespace
}  // namespace velmora
