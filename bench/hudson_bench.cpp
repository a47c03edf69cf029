// A generated Hudson directory of 200 boards and 65,000 messages (the boards interleaved,
// every fiftieth message deleted): opening one board and counting it, counting unread
// from the middle, walking the board, seeking random numbers and reading every header of
// the board, beside the time to simply read msgidx.bbs whole (the ratio of the two is the
// figure that matters; a random SeekMsg must not cost a walk of the index) and, for the
// headers, msghdr.bbs whole.
// "peak_rss_kb" is the peak memory of the run so far.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_util.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using bench::ReadWhole;
using bench::ReportMemory;

constexpr int kMessages = 65000;
constexpr int kBoards = 200;
constexpr int kBoard = 100;  // the board measured: 325 messages spread over the base

// Builds the directory once per run.
const std::string& Directory() {
  static testing::TempDir dir;
  static bool built = false;
  if (!built) {
    testing::HandHudsonBase hand;
    for (int i = 0; i < kMessages; ++i) {
      hand.Add({.board = static_cast<uint8_t>(1 + i % kBoards),
                .msg_attr = i % 50 == 7 ? uint8_t{1} : uint8_t{0},
                .to = i % 3 ? "All" : "Ivan Petrov",
                .from = testing::Numbered("Sender ", i % 500),
                .subject = testing::Numbered("Subject ", i % 2000),
                .text = "Line of text\r"});
    }
    hand.WriteTo(dir.path());
    built = true;
  }
  return dir.path();
}

std::string Path() { return testing::HudsonPath(kBoard, Directory()); }

void BM_ReadIndexFile(benchmark::State& state) {
  const std::string name = Directory() + "/msgidx.bbs";
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(name));
  ReportMemory(state);
}
BENCHMARK(BM_ReadIndexFile)->Unit(benchmark::kMicrosecond);

// For the header walk: msghdr.bbs whole (what reading every header of the base costs).
void BM_ReadHeaderFile(benchmark::State& state) {
  const std::string name = Directory() + "/msghdr.bbs";
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(name));
  ReportMemory(state);
}
BENCHMARK(BM_ReadHeaderFile)->Unit(benchmark::kMicrosecond);

void BM_OpenAndGetMsgCount(benchmark::State& state) {
  const std::string path = Path();
  for (auto _ : state) {
    HudsonBase b;
    b.SetPath(path);
    if (b.Open() != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(b.GetMsgCount(false));
    (void)b.Close();
  }
  ReportMemory(state);
}
BENCHMARK(BM_OpenAndGetMsgCount)->Unit(benchmark::kMicrosecond);

void BM_CountUnreadFromTheMiddle(benchmark::State& state) {
  HudsonBase b;
  b.SetPath(Path());
  if (b.Open() != 0) state.SkipWithError("open failed");
  const int32_t middle = kMessages / 2;
  for (auto _ : state) benchmark::DoNotOptimize(b.CountUnread(middle, nullptr));
  ReportMemory(state);
}
BENCHMARK(BM_CountUnreadFromTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_SeekNextOverTheBoard(benchmark::State& state) {
  HudsonBase b;
  b.SetPath(Path());
  if (b.Open() != 0) state.SkipWithError("open failed");
  for (auto _ : state) {
    int n = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) ++n;
    benchmark::DoNotOptimize(n);
  }
  ReportMemory(state);
}
BENCHMARK(BM_SeekNextOverTheBoard)->Unit(benchmark::kMicrosecond);

void BM_SeekRandomNumbers(benchmark::State& state) {
  HudsonBase b;
  b.SetPath(Path());
  if (b.Open() != 0) state.SkipWithError("open failed");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> pick(1, kMessages);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      b.SeekMsg(pick(rng));
      benchmark::DoNotOptimize(b.GetMsgNum());
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  ReportMemory(state);
}
BENCHMARK(BM_SeekRandomNumbers)->Unit(benchmark::kMicrosecond);

void BM_ReadEveryHeaderOfTheBoard(benchmark::State& state) {
  HudsonBase b;
  b.SetPath(Path());
  if (b.Open() != 0) state.SkipWithError("open failed");
  for (auto _ : state) {
    size_t bytes = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
      b.ReadHeader(true);
      bytes += b.GetFrom().size() + b.GetTo().size() + b.GetSubj().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  ReportMemory(state);
}
BENCHMARK(BM_ReadEveryHeaderOfTheBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
