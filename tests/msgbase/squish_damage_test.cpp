// Squish bases with bytes of .sqd, .sqi and .sql overwritten at random and files cut
// short: opening, walking, reading and every update either fail with a code or leave what
// they reported as done readable; nothing reads or writes outside the bytes it has (the
// sanitizers watch this test).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "msgbase/squish/squish_base.h"
#include "msgbase/squish_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::NumText;
using testing::TempDir;

void Damage(std::mt19937& rng, std::vector<uint8_t>* f) {
  if (f->empty()) return;
  const int hits = static_cast<int>(rng() % 6);
  for (int i = 0; i < hits; ++i) (*f)[rng() % f->size()] = static_cast<uint8_t>(rng());
  if (rng() % 5 == 0) f->resize(rng() % f->size());
}

int WalkAll(SquishBase& b) {
  int steps = 0;
  for (b.SeekMsg(-1); b.MsgFound() && steps < 100; b.SeekNext(), ++steps) {
    b.ReadHeader(false);
    b.ReadText();
    (void)b.GetControlKludges();
    (void)b.GetReplyNext();
    for (int lines = 0; !b.EndOfText() && lines < 300; ++lines) (void)b.GetLine(79);
  }
  for (b.SeekMsg(-2); b.MsgFound() && steps < 200; b.SeekPrev(), ++steps) {
  }
  return steps;
}

TEST(SquishDamage, UpdatesOnRandomlyDamagedBasesFailOrLeaveReadableResults) {
  TempDir dir;
  testing::HandSquishBase hb;
  for (int i = 0; i < 6; ++i) {
    testing::HandSquishMsg m;
    m.subj = NumText("S", i);
    m.control = NumText("\x01MSGID: 2:5020/1 0000000", i) + "\x01" "CHRS: CP866 2";
    m.text = NumText("Text of message ", i) + "\r";
    m.reply_to = i > 0 ? static_cast<uint32_t>(i) : 0;
    hb.msgs.push_back(m);
  }
  hb.msgs[0].replies = {2, 3, 4, 5, 6};
  hb.free_frames = {{400}, {100}};
  const std::string base = dir / "dmg";
  testing::WriteHandSquishBase(base, hb);
  testing::PutBytes(base + ".sql", {3, 0, 0, 0, 9, 0, 0, 0});
  const char* exts[] = {".sqd", ".sqi", ".sql"};
  std::vector<std::vector<uint8_t>> clean;
  for (const char* ext : exts) clean.push_back(testing::GetBytes(base + ext));
  std::mt19937 rng(11);
  int saved = 0;
  for (int round = 0; round < 300; ++round) {
    for (size_t i = 0; i < clean.size(); ++i) {
      auto f = clean[i];
      Damage(rng, &f);
      testing::PutBytes(base + exts[i], f);
    }
    SquishBase b;
    b.SetPath(base);
    (void)b.ReadLastRead(1);
    if (b.WriteLastRead(42, 4) == 0) {
      EXPECT_EQ(b.ReadLastRead(4), 42) << "round " << round;
    }
    if (b.Open() != 0) continue;
    EXPECT_LT(WalkAll(b), 200) << "round " << round;
    b.SeekMsg(3);
    b.ReadHeader(true);
    (void)b.MarkRead(true);
    b.SeekMsg(5);
    b.ReadHeader(true);
    (void)b.DeleteMsg();
    b.SeekMsg(2);
    b.ReadHeader(true);
    b.NewMsg();
    b.PutLine("rewritten");
    (void)b.RewriteMsg();
    if (rng() % 2 == 0) (void)b.SortMsgs(static_cast<uint8_t>(rng() % 6));
    if (testing::SaveSquishMsg(b, "Fresh", "New text\r") == 0) {
      // A save reported as done is there after reopening, with its text.
      ++saved;
      const int32_t num = b.GetHighMsgNum();
      ASSERT_EQ(b.Close(), 0);
      SquishBase again;
      again.SetPath(base);
      ASSERT_EQ(again.Open(), 0) << "round " << round;
      again.SeekMsg(num);
      ASSERT_EQ(again.GetMsgNum(), num) << "round " << round;
      again.ReadHeader(false);
      EXPECT_EQ(again.GetSubj(), "Fresh") << "round " << round;
      again.ReadText();
      EXPECT_EQ(again.GetLine(79), "New text") << "round " << round;
      EXPECT_LT(WalkAll(again), 200) << "round " << round;
    }
  }
  EXPECT_GT(saved, 50);  // much damage still leaves a base that takes new mail
}

}  // namespace
}  // namespace velmora
