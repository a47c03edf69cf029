// The reader on a real base in a headless application: the fixture opens an area of a
// JAM base or a *.MSG directory, drives the reader by keys, and checks after each step
// that the counters, the shown position and the lastread pointer (for JAM the .jlr
// record decoded from its published layout) agree with what another program sees.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

namespace velmora::testing {

namespace fs = std::filesystem;

// A .jlr record: UserCRC, UserID, LastReadMsg, HighReadMsg, 32-bit little-endian each.
struct JlrRecord {
  uint32_t userCrc, userId, lastRead, highRead;
};

inline uint32_t Le32(const unsigned char* p) {
  return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline std::vector<JlrRecord> ReadJlr(const std::string& path) {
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
    AreaItem& a = AddArea(GlobalSetup().Areas, "TEST.AREA", type, path);
    FillBase(AreaBaseSpecForTest(a), n);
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
    if (!OpenMsgBase(AreaBaseSpecForTest(a), b)) return out;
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
    ASSERT_TRUE(OpenMsgBase(AreaBaseSpecForTest(a), b));
    EXPECT_EQ(b->ReadLastRead(LastReadKey(a.BaseType)), shown) << step;
    CloseMsgBase(b);
    if (a.BaseType == kBaseJam) {
      const std::vector<JlrRecord> jlr = ReadJlr(a.Path);
      ASSERT_EQ(jlr.size(), 1u) << step;
      EXPECT_EQ(jlr[0].lastRead, static_cast<uint32_t>(shown)) << step;
    }
  }
  ShellHome home;
};

// Stores one echomail message from "Ann" to "All" in the area's base; `date` and `time`
// ("MM-DD-YY", "HH:MM") only when given.
inline void PutMessage(const AreaItem& a, const std::string& subj, const std::vector<std::string>& lines,
                       const std::string& date = "", const std::string& time = "") {
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase(AreaBaseSpecForTest(a), b));
  b->NewMsg();
  b->SetFrom("Ann");
  b->SetTo("All");
  b->SetSubj(subj);
  if (!date.empty()) b->SetDate(date);
  if (!time.empty()) b->SetTime(time);
  b->SetAreaKind(AreaKind::kEcho);
  for (const std::string& line : lines) b->PutLine(line);
  ASSERT_EQ(b->SaveNewMsg(), 0);
  CloseMsgBase(b);
}

struct MoveStep {
  uint16_t key;
  int32_t shown;  // message number shown after the key
};

inline void RunMoves(ReaderTest& t, AreaItem& a, const std::vector<MoveStep>& steps) {
  for (const MoveStep& s : steps) {
    t.Key(s.key);
    const std::string label = "key " + std::to_string(s.key) + " to " + std::to_string(s.shown);
    ASSERT_NE(t.reader(), nullptr) << label;
    EXPECT_EQ(t.reader()->Base->GetMsgNum(), s.shown) << label;
    t.ExpectConsistent(a, label.c_str());
  }
}

}  // namespace velmora::testing
