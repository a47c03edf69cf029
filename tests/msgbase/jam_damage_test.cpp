// Updates on damaged JAM bases: bytes of the header, index, text and lastread files
// overwritten at random and files cut short. Every update either fails with a code or
// leaves what it reported as done readable; nothing reads or writes outside the bytes
// it has (the sanitizers watch this test).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_compose_testutil.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/sortkeys.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandJamMsg;
using testing::TempDir;

// Six messages with names, subjects, links and texts; one deleted in the index and one
// in its header; a lastread file with two users.
std::string WriteSampleBase(const TempDir& dir) {
  std::vector<HandJamMsg> msgs(6);
  const char* subjects[] = {"Zeta", "Alpha", "Re: Alpha", "Mu", "Beta", "Gamma"};
  for (size_t i = 0; i < msgs.size(); ++i) {
    msgs[i].attribute = 0x01000000;
    msgs[i].subfields = {{2, "From " + std::to_string(i)}, {3, "To"}, {6, subjects[i]},
                         {4, "2:5020/1 0000000" + std::to_string(i)}};
    msgs[i].text = "Text of message " + std::to_string(i) + "\r";
    msgs[i].user_crc = JamNameCrc("To");
  }
  msgs[1].reply_1st = 3;
  msgs[2].reply_to = 2;
  msgs[3].index_deleted = true;
  msgs[4].attribute |= 0x80000000;
  const std::string base = dir / "dmg";
  testing::WriteHandJamBase(base, 3, msgs, 4);
  ByteWriter jlr;
  for (uint32_t v : {11u, 11u, 4u, 4u, 22u, 7u, 6u, 6u}) jlr.U32(v);
  testing::PutBytes(base + ".jlr", jlr.Take());
  return base;
}

void Damage(std::mt19937& rng, std::vector<uint8_t>* f) {
  if (f->empty()) return;
  const int hits = static_cast<int>(rng() % 6);
  for (int i = 0; i < hits; ++i) (*f)[rng() % f->size()] = static_cast<uint8_t>(rng());
  if (rng() % 4 == 0) f->resize(rng() % f->size());
}

// Walks the whole base, reading every header and text, as the reader does.
int WalkAll(JamBase& b) {
  int steps = 0;
  for (b.SeekMsg(-1); b.MsgFound() && steps < 100; b.SeekNext(), ++steps) {
    b.ReadHeader(false);
    b.ReadText();
    for (int lines = 0; !b.EndOfText() && lines < 300; ++lines) (void)b.GetLine(79);
  }
  return steps;
}

TEST(JamDamage, UpdatesOnRandomlyDamagedBasesFailOrLeaveReadableResults) {
  TempDir dir;
  const std::string base = WriteSampleBase(dir);
  std::vector<std::vector<uint8_t>> clean;
  const char* exts[] = {".jhr", ".jdx", ".jdt", ".jlr"};
  for (const char* ext : exts) clean.push_back(testing::GetBytes(base + ext));
  std::mt19937 rng(7);
  int saved = 0;
  for (int round = 0; round < 300; ++round) {
    for (size_t i = 0; i < clean.size(); ++i) {
      auto f = clean[i];
      Damage(rng, &f);
      testing::PutBytes(base + exts[i], f);
    }
    // Lastread: whatever the file holds, a record written is found again.
    {
      JamBase b;
      b.SetPath(base);
      (void)b.ReadLastRead(11);
      if (b.WriteLastRead(42, 22) == 0) {
        EXPECT_EQ(b.ReadLastRead(22), 42) << "round " << round;
      }
    }
    JamBase b;
    b.SetPath(base);
    if (b.Open() != 0) continue;
    b.SeekMsg(4);
    b.ReadHeader(true);
    (void)b.MarkRead(true);  // damage may refuse it; what follows must still read
    b.SeekMsg(6);
    b.ReadHeader(true);
    (void)b.DeleteMsg();
    if (rng() % 2 == 0) (void)b.SortMsgs(static_cast<uint8_t>(rng() % 6));
    if (testing::SaveJamMsg(b, "Ivan", "All", "Fresh", "New text\r") == 0) {
      // A save reported as done is there after reopening, with its text.
      ++saved;
      const int32_t num = b.GetHighMsgNum();
      ASSERT_EQ(b.Close(), 0);
      JamBase again;
      again.SetPath(base);
      ASSERT_EQ(again.Open(), 0) << "round " << round;
      again.SeekMsg(num);
      ASSERT_EQ(again.GetMsgNum(), num) << "round " << round;
      again.ReadHeader(false);
      EXPECT_EQ(again.GetSubj(), "Fresh") << "round " << round;
      again.ReadText();
      EXPECT_EQ(again.GetLine(79), "New text") << "round " << round;
      EXPECT_LT(WalkAll(again), 100) << "round " << round;
      continue;
    }
    EXPECT_LT(WalkAll(b), 100) << "round " << round;
  }
  EXPECT_GT(saved, 100);  // most damage still leaves a base that takes new mail
}

}  // namespace
}  // namespace velmora
