// Opening an area on real JAM and *.MSG bases: counters, the message the reader starts
// on and the lastread pointer written; recounts.
#include "shell/area_open.h"

#include <gtest/gtest.h>

#include "core/fileio.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "tv/event.h"
#include "tv/window.h"

namespace velmora {
namespace {

using testing::AddArea;
using testing::FillBase;
using testing::SetLastRead;

class AreaOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetRunSetup();
    SetRunAreas(&areas);
    SetAreaViewerOpener([this](AreaContext& ctx, bool list) {
      shownMsg = ctx.Base->GetMsgNum();
      openedList = list;
      ++opened;
    });
  }
  void TearDown() override {
    SetAreaViewerOpener(nullptr);
    SetRunAreas(nullptr);
  }
  std::string Spec(const AreaItem& a) const { return AreaBaseSpec(a); }
  int32_t LastReadOf(const AreaItem& a) {
    std::unique_ptr<MsgBase> base;
    if (!OpenMsgBase(Spec(a), base)) return -1;
    const int32_t n = base->ReadLastRead(LastReadKey(a.BaseType));
    CloseMsgBase(base);
    return n;
  }

  velmora::testing::TempDir dir;
  AreaList areas;
  int32_t shownMsg = -1;
  bool openedList = false;
  int opened = 0;
};

struct OpenCase {
  const char* name;
  uint8_t type;
  int32_t lastRead;
  bool startAfter;      // ViewerOptions 01h
  int deleteFirst;      // the first n messages (*.MSG files) deleted before the open
  int32_t shown;
  int32_t unread;
};

TEST_F(AreaOpenTest, OpenPlacesTheBaseAndCountsWhatFollows) {
  const OpenCase cases[] = {
      {"lastread 0, JAM", kBaseJam, 0, false, 0, 1, 9},
      // Echomail *.MSG areas start at 2.msg (1.msg is the tossers' high-water mark).
      {"lastread 0, *.MSG", kBaseMsgDir, 0, false, 0, 2, 9},
      {"on 5, start after", kBaseJam, 5, true, 0, 6, 4},
      {"on 5, start on it", kBaseJam, 5, false, 0, 5, 5},
      {"on 5, *.MSG start after", kBaseMsgDir, 5, true, 0, 6, 5},
      {"above the highest", kBaseJam, 50, false, 0, 10, 0},
      {"below the first", kBaseMsgDir, 3, false, 3, 5, 6},
  };
  int n = 0;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir / std::to_string(n++);
    if (c.type == kBaseMsgDir) path += "/";
    if (c.type == kBaseMsgDir) MakeDirPath(path);
    AreaItem& area = AddArea(areas, std::string("AREA") + std::to_string(n), c.type, path);
    FillBase(Spec(area), 10);
    for (int d = 2; d <= c.deleteFirst + 1; ++d)
      ASSERT_EQ(EraseFile(path + std::to_string(d) + ".msg"), 0);
    SetLastRead(Spec(area), c.lastRead, LastReadKey(c.type));
    GlobalSetup().Record.ViewerOptions = c.startAfter ? 1 : 0;
    opened = 0;
    OpenArea(&area);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(shownMsg, c.shown);
    EXPECT_EQ(area.UnreadCount, c.unread);
    EXPECT_EQ(area.Total, 10 - c.deleteFirst);
    EXPECT_EQ(LastReadOf(area), c.shown);
    EXPECT_FALSE(IsAreaOpen(area.Tag));  // no reader yet: the context closed again
  }
}

TEST_F(AreaOpenTest, AnEmptyPathOpensNothingAndAMissingBaseIsCreated) {
  AreaItem& noPath = AddArea(areas, "NOPATH", kBaseJam, "");
  OpenArea(&noPath);
  EXPECT_EQ(opened, 0);
  AreaItem& fresh = AddArea(areas, "FRESH", kBaseJam, dir / "fresh");
  OpenArea(&fresh);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(fresh.Total, 0);
  EXPECT_TRUE(FileExists(dir / "fresh.jhr"));
}

TEST_F(AreaOpenTest, TheMessageListOpensWhenTheSettingAsksAndTheBookmarkIsKept) {
  AreaItem& area = AddArea(areas, "LIST", kBaseJam, dir / "list");
  FillBase(Spec(area), 4);
  GlobalSetup().Interface.MsgOptions = kMsgOptionsOpenList | kMsgOptionsBookmark;
  uint32_t bookmark = 0;
  SetAreaViewerOpener([&](AreaContext& ctx, bool list) {
    openedList = list;
    bookmark = ctx.Bookmark;
    EXPECT_EQ(ctx.Base->Owner, ctx.Link.get());
    EXPECT_EQ(ctx.Area, &area);
  });
  OpenArea(&area);
  EXPECT_TRUE(openedList);
  EXPECT_EQ(bookmark, 1u);  // 4 messages, 3 after the one shown
}

TEST_F(AreaOpenTest, ARecountWithAnUnchangedCountKeepsUnreadAndClearsChanged) {
  AreaItem& area = AddArea(areas, "SAME", kBaseJam, dir / "same");
  FillBase(Spec(area), 10);
  area.Total = 10;
  area.UnreadCount = 3;
  area.Changed = 1;
  SetLastRead(Spec(area), 0, LastReadKey(kBaseJam));  // moved by another program
  TEvent event = TEvent::Command(evCommand, cmRecountAreas);
  RecountAreas(event);
  EXPECT_EQ(event.what, evNothing);
  EXPECT_EQ(area.UnreadCount, 3);
  EXPECT_EQ(area.Changed, 0);
  FillBase(Spec(area), 2);
  RecountAreas(event);
  EXPECT_EQ(area.Total, 12);
  EXPECT_EQ(area.UnreadCount, 12);
  EXPECT_EQ(area.Changed, 1);
}

// An open area's reader that asks for another recount while it takes one (as an error
// box or a lock wait that sees the flag file again would).
class NestingReader : public TWindow {
 public:
  NestingReader() : TWindow(TRect(0, 0, 10, 4), "", 0) {}
  void HandleEvent(TEvent& event) override {
    if (event.what != evCommand || event.message.command != cmRecountAreas) return;
    ++calls;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (calls == 1) {
      TEvent again = TEvent::Command(evCommand, cmRecountAreas);
      RecountAreas(again);
    }
    --depth;
  }
  int calls = 0, depth = 0, maxDepth = 0;
};

TEST_F(AreaOpenTest, ARecountAskedForDuringOneRunsOnceAfterItNeverNested) {
  AreaItem& area = AddArea(areas, "OPEN", kBaseJam, dir / "open");
  AreaContext* ctx = nullptr;
  ASSERT_TRUE(OpenAreaContext(area.Tag, ctx));
  NestingReader reader;
  ctx->ReaderWin = &reader;
  TEvent event = TEvent::Command(evCommand, cmRecountAreas);
  RecountAreas(event);
  EXPECT_EQ(reader.calls, 2);
  EXPECT_EQ(reader.maxDepth, 1);
  ctx->ReaderWin = nullptr;
  CloseAreaContext(ctx);
}

TEST(AreaBaseSpec, TypesGiveTheirLettersAndHudsonItsBoard) {
  AreaItem a;
  a.Path.assign("/x/y");
  a.BaseType = 37;
  EXPECT_EQ(AreaBaseSpec(a), "H007/x/y");
  a.BaseType = kBaseSquish;
  EXPECT_EQ(AreaBaseSpec(a), "S/x/y");
  a.BaseType = kBaseMsgDir;
  EXPECT_EQ(AreaBaseSpec(a), "F/x/y");
  a.BaseType = 9;
  EXPECT_EQ(AreaBaseSpec(a), "");
}

}  // namespace
}  // namespace velmora
