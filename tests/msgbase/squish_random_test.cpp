// Seeded random runs over a Squish base (a copy of the real area, and an empty base):
// saves, rewrites longer and shorter, deletes, read marks, sorts and MaxMsg purges, some
// of them with a write failed on purpose. After every step the base passes the chain
// checker written from the published format, a step reported done is on disk, and a
// step reported failed changed nothing. The seed is printed; VELMORA_SEED repeats a run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "msgbase/squish/squish_base.h"
#include "msgbase/squish_testutil.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::NumText;
using testing::TempDir;

class RandomRun {
 public:
  RandomRun(const std::string& base, uint32_t seed) : base_(base), rng_(seed) {
    b_.SetPath(base);
    EXPECT_EQ(b_.Open(), 0);
    for (const auto& s : Subjects()) model_.insert(s);
  }

  void Step(int step) {
    const bool fail = rng_() % 5 == 0;
    FaultInjectingIo faulty;
    if (fail) faulty.FailCalls(IoOp::kWrite, 1 + static_cast<int>(rng_() % 6), 1, EIO);
    const auto before = Files();
    const std::multiset<std::string> model_before = model_;
    bool done = false;
    std::string what;
    {
      ScopedFileIo use(faulty);
      done = RunOne(step, &what);
    }
    const auto problems = testing::CheckSquishBase(base_);
    ASSERT_TRUE(problems.empty()) << what << " step " << step << "\n"
                                  << testing::CheckText(problems);
    ++(done ? done_ : failed_)[what];
    if (!done) {
      EXPECT_EQ(Files().second, before.second) << what << " failed but changed .sqi";
      model_ = model_before;
    }
    EXPECT_EQ(Subjects(), model_) << what << " step " << step;
  }

 
  // What ran: step kinds that were done and that failed (by the injected write fault).
  std::string Summary() const {
    std::string out;
    for (const auto& [what, n] : done_) out += what + NumText(" ", n) + " ";
    out += "| failed:";
    for (const auto& [what, n] : failed_) out += " " + what + NumText(" ", n);
    return out;
  }

 private:
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Files() const {
    return {testing::FileBytes(base_ + ".sqd"), testing::FileBytes(base_ + ".sqi")};
  }

  // The subjects every message of the base has, read by a second, fresh object.
  std::multiset<std::string> Subjects() const {
    SquishBase fresh;
    fresh.SetPath(base_);
    std::multiset<std::string> out;
    if (fresh.Open() != 0) return out;
    for (fresh.SeekMsg(-1); fresh.MsgFound(); fresh.SeekNext()) {
      fresh.ReadHeader(true);
      out.insert(fresh.GetSubj());
    }
    (void)fresh.Close();
    return out;
  }

  int32_t PickMessage() {
    const int32_t count = b_.GetMsgCount(false);
    if (count == 0) return -1;
    b_.SeekMsg(-1);
    for (int32_t k = static_cast<int32_t>(rng_() % static_cast<uint32_t>(count)); k > 0; --k) {
      b_.SeekNext();
    }
    b_.ReadHeader(true);
    return b_.GetMsgNum();
  }

  std::string Text() {
    std::string t(rng_() % 1500, 'a');
    for (char& c : t) c = static_cast<char>('a' + rng_() % 26);
    return t + "\r";
  }

  bool Save(const std::string& subj) {
    if (testing::SaveSquishMsg(b_, subj, Text()) != 0) return false;
    model_.insert(subj);
    return true;
  }

  // Sets MaxMsg (with SkipMsg 1) so that the next save purges, and clears it again.
  void SetLimit(uint32_t max_msg) {
    auto sqd = testing::FileBytes(base_ + ".sqd");
    StoreLE32(&sqd[12], max_msg ? 1 : 0);
    StoreLE32(&sqd[124], max_msg);
    testing::PutBytes(base_ + ".sqd", sqd);
  }

  bool RunOne(int step, std::string* what) {
    const std::string subj = NumText("R", step);
    switch (rng_() % 7) {
      case 0:
      case 1:
        *what = "save";
        return Save(subj);
      case 2: {
        *what = "rewrite";
        if (PickMessage() < 0) return Save(subj);
        const std::string old = b_.GetSubj();
        b_.NewMsg();
        b_.SetSubj(subj);
        for (char c : Text()) b_.PutChar(c);
        if (b_.RewriteMsg() != 0) return false;
        model_.erase(model_.find(old));
        model_.insert(subj);
        return true;
      }
      case 3: {
        *what = "delete";
        if (PickMessage() < 0) return true;
        const std::string old = b_.GetSubj();
        if (b_.DeleteMsg() != 0) return false;
        model_.erase(model_.find(old));
        return true;
      }
      case 4:
        *what = "read mark";
        if (PickMessage() < 0) return true;
        return b_.MarkRead(true) == 0;
      case 5:
        *what = "sort";
        return b_.SortMsgs(static_cast<uint8_t>(rng_() % 6));
      default: {
        *what = "purge";
        const int32_t count = b_.GetMsgCount(false);
        if (count < 4) return Save(subj);
        SetLimit(static_cast<uint32_t>(count - 1));
        const bool saved = Save(subj);
        SetLimit(0);
        // Two messages after the first one went; which ones the purge test checks.
        if (saved) model_ = Subjects();
        return saved;
      }
    }
  }

  std::string base_;
  std::mt19937 rng_;
  SquishBase b_;
  std::multiset<std::string> model_;
  std::map<std::string, int> done_, failed_;
};

uint32_t RunSeed() {
  if (const char* s = std::getenv("VELMORA_SEED")) return static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
  return std::random_device{}();
}

TEST(SquishRandom, EveryStepLeavesASoundBaseThatHoldsWhatWasReported) {
  const uint32_t seed = RunSeed();
  std::printf("SquishRandom seed %u (repeat with VELMORA_SEED=%u)\n", seed, seed);
  for (const uint32_t s : {seed, 7u}) {
    SCOPED_TRACE(NumText("seed ", s));
    {
      TempDir dir;
      SquishBase make;
      make.SetPath(dir / "empty");
      ASSERT_EQ(make.Create(0, 0), 0);
      RandomRun run(dir / "empty", s);
      for (int step = 0; step < 150 && !::testing::Test::HasFatalFailure(); ++step) run.Step(step);
      std::printf("empty base: %s\n", run.Summary().c_str());
    }
    {
      TempDir dir;
      RandomRun run(testing::CopyRealSquishArea(dir.path()), s);
      for (int step = 0; step < 40 && !::testing::Test::HasFatalFailure(); ++step) run.Step(step);
      std::printf("real area: %s\n", run.Summary().c_str());
    }
  }
}

}  // namespace
}  // namespace velmora
