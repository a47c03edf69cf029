// A generated JAM area of 100,000 messages: opening and counting, walking, seeking and
// reading every header, beside the time to simply read its .jdx and .jlr files (the
// ratio of the two is the figure that matters). "peak_rss_kb" is the peak memory of the
// run so far. Argument 0: an area whose counters agree with its index; 1: one whose
// counters drifted (headers are then looked at while walking). The whole runs that
// bench/jam_compare.sh times beside `cat` are base_runs.cpp.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "jam_area.h"
#include "core/crc32.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/memory_base.h"
#include "msgbase/vieworder.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

constexpr int kMessages = 100000;

// The area of kMessages messages each benchmark uses, made once per run.
const std::string& Area(int kind) {
  static testing::TempDir dir;
  static std::string bases[2];
  std::string& base = bases[kind];
  if (!base.empty()) return base;
  base = dir / (kind == 0 ? "kept" : "drifted");
  bench::MakeJamArea(base, kMessages, kind, false);
  return base;
}

using bench::ReadWhole;
using bench::ReportMemory;

void BM_ReadIndexAndLastReadFiles(benchmark::State& state) {
  const std::string& base = Area(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadWhole(base + ".jdx") + ReadWhole(base + ".jlr"));
  }
  ReportMemory(state);
}
BENCHMARK(BM_ReadIndexAndLastReadFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenAndGetMsgCount(benchmark::State& state) {
  const std::string& base = Area(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    JamBase b;
    b.SetPath(base);
    if (b.Open() != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(b.GetMsgCount(false));
    (void)b.Close();
  }
  ReportMemory(state);
}
BENCHMARK(BM_OpenAndGetMsgCount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenAndCountUnreadFromTheMiddle(benchmark::State& state) {
  const std::string& base = Area(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_OpenAndCountUnreadFromTheMiddle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SeekNextOverAll(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area(static_cast<int>(state.range(0))));
  if (b.Open() != 0) state.SkipWithError("open failed");
  for (auto _ : state) {
    int n = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) ++n;
    benchmark::DoNotOptimize(n);
  }
  ReportMemory(state);
}
BENCHMARK(BM_SeekNextOverAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SeekRandomNumbers(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area(static_cast<int>(state.range(0))));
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
BENCHMARK(BM_SeekRandomNumbers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadEveryHeader(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area(static_cast<int>(state.range(0))));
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
BENCHMARK(BM_ReadEveryHeader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadHeaderFile(benchmark::State& state) {
  const std::string& base = Area(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(base + ".jhr"));
}
BENCHMARK(BM_ReadHeaderFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadTextFile(benchmark::State& state) {
  const std::string& base = Area(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(base + ".jdt"));
}
BENCHMARK(BM_ReadTextFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every text of the area line by line, as a search reads them: a new string per line
// (GetLine) or one string reused (GetLineInto).
template <bool kInto>
void BM_ReadEveryTextLine(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area(static_cast<int>(state.range(0))));
  if (b.Open() != 0) state.SkipWithError("open failed");
  std::string line;
  for (auto _ : state) {
    size_t bytes = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
      b.ReadHeader(false);
      b.ReadText();
      while (!b.EndOfText()) {
        if constexpr (kInto) {
          b.GetLineInto(line, 79);
          bytes += line.size();
        } else {
          bytes += b.GetLine(79).size();
        }
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  ReportMemory(state);
}
BENCHMARK(BM_ReadEveryTextLine<false>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryTextLine<true>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The subject order of every message (all unread): heap bytes per message that the
// build leaves in use (mallinfo2) and that the order's vectors hold. The peak while
// building is not measured here: the keys (12 bytes), their subjects in one arena, the
// stable sort's buffer (12 bytes) and the entries (4 bytes) per message.
void BM_BuildSubjectOrder(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area(static_cast<int>(state.range(0))));
  if (b.Open() != 0) state.SkipWithError("open failed");
  MemoryArea area;
  area.lastread_key = 99;  // nobody's: the order starts at the first message
  area.total = kMessages;
  area.unread = kMessages;
  b.Owner = &area;
  double grown = 0, held = 0, entries = 0;
  for (auto _ : state) {
    DropViewOrder(b);
    (void)b.WriteLastRead(0, area.lastread_key);
    const size_t before = mallinfo2().uordblks;
    if (!BuildSubjectOrder(b)) state.SkipWithError("no order");
    grown = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
    held = static_cast<double>(b.ViewOrder.Entries.capacity() + b.ViewOrder.ByNumber.capacity()) * 4;
    entries = static_cast<double>(b.ViewOrder.Entries.size());
  }
  state.counters["left_B_per_msg"] = entries ? grown / entries : 0;
  state.counters["held_B_per_msg"] = entries ? held / entries : 0;
}
BENCHMARK(BM_BuildSubjectOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
