// The interactive copy on the headless screen: a target that fails shows its error box
// (an unopenable area, a Hudson board whose save fails) and leaves no byte of a copy, no
// counter and no signal behind; a copy into the area shown adds its row to the open
// message list at once.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/hudson_testutil.h"
#include "platform/fault_io.h"
#include "reader/copy_msgs.h"
#include "reader/copy_testutil.h"
#include "reader/msg_list_window.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "tv/keys.h"
#include "writer/outbound/tosser_signals.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::GetFile;
using testing::PutFile;

class CopyScreenTest : public testing::CopyScene {
 public:
  // Types the tag into the picker, Enter; then Enter again for the box that follows.
  void PickAndConfirmBox(const std::string& tag) {
    for (char c : tag) home.driver->PushKey(static_cast<uint8_t>(c));
    home.driver->PushKey(kbEnter);
    home.driver->PushKey(kbEnter);
  }
  // Every file of a directory, by name, as bytes.
  static std::vector<std::pair<std::string, std::string>> Files(const std::string& dir) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::directory_iterator(dir)) out.emplace_back(e.path().filename(), GetFile(e.path()));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(CopyScreenTest, AFailingTargetShowsItsBoxAndLeavesNothingHalfWritten) {
  PutFile(home / "afile", "not a directory");
  AreaItem& bad = testing::AddArea(GlobalSetup().Areas, "BAD.AREA", kBaseJam, home / "afile/base");
  bad.Total = 0;
  AreaItem& hud = Target("ECHO.HUD", kBaseHudson + 1, kKindEcho);
  testing::FillBase(testing::AreaBaseSpecForTest(hud), 3);
  AreaContext& ctx = OpenSource();
  struct Case {
    const char* tag;
    bool failWrites;
    const char* box;  // the start of the box's line
  };
  const Case cases[] = {
      {"BAD.AREA", false, "Cannot open area BAD.AREA"},
      {"ECHO.HUD", true, "Copy not saved in ECHO.HUD (error "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto before = Files(HudsonDir());
    ExitCode = 0;
    home.driver->seen.clear();
    home.driver->logScreens = true;
    PickAndConfirmBox(c.tag);
    CopyResult r;
    {
      FaultInjectingIo faulty;
      ScopedFileIo io(faulty);
      if (c.failWrites) faulty.FailCalls(IoOp::kWrite, 1, -1, ENOSPC);
      r = CopyMoveMsgs("", "", ctx, false, "");
    }
    home.driver->logScreens = false;
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Stored, 0);
    EXPECT_NE(home.driver->seen.find(c.box), std::string::npos) << home.driver->seen;
    EXPECT_EQ(Files(HudsonDir()), before) << "byte for byte";
    EXPECT_EQ(testing::CheckHudsonBase(HudsonDir()), std::vector<std::string>{});
    EXPECT_EQ(ExitCode, 0);
    EXPECT_FALSE(fs::exists(home / "out.flg"));
    EXPECT_FALSE(fs::exists(home / "mb/echomail.bbs"));
    EXPECT_EQ(hud.Total, 0);
    EXPECT_EQ(bad.Total, 0);
    EXPECT_FALSE(fs::exists(home / "afile/base.jhr"));
    EXPECT_EQ(ctx.Base->GetMsgNum(), 1);  // still on the message being read
  }
}

TEST_F(CopyScreenTest, ACopyIntoTheAreaShownAddsItsRowToTheOpenList) {
  AreaItem& own = Target("OWN.HUD", kBaseHudson + 4, kKindEcho);
  testing::FillBase(testing::AreaBaseSpecForTest(own), 3);
  own.Total = kNotCounted;
  OpenArea(&own);
  AreaContext* ctx = nullptr;
  ASSERT_TRUE(FindAreaContext("OWN.HUD", ctx));
  auto* list = dynamic_cast<MsgListWindow*>(OpenMsgList(*ctx));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ListView->Rows.size(), 3u);
  ctx->Base->SeekMsg(2);  // the reader moved there, and wrote the lastread
  const int32_t shown = ctx->Base->GetMsgNum();
  ASSERT_EQ(ctx->Base->WriteLastRead(shown, LastReadKey(own.BaseType)), 0);
  for (char c : std::string("own.hud")) home.driver->PushKey(static_cast<uint8_t>(c));
  home.driver->PushKey(kbEnter);
  const CopyResult r = CopyMoveMsgs("", "", *ctx, false, "");
  ASSERT_TRUE(r.Ok()) << CopyFailureText(r);
  ASSERT_EQ(list->ListView->Rows.size(), 4u);
  EXPECT_EQ(list->ListView->Rows.back().Subject, "Msg 2");
  EXPECT_EQ(list->ListView->Rows.back().MsgNum, 4);
  EXPECT_EQ(ctx->Base->GetMsgNum(), shown);
  EXPECT_EQ(own.Total, 4);
  delete ctx->ReaderWin;
  if (FindAreaContext("OWN.HUD", ctx) && ctx->MsgListWin != nullptr) delete ctx->MsgListWin;
}

}  // namespace
}  // namespace velmora
