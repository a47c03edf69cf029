// A generated JAM area of 100,000 messages: opening and counting, walking, seeking and
// reading every header, beside the time to simply read its .jdx and .jlr files (the
// ratio of the two is the figure that matters). "peak_rss_kb" is the peak memory of the
// run so far. Argument 0: an area whose counters agree with its index; 1: one whose
// counters drifted (headers are then looked at while walking).
//
// Whole runs, timed by bench/jam_compare.sh beside `cat` of the same files:
//   jam_bench --make-area BASE N   writes an area of N messages as BASE.jhr/.jdt/.jdx/.jlr
//                                  (texts of 2 to 9 lines, as Area(0) otherwise)
//   jam_bench --open-count BASE    open, count, count unread from user 2's lastread
//   jam_bench --headers BASE       every header (from, to, subject)
//   jam_bench --texts BASE         every text through GetLine(79)
//   jam_bench --view-order BASE    the subject order of every message; prints the peak
//                                  memory of the build and what the order holds, per message
//   jam_bench --start              nothing: the cost of starting the program alone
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
#include "core/crc32.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/memory_base.h"
#include "msgbase/vieworder.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

constexpr int kMessages = 100000;

// A text of `lines` lines of about 60 characters, different for each message.
std::string LongText(int i, int lines) {
  std::string t;
  for (int l = 0; l < lines; ++l) {
    t += "Line " + std::to_string(l) + " of message " + std::to_string(i) +
         ", words enough to fill most of a screen row of text\r";
  }
  return t;
}

// Writes an area of `n` messages at `base`. kind 0: as this program and careful tossers
// leave it, every hundredth message deleted (index and header) and the counters right,
// so the index alone tells deleted messages apart. kind 1: the counters disagree with
// the index and every tenth header is marked deleted behind its back, so walks look at
// the headers too. Lastread records for three users, all at the middle. Texts are one
// 13-byte line, or 2 to 9 lines of about 70 characters when `long_texts`.
void MakeArea(const std::string& base, int n, int kind, bool long_texts) {
  std::vector<testing::HandJamMsg> msgs(static_cast<size_t>(n));
  uint32_t live = 0;
  for (int i = 0; i < n; ++i) {
    auto& m = msgs[static_cast<size_t>(i)];
    const std::string to = i % 3 ? "All" : "Ivan Petrov";
    m.subfields = {{2, "Sender " + std::to_string(i % 500)}, {3, to},
                   {6, "Subject " + std::to_string(i % 2000)},
                   {4, "2:5020/2 " + std::to_string(10000000 + i)}};
    m.text = long_texts ? LongText(i, 2 + i % 8) : "Line of text\r";
    m.user_crc = JamNameCrc(to);
    const bool gone = kind == 0 ? i % 100 == 42 : i % 10 == 9;
    m.attribute = gone ? 0x81000000u : 0x01000000u;
    m.index_deleted = kind == 0 && gone;
    if (!gone) ++live;
  }
  testing::WriteHandJamBase(base, 1, msgs, live);
  ByteWriter jlr;
  for (uint32_t u : {1u, 2u, 3u}) {
    jlr.U32(u); jlr.U32(u); jlr.U32(static_cast<uint32_t>(n / 2));
    jlr.U32(static_cast<uint32_t>(n / 2));
  }
  testing::PutBytes(base + ".jlr", jlr.bytes());
}

// The area of kMessages messages each benchmark uses, made once per run.
const std::string& Area(int kind) {
  static testing::TempDir dir;
  static std::string bases[2];
  std::string& base = bases[kind];
  if (!base.empty()) return base;
  base = dir / (kind == 0 ? "kept" : "drifted");
  MakeArea(base, kMessages, kind, false);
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

// Every text of the area line by line, as a search reads them.
void BM_ReadEveryTextLine(benchmark::State& state) {
  JamBase b;
  b.SetPath(Area(static_cast<int>(state.range(0))));
  if (b.Open() != 0) state.SkipWithError("open failed");
  for (auto _ : state) {
    size_t bytes = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
      b.ReadHeader(false);
      b.ReadText();
      while (!b.EndOfText()) bytes += b.GetLine(79).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  ReportMemory(state);
}
BENCHMARK(BM_ReadEveryTextLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// The whole runs of jam_compare.sh. Each prints what it found, so nothing is left out.
bool OpenBase(JamBase& b, const char* base) {
  b.SetPath(base);
  if (b.Open() == 0) return true;
  std::fprintf(stderr, "cannot open %s\n", base);
  return false;
}

int OpenCount(const char* base) {
  JamBase b;
  if (!OpenBase(b, base)) return 1;
  const int32_t count = b.GetMsgCount(false);
  const int32_t unread = b.CountUnread(b.ReadLastRead(2), nullptr);
  std::printf("%d messages, %d unread\n", count, unread);
  return b.Close() == 0 ? 0 : 1;
}

int Headers(const char* base) {
  JamBase b;
  if (!OpenBase(b, base)) return 1;
  size_t bytes = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    b.ReadHeader(true);
    bytes += b.GetFrom().size() + b.GetTo().size() + b.GetSubj().size();
  }
  std::printf("%zu bytes of names and subjects\n", bytes);
  return b.Close() == 0 ? 0 : 1;
}

int Texts(const char* base) {
  JamBase b;
  if (!OpenBase(b, base)) return 1;
  size_t bytes = 0, lines = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    b.ReadHeader(false);
    b.ReadText();
    for (; !b.EndOfText(); ++lines) bytes += b.GetLine(79).size();
  }
  std::printf("%zu lines, %zu bytes\n", lines, bytes);
  return b.Close() == 0 ? 0 : 1;
}

size_t PeakRssBytes() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<size_t>(ru.ru_maxrss) * 1024;
}

// The peak is the growth of the process's peak resident memory over the build (pages
// the build touched, freed or not); held is what the order's vectors keep.
int ViewOrder(const char* base) {
  JamBase b;
  if (!OpenBase(b, base)) return 1;
  MemoryArea area;
  area.lastread_key = 99;  // nobody's: the order starts at the first message
  area.total = b.GetMsgCount(false);
  area.unread = area.total;
  b.Owner = &area;
  const size_t before = PeakRssBytes();
  const auto t0 = std::chrono::steady_clock::now();
  if (!BuildSubjectOrder(b)) return 1;
  const auto t1 = std::chrono::steady_clock::now();
  const double n = static_cast<double>(b.ViewOrder.Entries.size());
  const double held =
      static_cast<double>(b.ViewOrder.Entries.capacity() + b.ViewOrder.ByNumber.capacity()) * 4;
  std::printf("%.0f messages ordered in %.1f ms, peak %.1f B/msg, held %.1f B/msg\n", n,
              std::chrono::duration<double, std::milli>(t1 - t0).count(),
              static_cast<double>(PeakRssBytes() - before) / n, held / n);
  return b.Close() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--start") == 0) return 0;
  if (argc == 4 && std::strcmp(argv[1], "--make-area") == 0) {
    velmora::MakeArea(argv[2], std::atoi(argv[3]), 0, true);
    return 0;
  }
  if (argc == 3) {
    if (std::strcmp(argv[1], "--open-count") == 0) return velmora::OpenCount(argv[2]);
    if (std::strcmp(argv[1], "--headers") == 0) return velmora::Headers(argv[2]);
    if (std::strcmp(argv[1], "--texts") == 0) return velmora::Texts(argv[2]);
    if (std::strcmp(argv[1], "--view-order") == 0) return velmora::ViewOrder(argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
