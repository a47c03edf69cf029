// The reader window on real bases: moves keep UnreadCount equal to the messages after the
// shown one and the lastread pointer on it (JAM's .jlr decoded from its published
// layout), marked deletes after another program removed one, closing under the sanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "msgbase/factory.h"
#include "reader/load_current_msg.h"
#include "reader/msg_header_view.h"
#include "reader/reader_window.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A .jlr record: UserCRC, UserID, LastReadMsg, HighReadMsg, 32-bit little-endian each.
struct JlrRecord {
  uint32_t userCrc, userId, lastRead, highRead;
};

uint32_t Le32(const unsigned char* p) {
  return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::vector<JlrRecord> ReadJlr(const std::string& path) {
  std::ifstream in(path + ".jlr", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<JlrRecord> out;
  for (size_t at = 0; at + 16 <= bytes.size(); at += 16)
    out.push_back({Le32(&bytes[at]), Le32(&bytes[at + 4]), Le32(&bytes[at + 8]), Le32(&bytes[at + 12])});
  return out;
}

class ReaderTest : public ::testing::Test {
 public:
  void SetUp() override {
    InstallReader();
    home.Open();
    InstallReader();
  }
  void TearDown() override {
    if (reader() != nullptr) TProgram::deskTop->Remove(reader()), delete reader();
    SetAreaViewerOpener(nullptr);
  }
  AreaItem& MakeArea(uint8_t type, int n) {
    const std::string path = type == kBaseJam ? home / "echo" : home / "netdir";
    if (type == kBaseMsgDir) fs::create_directories(path);
    AreaItem& a = testing::AddArea(GlobalSetup().Areas, "TEST.AREA", type, path);
    testing::FillBase(testing::AreaBaseSpecForTest(a), n);
    return a;
  }
  ReaderWindow* reader() {
    AreaContext* ctx = nullptr;
    if (!FindAreaContext("TEST.AREA", ctx)) return nullptr;
    return dynamic_cast<ReaderWindow*>(ctx->ReaderWin);
  }
  void Key(uint16_t code) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = code;
    reader()->HandleEvent(e);
  }
  // The message numbers of the base as another program sees them.
  std::vector<int32_t> Numbers(const AreaItem& a) {
    std::unique_ptr<MsgBase> b;
    std::vector<int32_t> out;
    if (!OpenMsgBase(testing::AreaBaseSpecForTest(a), b)) return out;
    for (b->SeekMsg(1); b->MsgFound(); b->SeekNext()) out.push_back(b->GetMsgNum());
    CloseMsgBase(b);
    return out;
  }
  void ExpectConsistent(AreaItem& a, const char* step) {
    ReaderWindow* r = reader();
    ASSERT_NE(r, nullptr) << step;
    const int32_t shown = r->Base->GetMsgNum();
    const std::vector<int32_t> nums = Numbers(a);
    int32_t after = 0;
    for (int32_t n : nums) after += n > shown ? 1 : 0;
    EXPECT_EQ(a.UnreadCount, after) << step;
    EXPECT_EQ(a.Total, static_cast<int32_t>(nums.size())) << step;
    const MsgHeaderInfo& h = r->Context.Header;
    EXPECT_EQ(h.ShownNum, a.Total - a.UnreadCount) << step;
    EXPECT_GE(h.ShownNum, 1) << step;
    EXPECT_LE(h.ShownNum, a.Total) << step;
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(a), b));
    EXPECT_EQ(b->ReadLastRead(LastReadKey(a.BaseType)), shown) << step;
    CloseMsgBase(b);
    if (a.BaseType == kBaseJam) {
      const std::vector<JlrRecord> jlr = ReadJlr(a.Path);
      ASSERT_EQ(jlr.size(), 1u) << step;
      EXPECT_EQ(jlr[0].lastRead, static_cast<uint32_t>(shown)) << step;
    }
  }
  testing::ShellHome home;
};

struct MoveStep {
  uint16_t key;
  int32_t shown;  // message number shown after the key
};

void RunMoves(ReaderTest& t, AreaItem& a, const std::vector<MoveStep>& steps) {
  for (const MoveStep& s : steps) {
    t.Key(s.key);
    const std::string label = "key " + std::to_string(s.key) + " to " + std::to_string(s.shown);
    ASSERT_NE(t.reader(), nullptr) << label;
    EXPECT_EQ(t.reader()->Base->GetMsgNum(), s.shown) << label;
    t.ExpectConsistent(a, label.c_str());
  }
}

TEST_F(ReaderTest, MovesOnJamKeepCountersAndLastRead) {
  AreaItem& a = MakeArea(kBaseJam, 10);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  ExpectConsistent(a, "open");
  std::vector<MoveStep> steps;
  for (int i = 2; i <= 10; ++i) steps.push_back({kbRight, i});
  steps.push_back({kbLeft, 9});
  steps.push_back({kbCtrlHome, 1});
  steps.push_back({kbLeft, 1});
  steps.push_back({kbCtrlEnd, 10});
  RunMoves(*this, a, steps);
  EXPECT_EQ(a.UnreadCount, 0);
}

TEST_F(ReaderTest, MovesOnAMsgDirectoryWithGaps) {
  AreaItem& a = MakeArea(kBaseMsgDir, 8);
  fs::remove(a.Path + "/3.msg");
  fs::remove(a.Path + "/6.msg");
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  ExpectConsistent(a, "open");
  // The directory holds 2, 4, 5, 7, 8, 9 (the writer starts at 2.msg).
  RunMoves(*this, a, {{kbCtrlHome, 2}, {kbRight, 4}, {kbRight, 5}, {kbRight, 7}, {kbLeft, 5}});
  RunMoves(*this, a, {{kbRight, 7}, {kbRight, 8}, {kbRight, 9}, {kbLeft, 8}, {kbCtrlEnd, 9}, {kbCtrlHome, 2}});
}

TEST_F(ReaderTest, MarkedDeleteSkipsANumberAnotherProgramRemoved) {
  AreaItem& a = MakeArea(kBaseJam, 8);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Key(kbCtrlHome);
  for (int n : {2, 4, 6}) {
    while (reader()->Base->GetMsgNum() < n) Key(kbRight);
    Key(' ');
    EXPECT_EQ(reader()->Context.Header.Marked, 1);
  }
  Key(kbCtrlHome);
  Key(kbRight);
  Key(kbRight);  // on 3
  {
    std::unique_ptr<MsgBase> other;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(a), other));
    other->SeekMsg(4);
    other->ReadHeader(false);
    ASSERT_EQ(other->GetMsgNum(), 4);
    (void)other->DeleteMsg();
    CloseMsgBase(other);
  }
  reader()->DeleteMarked(false);
  EXPECT_EQ(Numbers(a), (std::vector<int32_t>{1, 3, 5, 7, 8}));
  EXPECT_EQ(a.MarkedMsgs.Count(), 0);
  EXPECT_EQ(reader()->Base->GetMsgNum(), 3);
  ExpectConsistent(a, "after the marked delete");
  reader()->DeleteCurrent(false);
  EXPECT_EQ(Numbers(a), (std::vector<int32_t>{1, 5, 7, 8}));
  EXPECT_EQ(reader()->Base->GetMsgNum(), 5);
  ExpectConsistent(a, "after deleting the shown one");
  Key(kbCtrlEnd);
  reader()->DeleteCurrent(false);
  EXPECT_EQ(reader()->Base->GetMsgNum(), 7);
  ExpectConsistent(a, "after deleting the last one");
}

TEST_F(ReaderTest, EmphasisModesRedrawWithoutEatingTheText) {
  AreaItem& a = MakeArea(kBaseJam, 0);
  {
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(a), b));
    b->NewMsg();
    b->SetFrom("Ann");
    b->SetTo("All");
    b->SetSubj("Emphasis");
    b->SetAreaKind(AreaKind::kEcho);
    b->PutLine("\x01PID: Test 1");
    b->PutLine("A *bold* word and _under_ line");
    (void)b->SaveNewMsg();
    CloseMsgBase(b);
  }
  GlobalSetup().Record.KludgeViewMode = 0;
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  const std::string before = reader()->Lines->Line(reader()->Lines->Count() - 1);
  TProgram::application->DrawView();
  const std::string first = home.driver->Text();
  TProgram::application->DrawView();
  EXPECT_EQ(home.driver->Text(), first);
  EXPECT_NE(first.find("A bold word and under line"), std::string::npos) << first;
  Key(kbCtrlBack);  // a terminal's Ctrl+H
  TProgram::application->DrawView();
  EXPECT_NE(home.driver->Text().find("A *bold* word and _under_ line"), std::string::npos);
  EXPECT_EQ(reader()->Lines->Line(reader()->Lines->Count() - 1), before);
  GlobalSetup().Record.KludgeViewMode = 0;
}

TEST_F(ReaderTest, EscClosesAndReopeningShowsTheSameMessage) {
  for (uint32_t msgOptions : {0u, kMsgOptionsReturnToList}) {
    GlobalSetup().Interface.MsgOptions = msgOptions;
    GlobalSetup().Record.ViewerOptions &= ~kViewerStartAfterLastRead;
    AreaItem& a = MakeArea(kBaseJam, 5);
    OpenArea(&a);
    ASSERT_NE(reader(), nullptr);
    Key(kbCtrlHome);
    Key(kbRight);
    Key(kbRight);
    const int32_t shown = reader()->Base->GetMsgNum();
    Key(kbEsc);
    TEvent e;
    home.app->GetEvent(e);
    home.app->HandleEvent(e);
    EXPECT_EQ(reader(), nullptr);
    if (msgOptions == kMsgOptionsReturnToList) {
      // The reader goes back to the message list, which keeps the area open.
      AreaContext* ctx = nullptr;
      ASSERT_TRUE(FindAreaContext("TEST.AREA", ctx));
      ASSERT_NE(ctx->MsgListWin, nullptr);
      TProgram::deskTop->Remove(ctx->MsgListWin);
      delete ctx->MsgListWin;
    }
    EXPECT_FALSE(IsAreaOpen("TEST.AREA"));
    OpenArea(&a);
    ASSERT_NE(reader(), nullptr);
    EXPECT_EQ(reader()->Base->GetMsgNum(), shown);
    TProgram::deskTop->Remove(reader());
    delete reader();
    EXPECT_FALSE(IsAreaOpen("TEST.AREA"));
    GlobalSetup().Areas.Remove(&a);
    fs::remove_all(home / "echo");
  }
  GlobalSetup().Interface.MsgOptions = 0;
}

}  // namespace
}  // namespace velmora
