// Seeded random runs over one Hudson directory: saves, rewrites, deletes, read marks and
// lastread writes across four boards, some of them with a write that fails. After every
// step the whole base passes the checker and opens; at the end every update reported
// done reads back after reopening, and nothing else does.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson_compose_testutil.h"
#include "msgbase/hudson_testutil.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::TempDir;

// Drives four HudsonBase objects, one for each board, over the same five files and keeps a model
// of what they should hold. A step picks a board and an update, sometimes with a write set to
// fail, and the model changes only when the base reports success. The raw files are checked after
// each step, and at the end of a run newly opened bases are compared with the model. The order
// matters: the failing file layer must be gone before any checking starts.
constexpr int kBoards = 4;
constexpr int kSteps = 150;

struct ModelMsg {
  std::string subject;
  std::string text;
  bool read = false;
};

// What the base must hold: the live messages of each board and the lastread words.
struct Model {
  std::map<int, std::map<int32_t, ModelMsg>> boards;
  // An entry outlives the message it names: deleting that message is not expected to change the
  // lastread word.
  std::map<std::pair<int, int32_t>, int32_t> lastread;  // (board, key) -> number
};

// Keeps a reference to the directory, so the TempDir must outlive the run. The four bases stay
// open throughout, and each has to cope with changes the others made to the shared files.
class RandomRun {
 public:
  RandomRun(const TempDir& dir, uint32_t seed) : dir_(dir), rng_(seed) {
    for (int board = 1; board <= kBoards; ++board) {
      bases_[board] = std::make_unique<HudsonBase>();
      bases_[board]->SetPath(testing::HudsonPath(board, dir.path()));
      EXPECT_EQ(bases_[board]->Open(), 0);
    }
  }

  // One random update, perhaps with one failing write; returns what it did.
  std::string Step() {
    // The choices come from rng_ through Pick, so an added or removed Pick shifts the later ones
    // and a known seed then gives another run.
    const int board = Pick(1, kBoards);
    HudsonBase& b = *bases_[board];
    FaultInjectingIo faulty;
    const bool fault = Pick(0, 3) == 0;
    if (fault) faulty.FailCalls(IoOp::kWrite, Pick(1, 6), 1, EIO);
    std::string what;
    {
      // The inner block limits the faulty layer to the update itself, so the checks that follow
      // the step read the files normally.
      ScopedFileIo use(faulty);
      what = Update(board, b);
    }
    if (!fault) return what;
    return what + " (write " + std::to_string(faulty.Failures(IoOp::kWrite)) + " failed)";
  }

  void CheckAgainstModel() {
    for (int board = 1; board <= kBoards; ++board) {
      SCOPED_TRACE("board " + std::to_string(board));
      // A new object reads everything from the files, so state held only in the long-open bases
      // cannot hide a lost update.
      HudsonBase b;
      b.SetPath(testing::HudsonPath(board, dir_.path()));
      ASSERT_EQ(b.Open(), 0);
      std::map<int32_t, ModelMsg> found;
      for (b.SeekMsg(1); b.MsgFound(); b.SeekNext()) {
        b.ReadHeader(true);
        b.ReadText();
        std::string text;
        // The end shows only after a read has gone past the last character, so it is tested before
        // the character is appended.
        for (char c = b.GetChar(); !b.EndOfText(); c = b.GetChar()) text += c;
        found[b.GetMsgNum()] = {b.GetSubj(), text, b.IsRead()};
      }
      const auto& want = model_.boards[board];
      // Equal sizes, with each wanted number found below, mean that no unreported message is left
      // over.
      ASSERT_EQ(found.size(), want.size());
      for (const auto& [num, m] : want) {
        ASSERT_TRUE(found.count(num)) << num;
        EXPECT_EQ(found[num].subject, m.subject) << num;
        EXPECT_EQ(found[num].text, m.text) << num;
        EXPECT_EQ(found[num].read, m.read) << num;
      }
      for (int32_t key = 0; key < 3; ++key) {
        const auto it = model_.lastread.find({board, key});
        EXPECT_EQ(b.ReadLastRead(key), it == model_.lastread.end() ? 0 : it->second) << key;
      }
    }
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // A live message of the board, or 0.
  int32_t AnyLive(int board) {
    const auto& msgs = model_.boards[board];
    if (msgs.empty()) return 0;
    auto it = msgs.begin();
    std::advance(it, Pick(0, static_cast<int>(msgs.size()) - 1));
    return it->first;
  }

  std::string Text() {
    // With the final CR a text has 1 to 701 characters. At 255 to a block that is one to three
    // blocks, so rewrites can need more or fewer blocks than before.
    std::string t(static_cast<size_t>(Pick(0, 700)), 'a' + static_cast<char>(Pick(0, 25)));
    return t + "\r";
  }

  std::string Update(int board, HudsonBase& b) {
    const int32_t num = AnyLive(board);
    // An empty board can only be saved to, since the other four updates need a live message.
    const int op = num == 0 ? 0 : Pick(0, 4);
    // The number rises even when the update fails or has no use for a subject, so a leftover from
    // an earlier step cannot pass for a later message.
    const std::string subject = "s" + std::to_string(++serial_);
    const std::string text = Text();
    switch (op) {
      case 0: {
        const AreaKind kind = static_cast<AreaKind>(Pick(0, 2));
        testing::ComposeHudsonMsg(b, "All", subject, text, kind);
        b.SetExportPending(Pick(0, 1) == 1);
        // A refusal returns before the model is touched, here and in the other cases, so the
        // earlier state is what must read back.
        if (b.SaveNewMsg() != 0) return "save refused";
        model_.boards[board][b.GetMsgNum()] = {subject, text, false};
        return "save " + std::to_string(b.GetMsgNum());
      }
      case 1: {
        b.SeekMsg(num);
        b.ReadHeader(true);
        testing::ComposeHudsonMsg(b, "All", subject, text);
        b.RewriteMsg();
        if (b.last_error() != 0) return "rewrite refused";
        // A rewritten message is expected to be unread, even if it had been marked before.
        model_.boards[board][num] = {subject, text, false};
        return "rewrite " + std::to_string(num);
      }
      case 2: {
        b.SeekMsg(num);
        b.DeleteMsg();
        if (b.last_error() != 0) return "delete refused";
        model_.boards[board].erase(num);
        return "delete " + std::to_string(num);
      }
      case 3: {
        b.SeekMsg(num);
        b.ReadHeader(true);
        b.MarkRead(true);
        if (b.last_error() != 0) return "read mark refused";
        model_.boards[board][num].read = true;
        return "read mark " + std::to_string(num);
      }
      default: {
        const int32_t key = Pick(0, 2);
        b.WriteLastRead(num, key);
        if (b.last_error() != 0) return "lastread refused";
        model_.lastread[{board, key}] = num;
        return "lastread " + std::to_string(num);
      }
    }
  }

  const TempDir& dir_;
  std::mt19937 rng_;
  // Indexed by board number; slot 0 stays empty.
  std::unique_ptr<HudsonBase> bases_[kBoards + 1];
  Model model_;
  int serial_ = 0;
};

TEST(HudsonRandom, EveryStepLeavesAWholeBaseAndEveryReportedUpdateReadsBack) {
  const uint32_t seed = std::random_device{}();
  // The seed differs from one execution to the next, so it is printed to let a failing sequence be
  // repeated.
  std::printf("HudsonRandom seed %u\n", seed);
  for (uint32_t run = 0; run < 3; ++run) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " run " + std::to_string(run));
    TempDir dir;
    // Starts from five files with zero messages and HighMsg 0, written by the helper and not by
    // the code under test.
    testing::HandHudsonBase().WriteTo(dir.path());
    RandomRun r(dir, seed + run);
    for (int step = 0; step < kSteps; ++step) {
      const std::string what = r.Step();
      ASSERT_EQ(testing::CheckHudsonBase(dir.path()), std::vector<std::string>{})
          << "step " << step << ": " << what;
      HudsonBase fresh;
      fresh.SetPath(testing::HudsonPath(1, dir.path()));
      ASSERT_EQ(fresh.Open(), 0) << "step " << step << ": " << what;
    }
    r.CheckAgainstModel();
  }
}

}  // namespace
}  // namespace velmora
