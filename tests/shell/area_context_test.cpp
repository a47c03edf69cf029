// Area slots and the life of a context: three areas at most, slot reuse, windows closing
// in either order, a thread window that reaches its context while it is disposed.
#include "shell/area_context.h"

#include <gtest/gtest.h>

#include "tv/window.h"

namespace velmora {
namespace {

// A window of an area that does what every reader, list and editor window does when it
// goes: clear its pointer in the context and close the context.
class StandInWindow : public TWindow {
 public:
  StandInWindow(AreaContext* ctx, TWindow* AreaContext::*slot)
      : TWindow(TRect(0, 0, 20, 5), "stand-in", 0), ctx_(ctx), slot_(slot) {
    ctx_->*slot_ = this;
  }
  ~StandInWindow() override {
    ctx_->*slot_ = nullptr;
    CloseAreaContext(ctx_);
  }

 private:
  AreaContext* ctx_;
  TWindow* AreaContext::*slot_;
};

// A thread window whose destructor looks at the context being freed and asks to close it.
class StandInThread : public TView {
 public:
  StandInThread(AreaContext* ctx, bool* sawCleared) : TView(TRect(0, 0, 1, 1)), ctx_(ctx), saw_(sawCleared) {}
  ~StandInThread() override {
    *saw_ = ctx_->ThreadWin == nullptr;
    CloseAreaContext(ctx_);
  }

 private:
  AreaContext* ctx_;
  bool* saw_;
};

class AreaContextTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (AreaContext*& c : AreaSlots()) {
      if (c == nullptr) continue;
      c->ReaderWin = c->MsgListWin = c->EditorWin = nullptr;
      CloseAreaContext(c);
    }
  }
};

TEST_F(AreaContextTest, AFourthAreaFindsNoSlotAndAFreedSlotIsTakenFirst) {
  AreaContext* a = nullptr;
  AreaContext* b = nullptr;
  AreaContext* c = nullptr;
  AreaContext* d = nullptr;
  ASSERT_TRUE(OpenAreaContext("A", a));
  ASSERT_TRUE(OpenAreaContext("B", b));
  ASSERT_TRUE(OpenAreaContext("C", c));
  EXPECT_FALSE(HasFreeAreaSlot());
  EXPECT_FALSE(OpenAreaContext("D", d));
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(AreaSlotIndex(c), 2);
  CloseAreaContext(a);
  ASSERT_TRUE(OpenAreaContext("D", d));
  EXPECT_EQ(AreaSlotIndex(d), 0);
  EXPECT_EQ(d->OwnAkaIndex, 0);
  ASSERT_NE(d->TextLines, nullptr);
  ASSERT_NE(d->KludgeLines, nullptr);
}

TEST_F(AreaContextTest, TagsThatDifferInCaseAreTwoContexts) {
  AreaContext* upper = nullptr;
  AreaContext* lower = nullptr;
  ASSERT_TRUE(OpenAreaContext("ECHO", upper));
  ASSERT_TRUE(OpenAreaContext("echo", lower));
  AreaContext* found = nullptr;
  ASSERT_TRUE(FindAreaContext("echo", found));
  EXPECT_EQ(found, lower);
  EXPECT_FALSE(IsAreaOpen("Echo"));
}

TEST_F(AreaContextTest, TheContextGoesWithTheLastOfItsWindowsInEitherOrder) {
  for (bool readerFirst : {true, false}) {
    AreaContext* ctx = nullptr;
    ASSERT_TRUE(OpenAreaContext("AREA", ctx));
    auto* reader = new StandInWindow(ctx, &AreaContext::ReaderWin);
    auto* list = new StandInWindow(ctx, &AreaContext::MsgListWin);
    delete (readerFirst ? static_cast<TWindow*>(reader) : list);
    EXPECT_TRUE(IsAreaOpen("AREA"));
    delete (readerFirst ? static_cast<TWindow*>(list) : reader);
    EXPECT_FALSE(IsAreaOpen("AREA"));
    EXPECT_TRUE(HasFreeAreaSlot());
  }
}

TEST_F(AreaContextTest, AnEditorKeepsTheContextAndIsTheActiveEditor) {
  AreaContext* ctx = nullptr;
  ASSERT_TRUE(OpenAreaContext("AREA", ctx));
  EXPECT_EQ(ActiveEditorWindow(), nullptr);
  auto* editor = new StandInWindow(ctx, &AreaContext::EditorWin);
  CloseAreaContext(ctx);
  EXPECT_TRUE(IsAreaOpen("AREA"));
  EXPECT_EQ(ActiveEditorWindow(), editor);
  delete editor;
  EXPECT_FALSE(IsAreaOpen("AREA"));
}

TEST_F(AreaContextTest, AThreadWindowIsDisposedWithTheContextWithoutASecondClose) {
  AreaContext* ctx = nullptr;
  ASSERT_TRUE(OpenAreaContext("AREA", ctx));
  bool sawCleared = false;
  ctx->ThreadWin = new StandInThread(ctx, &sawCleared);
  auto* reader = new StandInWindow(ctx, &AreaContext::ReaderWin);
  delete reader;  // under ASan a second free or a use after free fails here
  EXPECT_TRUE(sawCleared);
  EXPECT_FALSE(IsAreaOpen("AREA"));
}

}  // namespace
}  // namespace velmora
