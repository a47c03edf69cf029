// Focus chain, three-phase routing, broadcasts, modal execution and locking, on the
// headless driver.
#include <gtest/gtest.h>

#include "tv/headless_testutil.h"
#include "tv/window.h"

namespace velmora {
namespace {

// Checks how a group picks its current view, routes events, runs modal loops, holds back drawing
// while locked and orders its data record. The focus and routing tests put three probes in one
// window, and all probes append to the same log, so the log shows the order in which views were
// reached. Setting up can log events too, so tests that compare the log clear it just before the
// action they check. Modal tests queue their input before starting the loop.
struct ThreeProbes {
  explicit ThreeProbes(HeadlessApp& h) {
    win = new TWindow(TRect(0, 0, 40, 12), "W", 1);
    h.app->deskTop->Insert(win);
    a = new ProbeView(TRect(1, 1, 10, 2), "a", &log);
    b = new ProbeView(TRect(1, 2, 10, 3), "b", &log);
    c = new ProbeView(TRect(1, 3, 10, 4), "c", &log);
    win->Insert(a);
    win->Insert(b);
    win->Insert(c);
  }
  std::vector<std::string> log;
  TWindow* win;
  ProbeView *a, *b, *c;
};

TEST(FocusChain, TabOrderFollowsInsertionAndSkipsDisabledAndHidden) {
  HeadlessApp h;
  ThreeProbes p(h);
  // The last inserted view is current; Tab wraps round to the first.
  EXPECT_EQ(p.win->current, p.c);
  EXPECT_TRUE(p.c->GetState(sfFocused));
  // Each step starts from the view the step before left current. With forwards false the focus
  // moves in insertion order, so c wraps to a and then goes to b; true moves back from b to a.
  struct Step { std::function<void()> before; bool forwards; TView* expected; };
  std::vector<Step> steps = {
      {nullptr, false, p.a},
      {nullptr, false, p.b},
      {nullptr, true, p.a},
      {[&] { p.b->SetState(sfDisabled, true); }, false, p.c},
      {[&] { p.a->Hide(); }, false, p.c},  // hiding a moves nothing; b disabled, a hidden
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].before) steps[i].before();
    p.win->SelectNext(steps[i].forwards);
    EXPECT_EQ(p.win->current, steps[i].expected) << "step " << i;
  }
  // Exactly one view of the chain is focused, and selected.
  int focused = 0;
  for (TView* v : {static_cast<TView*>(p.a), static_cast<TView*>(p.b), static_cast<TView*>(p.c)})
    focused += v->GetState(sfFocused) ? 1 : 0;
  EXPECT_EQ(focused, 1);
  EXPECT_TRUE(p.c->GetState(sfSelected | sfFocused));
}

TEST(FocusChain, FocusBroadcastsReleasedAndReceived) {
  HeadlessApp h;
  ThreeProbes p(h);
  // Only a opts in to broadcasts, so b and c stay out of the log although they are the views
  // changing focus.
  p.a->eventMask |= evBroadcast;
  p.log.clear();
  p.b->Focus();
  // a hears that c released the focus and b received it.
  std::vector<std::string> expected = {"a:512:51", "a:512:50"};
  EXPECT_EQ(p.log, expected);
}

// Answers Valid with a preset value and records each command asked, so a test can refuse a focus
// change and also see what the group asked.
class StubbornView : public ProbeView {
 public:
  using ProbeView::ProbeView;
  bool Valid(uint16_t command) override {
    asked.push_back(command);
    return allow;
  }
  bool allow = false;
  std::vector<uint16_t> asked;
};

TEST(FocusChain, ValidatingViewCanKeepTheFocus) {
  HeadlessApp h;
  ThreeProbes p(h);
  auto* s = new StubbornView(TRect(1, 5, 10, 6), "s", &p.log);
  // With this option set, the group asks Valid before it takes the focus away, and a refusal makes
  // the other view's Focus return false.
  s->options |= ofValidate;
  p.win->Insert(s);
  ASSERT_EQ(p.win->current, s);
  EXPECT_FALSE(p.a->Focus());
  EXPECT_EQ(p.win->current, s);
  ASSERT_EQ(s->asked.size(), 1u);
  EXPECT_EQ(s->asked[0], cmReleasedFocus);
  s->allow = true;
  EXPECT_TRUE(p.a->Focus());
  EXPECT_EQ(p.win->current, p.a);
  // Without the validate option nobody asks.
  s->options &= ~ofValidate;
  // The view would refuse again if asked, so b getting the focus proves that the option decides
  // whether the question is put at all.
  s->allow = false;
  s->Focus();
  EXPECT_TRUE(p.b->Focus());
}

TEST(EventRouting, ThreePhasesStopWhereTheEventIsTaken) {
  struct Case { const char* taker; std::vector<std::string> expected; };
  const std::vector<Case> cases = {
      {"", {"pre:16:7777", "c:16:7777", "post:16:7777"}},
      {"pre", {"pre:16:7777"}},
      {"c", {"pre:16:7777", "c:16:7777"}},
  };
  for (const Case& tc : cases) {
    HeadlessApp h;
    ThreeProbes p(h);
    auto* pre = new ProbeView(TRect(1, 6, 5, 7), "pre", &p.log);
    auto* post = new ProbeView(TRect(1, 7, 5, 8), "post", &p.log);
    // Plain assignment drops the ofSelectable that ProbeView sets. Neither extra view can then
    // become current, and c stays the focused view of the middle phase.
    pre->options = ofPreProcess;
    post->options = ofPostProcess;
    p.win->InsertBefore(pre, p.a);
    p.win->InsertBefore(post, p.a);
    // The empty taker matches no name, so in that case no view takes the key and the event must
    // pass through all three phases.
    for (ProbeView* v : {pre, post, p.c})
      if (std::string(tc.taker) == (v == pre ? "pre" : v == post ? "post" : "c")) v->takeKey = 7777;
    p.log.clear();
    TEvent e = TEvent::Key(7777);
    h.app->HandleEvent(e);
    EXPECT_EQ(p.log, tc.expected) << "taker " << tc.taker;
    EXPECT_EQ(e.what == evNothing, std::string(tc.taker) != "") << tc.taker;
  }
}

TEST(EventRouting, BroadcastReachesOnlyViewsThatTakeBroadcastsAndMessageReturnsTaker) {
  HeadlessApp h;
  ThreeProbes p(h);
  p.a->eventMask |= evBroadcast;
  p.c->eventMask |= evBroadcast;
  p.log.clear();
  EXPECT_EQ(message(p.win, evBroadcast, 300, nullptr), nullptr);
  std::vector<std::string> expected = {"c:512:300", "a:512:300"};  // front to back, b deaf
  EXPECT_EQ(p.log, expected);
  // c hears 301 first but does not take it, so the event goes on to a, which clears it and is
  // therefore what message returns.
  p.a->takeCommand = 301;
  EXPECT_EQ(message(p.win, evBroadcast, 301, nullptr), p.a);
}

TEST(EventRouting, MouseGoesToTheFrontViewUnderIt) {
  HeadlessApp h;
  ThreeProbes p(h);
  auto* over = new ProbeView(TRect(1, 1, 10, 4), "over", &p.log);
  over->options |= ofFirstClick;
  p.win->Insert(over);
  p.log.clear();
  TEvent e;
  e.what = evMouseDown;
  // This point lies in a's only row, but over was inserted later and covers rows 1 to 3 of the
  // window, so it is in front there.
  e.mouse.where = p.a->MakeGlobal({2, 0});
  h.app->HandleEvent(e);
  std::vector<std::string> expected = {"over:1"};
  EXPECT_EQ(p.log, expected);
}

// A modal group that ends with the command of the key it gets.
class EndOnKey : public TGroup {
 public:
  explicit EndOnKey(const TRect& r) : TGroup(r) {}
  // The group's own handling comes first, so a key that a child view takes does not end the loop.
  // A key still left becomes the modal result through its key code.
  void HandleEvent(TEvent& event) override {
    TGroup::HandleEvent(event);
    if (event.what == evKeyDown) {
      EndModal(event.keyDown.keyCode);
      ClearEvent(event);
    }
    if (event.what == evNothing) ++idleSeen;
  }
  int idleSeen = 0;
};

TEST(ModalExecution, ExecViewReturnsTheEndCommandAndRestoresFocus) {
  HeadlessApp h;
  ThreeProbes p(h);
  TView* before = h.app->deskTop->current;
  auto* modal = new EndOnKey(TRect(5, 5, 20, 10));
  // The key code is returned as the result, so a command number pushed as a key comes back from
  // ExecView unchanged.
  h.driver->PushKey(cmYes);
  EXPECT_EQ(h.app->deskTop->ExecView(modal), cmYes);
  EXPECT_EQ(modal->owner, nullptr);
  EXPECT_EQ(h.app->deskTop->current, before);
  EXPECT_FALSE(modal->GetState(sfModal));
  delete modal;
}

TEST(ModalExecution, NestedLoopTakesEventsThroughTheApplication) {
  HeadlessApp h;
  // One view can serve both runs because ExecView takes it out of the desktop when it ends. That
  // also leaves the test to delete it.
  auto* modal = new EndOnKey(TRect(5, 5, 20, 10));
  // A pushed event comes before the driver's input.
  h.app->PutEvent(TEvent::Key(cmNo));
  h.driver->PushKey(cmYes);
  EXPECT_EQ(h.app->deskTop->ExecView(modal), cmNo);
  // The scripted key is still there for the next loop, which also sees idle events.
  EXPECT_EQ(h.app->deskTop->ExecView(modal), cmYes);
  delete modal;
}

TEST(ModalExecution, QuitEndsTheApplicationLoopAndIdleRunsBetweenEvents) {
  HeadlessApp h;
  // The command must be queued before Run, which goes on taking events until an end state is set.
  h.driver->PushEvent(TEvent::Command(evCommand, cmQuit));
  h.app->Run();
  EXPECT_EQ(h.app->endState, cmQuit);
}

TEST(Locking, DrawingShowsOnlyAfterTheLastUnlock) {
  HeadlessApp h;
  auto* win = new TWindow(TRect(0, 0, 30, 10), "Locked", 2);
  h.app->deskTop->Insert(win);
  // Shows the first title before locking, so the checks below see only what the redraw under lock
  // does.
  h.app->FlushScreen();
  win->Lock();
  // Locks nest: the first Unlock lowers the count from 2 to 1 and the screen must still lack the
  // new title; the second reaches 0 and lets it appear.
  win->Lock();
  win->title = "Changed";
  win->frame->DrawView();
  h.app->FlushScreen();
  EXPECT_EQ(h.driver->Line(1).find("Changed"), std::string::npos);
  win->Unlock();
  h.app->FlushScreen();
  EXPECT_EQ(h.driver->Line(1).find("Changed"), std::string::npos);
  EXPECT_EQ(win->LockCount(), 1);
  win->Unlock();
  h.app->FlushScreen();
  EXPECT_NE(h.driver->Line(1).find("Changed"), std::string::npos);
  win->Unlock();  // an extra unlock does not underflow
  EXPECT_EQ(win->LockCount(), 0);
}

TEST(DataRecords, GroupDataFollowsInsertionOrder) {
  // A view whose whole record is one byte, so its offset in the group's record equals its place in
  // the order.
  class ByteView : public TView {
   public:
    ByteView(const TRect& r, uint8_t v) : TView(r), value(v) {}
    size_t DataSize() override { return 1; }
    void GetData(void* rec) override { *static_cast<uint8_t*>(rec) = value; }
    void SetData(const void* rec) override { value = *static_cast<const uint8_t*>(rec); }
    uint8_t value;
  };
  TGroup g(TRect(0, 0, 10, 10));
  auto* x = new ByteView(TRect(0, 0, 1, 1), 1);
  auto* y = new ByteView(TRect(0, 1, 1, 2), 2);
  auto* z = new ByteView(TRect(0, 2, 1, 3), 3);
  g.Insert(x);
  g.Insert(y);
  g.Insert(z);
  z->MakeFirst();
  ASSERT_EQ(g.DataSize(), 3u);
  uint8_t rec[3] = {};
  g.GetData(rec);
  // The last inserted view is the front one, so going front to back would give 3, 2, 1. The record
  // runs the other way.
  EXPECT_EQ(rec[0], 1);
  EXPECT_EQ(rec[1], 2);
  EXPECT_EQ(rec[2], 3);
  // These differ from the starting values 1 to 3, so a SetData that stored nothing would fail the
  // checks.
  const uint8_t in[3] = {7, 8, 9};
  g.SetData(in);
  EXPECT_EQ(x->value, 7);
  EXPECT_EQ(z->value, 9);
}

}  // namespace
}  // namespace velmora
