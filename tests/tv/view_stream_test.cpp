// Storing views on a stream and loading them back: the view's stored bytes, a window
// with its frame and scroll bars round trip with every link, a desktop restores its
// current window, and truncated or damaged streams fail cleanly.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <typeinfo>
#include <vector>

#include "tv/base/byteorder.h"
#include "tv/base/stream.h"
#include "tv/desktop.h"
#include "tv/headless_testutil.h"
#include "tv/scroller.h"
#include "tv/window.h"

namespace velmora {
namespace {

class ViewStream : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterViewTypes(); }
  // Selecting windows enables window commands in the global command set.
  void SetUp() override { TView::GetCommands(saved_); }
  void TearDown() override { TView::SetCommands(saved_); }

 private:
  TCommandSet saved_;
};

std::vector<uint8_t> StoreObject(const TObject* obj) {
  TMemoryStream s;
  s.Put(obj);
  EXPECT_EQ(s.Status(), stOk);
  return s.Bytes();
}

template <class T>
std::unique_ptr<T> LoadObject(const std::vector<uint8_t>& bytes, int* status = nullptr) {
  TMemoryStream s(bytes);
  std::unique_ptr<T> obj(s.Get<T>());
  if (status != nullptr) *status = s.Status();
  return obj;
}

// The stored TView fields, written from the layout (not by the code under test).
void PutViewFields(ByteWriter& w, TRect bounds, uint16_t state, uint16_t options) {
  w.I32(bounds.a.x);
  w.I32(bounds.a.y);
  w.I32(bounds.b.x - bounds.a.x);
  w.I32(bounds.b.y - bounds.a.y);
  w.I32(0);  // cursor
  w.I32(0);
  w.U8(0);     // growMode
  w.U8(0x20);  // dragMode
  w.U16(0);    // helpCtx
  w.U16(state);
  w.U16(options);
  w.U16(evMouseDown | evKeyDown | evCommand);
}

// A window 40x12 with a frame, both standard scroll bars and a scroller on them,
// built the way the program builds one.
struct BuiltWindow {
  BuiltWindow() {
    win = std::make_unique<TWindow>(TRect(5, 3, 45, 15), "Mail", 3);
    win->flags = wfMove | wfClose;
    win->palette = wpCyanWindow;
    win->zoomRect = TRect(0, 0, 80, 23);
    win->helpCtx = 0x1234;
    h = win->StandardScrollBar(sbHorizontal);
    v = win->StandardScrollBar(sbVertical | sbHandleKeyboard);
    TRect r = win->GetExtent();
    r.Grow(-1, -1);
    scroller = new TScroller(r, h, v);
    scroller->growMode = gfGrowHiX | gfGrowHiY;
    win->Insert(scroller);
    scroller->SetLimit(200, 90);
    scroller->ScrollTo(7, 11);
    scroller->SetCursor(2, 1);
  }
  std::unique_ptr<TWindow> win;
  TScrollBar* h;
  TScrollBar* v;
  TScroller* scroller;
};

void ExpectSameView(const TView& a, const TView& b) {
  EXPECT_EQ(typeid(a), typeid(b));
  EXPECT_EQ(a.GetBounds(), b.GetBounds());
  EXPECT_EQ(a.cursor, b.cursor);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.options, b.options);
  EXPECT_EQ(a.growMode, b.growMode);
  EXPECT_EQ(a.dragMode, b.dragMode);
  EXPECT_EQ(a.helpCtx, b.helpCtx);
  EXPECT_EQ(a.eventMask, b.eventMask);
}

TEST_F(ViewStream, ViewFieldsAreStoredInTheirLayout) {
  TView view(TRect(3, 4, 13, 6));
  view.cursor = {1, 0};
  view.growMode = gfGrowHiX;
  view.dragMode = dmDragMove | dmLimitLoY;
  view.helpCtx = 0x1234;
  view.options = ofSelectable | ofFirstClick;
  view.eventMask = evMouseDown | evBroadcast;
  const std::vector<uint8_t> expected = {
      1, 0, 0, 0,                                       // type TView
      3, 0, 0, 0, 4, 0, 0, 0,                           // origin
      10, 0, 0, 0, 2, 0, 0, 0,                          // size
      1, 0, 0, 0, 0, 0, 0, 0,                           // cursor
      0x04, 0x21,                                       // growMode, dragMode
      0x34, 0x12, 0x01, 0x00, 0x05, 0x00, 0x01, 0x02};  // helpCtx state options mask
  EXPECT_EQ(StoreObject(&view), expected);

  auto back = LoadObject<TView>(expected);
  ASSERT_NE(back, nullptr);
  ExpectSameView(view, *back);
}

TEST_F(ViewStream, WindowWithFrameAndScrollBarsRoundTrips) {
  BuiltWindow built;
  TWindow& orig = *built.win;
  auto loaded = LoadObject<TWindow>(StoreObject(&orig));
  ASSERT_NE(loaded, nullptr);

  ExpectSameView(orig, *loaded);
  EXPECT_EQ(loaded->title, "Mail");
  EXPECT_EQ(loaded->number, 3);
  EXPECT_EQ(loaded->flags, wfMove | wfClose);
  EXPECT_EQ(loaded->palette, wpCyanWindow);
  EXPECT_EQ(loaded->zoomRect, TRect(0, 0, 80, 23));

  // Same subviews in the same order, each owned by the loaded window.
  const auto& a = orig.Subviews();
  const auto& b = loaded->Subviews();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSameView(*a[i], *b[i]);
    EXPECT_EQ(b[i]->owner, loaded.get());
  }

  // The links point at the loaded window's own views, at the original places.
  ASSERT_NE(loaded->frame, nullptr);
  EXPECT_EQ(loaded->IndexOf(loaded->frame), orig.IndexOf(orig.frame));
  auto* scroller = dynamic_cast<TScroller*>(b[orig.IndexOf(built.scroller)]);
  ASSERT_NE(scroller, nullptr);
  ASSERT_NE(scroller->hScrollBar, nullptr);
  ASSERT_NE(scroller->vScrollBar, nullptr);
  EXPECT_EQ(loaded->IndexOf(scroller->hScrollBar), orig.IndexOf(built.h));
  EXPECT_EQ(loaded->IndexOf(scroller->vScrollBar), orig.IndexOf(built.v));
  EXPECT_EQ(scroller->delta, (TPoint{7, 11}));
  EXPECT_EQ(scroller->limit, (TPoint{200, 90}));
  EXPECT_EQ(scroller->vScrollBar->value, 11);
  EXPECT_EQ(scroller->vScrollBar->maxVal, built.v->maxVal);
  EXPECT_EQ(scroller->vScrollBar->pgStep, built.v->pgStep);
  EXPECT_EQ(loaded->current, scroller);
  EXPECT_TRUE(scroller->GetState(sfSelected));

  // Stored again, the loaded window gives the same bytes.
  EXPECT_EQ(StoreObject(loaded.get()), StoreObject(&orig));
}

TEST_F(ViewStream, LoadedWindowWorksOnTheDesktop) {
  HeadlessApp h;
  auto* live = new TWindow(TRect(2, 2, 30, 10), "Live", 1);
  TProgram::deskTop->Insert(live);
  ASSERT_TRUE(live->GetState(sfFocused | sfActive | sfExposed));
  std::vector<uint8_t> bytes = StoreObject(live);

  // Loaded, it is detached: no trace of the place it was stored from.
  auto loaded = LoadObject<TWindow>(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->state & kRunningState, 0);
  EXPECT_EQ(loaded->frame->state & kRunningState, 0);
  EXPECT_EQ(loaded->state, sfVisible | sfShadow);

  // Inserted on the desktop, it becomes the active window and draws its frame.
  TWindow* w = loaded.release();
  w->MoveTo(40, 5);
  TProgram::deskTop->Insert(w);
  EXPECT_TRUE(w->GetState(sfActive | sfSelected | sfExposed));
  EXPECT_TRUE(w->frame->GetState(sfActive));
  EXPECT_FALSE(live->GetState(sfActive));
  TPoint corner = w->MakeGlobal({0, 0});
  EXPECT_EQ(h.driver->CharAt(corner.x, corner.y), 0xC9);  // double line: active
}

TEST_F(ViewStream, DesktopRestoresBackgroundOrderAndCurrentWindow) {
  TDesktop desk(TRect(0, 0, 80, 23));
  auto* one = new TWindow(TRect(0, 0, 30, 10), "One", 1);
  auto* two = new TWindow(TRect(10, 5, 40, 15), "Two", 2);
  desk.Insert(one);
  desk.Insert(two);
  one->Select();  // top-select: One comes to the front
  ASSERT_EQ(desk.current, one);
  std::vector<uint8_t> bytes = StoreObject(&desk);

  auto loaded = LoadObject<TDesktop>(bytes);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->Subviews().size(), 3u);
  EXPECT_EQ(loaded->background, loaded->Subviews()[0]);
  EXPECT_EQ(loaded->background->pattern, TDesktop::defaultBkgrnd);
  auto* front = dynamic_cast<TWindow*>(loaded->First());
  auto* back = dynamic_cast<TWindow*>(loaded->Subviews()[1]);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(front->title, "One");
  EXPECT_EQ(back->title, "Two");
  EXPECT_EQ(loaded->current, front);
  EXPECT_TRUE(front->GetState(sfSelected | sfActive));
  EXPECT_FALSE(back->GetState(sfSelected));
  EXPECT_FALSE(back->GetState(sfActive));
}

TEST_F(ViewStream, GroupOfPlainViewsLoadsWhenItEndsTheStream) {
  // Plain views are the smallest subviews (38 bytes): the count check must allow
  // exactly that much per subview.
  TGroup group(TRect(0, 0, 30, 10));
  for (int i = 0; i < 5; ++i) group.Insert(new TView(TRect(i, 0, i + 1, 1)));
  std::vector<uint8_t> bytes = StoreObject(&group);
  ASSERT_EQ(bytes.size(), 4 + 34 + 4 + 5 * 38 + 4u);
  auto loaded = LoadObject<TGroup>(bytes);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->Subviews().size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(loaded->Subviews()[i]->origin.x, i);
  EXPECT_EQ(loaded->current, nullptr);
}

TEST_F(ViewStream, EveryTruncationFailsCleanly) {
  BuiltWindow built;
  std::vector<uint8_t> bytes = StoreObject(built.win.get());
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    int status = stOk;
    auto loaded = LoadObject<TWindow>({bytes.begin(), bytes.begin() + n}, &status);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(status, stReadError);
  }
}

// A hand-made window holding a frame and a scroll bar; the arguments let a case break
// one rule of the stored form.
std::vector<uint8_t> WindowStream(uint32_t count, int32_t barValue, uint32_t currentRef,
                                  uint32_t frameRef, int32_t frameWidth = 20) {
  ByteWriter w;
  w.U32(kStreamTWindow);
  PutViewFields(w, TRect(0, 0, 20, 8), sfVisible | sfShadow, ofSelectable | ofTopSelect);
  w.U32(count);
  w.U32(kStreamTFrame);
  PutViewFields(w, TRect(0, 0, frameWidth, 8), sfVisible, 0);
  w.U32(kStreamTScrollBar);
  PutViewFields(w, TRect(19, 1, 20, 7), sfVisible, 0);
  for (int32_t v : {barValue, 0, 10, 5, 1}) w.I32(v);  // value min max page arrow
  w.U32(currentRef);
  w.U8(wfMove);
  for (int i = 0; i < 4; ++i) w.I32(0);  // zoomRect
  w.I16(1);                              // number
  w.I16(0);                              // palette
  w.U32(frameRef);
  w.U8(1);
  w.U8('T');
  return w.Take();
}

TEST_F(ViewStream, DamagedStreamsAreRefused) {
  // The sound stream loads, so each case below fails for its one fault.
  auto good = LoadObject<TWindow>(WindowStream(2, 3, 2, 1));
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->frame, good->Subviews()[0]);
  EXPECT_EQ(good->title, "T");

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int status;
  };
  // The frame's type number follows the window's type, its view fields and the count.
  constexpr size_t kFrameTypeAt = 4 + 34 + 4;
  std::vector<uint8_t> unknown = WindowStream(2, 3, 2, 1);
  unknown[kFrameTypeAt] = 0x7F;  // an unregistered type number
  std::vector<uint8_t> missing = WindowStream(2, 3, 2, 1);
  for (size_t i = 0; i < 4; ++i) missing[kFrameTypeAt + i] = 0;  // a 0 subview
  const Case cases[] = {
      {"count beyond the data", WindowStream(0x40000000, 3, 2, 1), stReadError},
      {"count past the subviews", WindowStream(3, 3, 2, 1), stReadError},
      {"bar value out of range", WindowStream(2, 11, 2, 1), stReadError},
      {"current index past the subviews", WindowStream(2, 3, 3, 1), stReadError},
      {"frame index past the subviews", WindowStream(2, 3, 2, 7), stReadError},
      {"frame link to the scroll bar", WindowStream(2, 3, 2, 2), stReadError},
      {"negative width", WindowStream(2, 3, 2, 1, -1), stReadError},
      {"coordinate beyond the range", WindowStream(2, 3, 2, 1, 0x10000), stReadError},
      {"unregistered type", unknown, stGetError},
      {"missing subview", missing, stReadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = stOk;
    EXPECT_EQ(LoadObject<TWindow>(c.bytes, &status), nullptr);
    EXPECT_EQ(status, c.status);
  }
}

TEST_F(ViewStream, RandomDamageNeverCrashes) {
  BuiltWindow built;
  const std::vector<uint8_t> bytes = StoreObject(built.win.get());
  std::mt19937 rng(5);  // fixed seed: the same damage every run
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> damaged = bytes;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) damaged[rng() % damaged.size()] = static_cast<uint8_t>(rng());
    int status = stOk;
    auto loaded = LoadObject<TWindow>(damaged, &status);
    // Either refused, or a window whose links are its own views.
    EXPECT_EQ(loaded == nullptr, status != stOk);
    if (loaded == nullptr) continue;
    for (TView* p : loaded->Subviews()) EXPECT_EQ(p->owner, loaded.get());
    if (loaded->frame != nullptr) {
      EXPECT_GE(loaded->IndexOf(loaded->frame), 0);
    }
    if (loaded->current != nullptr) {
      EXPECT_GE(loaded->IndexOf(loaded->current), 0);
    }
  }
}

}  // namespace
}  // namespace velmora
