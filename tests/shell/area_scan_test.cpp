// The start-up scan: cache records trusted or not, areas always counted, stopping it by
// key and by a click on its Cancel button.
#include "shell/area_scan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/area_cache.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "tv/headless_testutil.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {
namespace {

using testing::AddArea;
using testing::AreaBaseSpecForTest;
using testing::FillBase;

class AreaScanTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetRunSetup(); }
  AreaScanResult Scan(std::function<bool(TEvent&)> poll = [](TEvent&) { return false; }) {
    AreaScanOptions o;
    o.areas = &areas;
    o.cacheFile = dir / kAreaCacheName;
    o.poll = std::move(poll);
    return ScanAreas(o);
  }
  void Uncount() {
    for (AreaItem* a : areas) a->Total = kNotCounted, a->UnreadCount = 0;
  }
  velmora::testing::TempDir dir;
  AreaList areas;
};

TEST_F(AreaScanTest, UnchangedJamAreasComeFromTheCacheAndTheOthersFromTheirBases) {
  AreaItem& jam = AddArea(areas, "JAM", kBaseJam, dir / "jam");
  AreaItem& read = AddArea(areas, "READ", kBaseJam, dir / "read");
  std::filesystem::create_directory(dir / "msg");
  AreaItem& msg = AddArea(areas, "MSG", kBaseMsgDir, dir / "msg/");
  for (AreaItem* a : areas) FillBase(AreaBaseSpecForTest(*a), 3);
  AreaScanResult first = Scan();
  EXPECT_EQ(first.counted, 3);
  EXPECT_EQ(jam.Total, 3);
  EXPECT_EQ(msg.UnreadCount, 3);
  testing::AgeJamFiles(jam.Path);
  testing::AgeJamFiles(read.Path);
  ASSERT_EQ(WriteAreaCache(areas, dir / kAreaCacheName), 0);

  // READ's lastread file changes behind our back (read elsewhere).
  testing::SetLastRead(AreaBaseSpecForTest(read), 2, LastReadKey(kBaseJam));
  std::filesystem::last_write_time(read.Path + ".jlr",
                                   std::filesystem::last_write_time(read.Path + ".jlr") +
                                       std::chrono::hours(1));
  Uncount();
  AreaScanResult second = Scan();
  EXPECT_EQ(second.fromCache, 1);  // JAM only
  EXPECT_EQ(second.counted, 2);    // READ (changed) and MSG (always)
  EXPECT_EQ(jam.Total, 3);
  EXPECT_EQ(read.UnreadCount, 1);
  EXPECT_EQ(read.Changed, 1);
  EXPECT_EQ(msg.Total, 3);
}

TEST_F(AreaScanTest, EnterStopsTheScanAndTheRestStayUncounted) {
  for (const char* tag : {"A", "B", "C"}) {
    AreaItem& a = AddArea(areas, tag, kBaseJam, dir / tag);
    FillBase(AreaBaseSpecForTest(a), 1);
  }
  AreaScanResult r = Scan([](TEvent& e) {
    e = TEvent::Key(kbEnter);
    return true;
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(areas.At(0).Total, 1);
  EXPECT_EQ(areas.At(1).Total, kNotCounted);
  EXPECT_EQ(areas.At(2).Total, kNotCounted);
}

TEST_F(AreaScanTest, AClickOnCancelStopsTheScan) {
  HeadlessApp app;
  for (const char* tag : {"A", "B", "C"}) {
    AreaItem& a = AddArea(areas, tag, kBaseJam, dir / tag);
    FillBase(AreaBaseSpecForTest(a), 1);
  }
  // The box is centred on the desktop; its Cancel button is in its middle.
  const TRect desk = TProgram::deskTop->GetBounds();
  const TPoint button{(desk.a.x + desk.b.x) / 2, desk.a.y + (desk.b.y - desk.a.y - 8) / 2 + 4};
  app.driver->PushClick(button);
  AreaScanOptions o;
  o.areas = &areas;
  o.cacheFile = dir / kAreaCacheName;
  o.desktop = TProgram::deskTop;
  AreaScanResult r = ScanAreas(o);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(areas.At(0).Total, 1);
  EXPECT_EQ(areas.At(1).Total, kNotCounted);
  EXPECT_EQ(areas.At(2).Total, kNotCounted);
}

}  // namespace
}  // namespace velmora
