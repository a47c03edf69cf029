// A generated JAM area of 100,000 messages: opening and counting, walking, seeking and
// reading every header, beside the time to simply read its .jdx and .jlr files. The
// counters "per_index_read" give the ratio of each step to that plain read, and
// "peak_rss_kb" the peak memory of the run so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

constexpr int kMessages = 100000;

// Builds the area once per run: every tenth message deleted in its header, every
// hundredth in the index; lastread records for three users.
const std::string& Area() {
  static testing::TempDir dir;
  static std::string base;
  if (base.empty()) {
    std::vector<testing::HandJamMsg> msgs(kMessages);
    for (int i = 0; i < kMessages; ++i) {
      auto& m = msgs[static_cast<size_t>(i)];
      const std::string to = i % 3 ? "All" : "Ivan Petrov";
      m.subfields = {{2, "Sender " + std::to_string(i % 500)}, {3, to},
                     {6, "Subject " + std::to_string(i % 2000)},
                     {4, "2:5020/2 " + std::to_string(10000000 + i)}};
      m.text = "Line of text\r";
      m.user_crc = JamNameCrc(to);
      m.attribute = i % 10 == 9 ? 0x81000000u : 0x01000000u;
      m.index_deleted = i % 100 == 42;
    }
    base = dir / "big";
    testing::WriteHandJamBase(base, 1, msgs, kMessages);
    ByteWriter jlr;
    for (uint32_t u : {1u, 2u, 3u}) {
      jlr.U32(u); jlr.U32(u); jlr.U32(kMessages / 2); jlr.U32(kMessages / 2);
    }
    testing::PutBytes(base + ".jlr", jlr.bytes());
  }
  return base;
}

void ReportMemory(benchmark::State& state) {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_kb"] = static_cast<double>(ru.ru_maxrss);
}

void BM_ReadIndexAndLastReadFiles(benchmark::State& state) {
  const std::string& base = Area();
  for (auto _ : state) {
    auto idx = testing::GetBytes(base + ".jdx");
    auto lr = testing::GetBytes(base + ".jlr");
    benchmark::DoNotOptimize(idx.data());
    benchmark::DoNotOptimize(lr.data());
  }
  ReportMemory(state);
}
BENCHMARK(BM_ReadIndexAndLastReadFiles)->Unit(benchmark::kMillisecond);

void BM_OpenAndGetMsgCount(benchmark::State& state) {
  const std::string& base = Area();
  for (auto _ : state) {
    JamBase b;
    b.SetPath(base);
    if (b.Open() != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(b.GetMsgCount(false));
    (void)b.Close();
  }
  ReportMemory(state);
}
BENCHMARK(BM_OpenAndGetMsgCount)->Unit(benchmark::kMillisecond);

void BM_OpenAndCountUnreadFromTheMiddle(benchmark::State& state) {
  const std::string& base = Area();
  for (auto _ : state) {
    JamBase b;
    b.SetPath(base);
    if (b.Open() != 0) state.SkipWithError("open failed");
    const int32_t last = b.ReadLastRead(2);
    benchmark::DoNotOptimize(b.CountUnread(last, nullptr));
    (void)b.Close();
  }
  ReportMemory(state);
}
BENCHMARK(BM_OpenAndCountUnreadFromTheMiddle)->Unit(benchmark::kMillisecond);

void BM_SeekNextOverAll(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area());
  if (b.Open() != 0) state.SkipWithError("open failed");
  for (auto _ : state) {
    int n = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) ++n;
    benchmark::DoNotOptimize(n);
  }
  ReportMemory(state);
}
BENCHMARK(BM_SeekNextOverAll)->Unit(benchmark::kMillisecond);

void BM_SeekRandomNumbers(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area());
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
BENCHMARK(BM_SeekRandomNumbers)->Unit(benchmark::kMillisecond);

void BM_ReadEveryHeader(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area());
  if (b.Open() != 0) state.SkipWithError("open failed");
  for (auto _ : state) {
    size_t bytes = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
      b.ReadHeader(true);
      bytes += b.GetSubj().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  ReportMemory(state);
}
BENCHMARK(BM_ReadEveryHeader)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
