// A generated Squish area of 100,000 messages: opening and counting, counting unread from
// the middle, walking, seeking, every header and every text, and 1,000 saves, beside the
// time to simply read its .sqi and .sql files (the ratio of the two is the figure that
// matters). "peak_rss_kb" is the peak memory of the run so far.
//
//   squish_bench --make-area DIR     writes the area as DIR/area.sqd/.sqi/.sql
//   squish_bench --open-count BASE   one whole run: open, count, count unread from the
//                                    lastread pointer of user 2 (bench/squish_compare.sh)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using bench::ReadWhole;
using bench::ReportMemory;
using testing::NumText;

constexpr int kMessages = 100000;

// Messages of a few lines each, every third to one user, reply links to the message
// before, lastread records of three users at the middle.
void MakeArea(const std::string& base) {
  testing::HandSquishBase hb;
  hb.msgs.resize(kMessages);
  for (int i = 0; i < kMessages; ++i) {
    auto& m = hb.msgs[static_cast<size_t>(i)];
    m.from = NumText("Sender ", i % 500);
    m.to = i % 3 ? "All" : "Ivan Petrov";
    m.subj = NumText("Subject ", i % 2000);
    m.control = NumText("\x01MSGID: 2:5020/2 ", 10000000 + i) + "\x01" "CHRS: CP866 2";
    m.text = "First line of the text, long enough to wrap once at the usual width of a "
             "reader window\rSecond line\r\r--- tearline\r * Origin: somewhere (2:5020/2)\r";
    m.reply_to = i > 0 ? static_cast<uint32_t>(i) : 0;
  }
  testing::WriteHandSquishBase(base, hb);
  std::vector<uint8_t> sql;
  for (int u = 0; u < 3; ++u) {
    for (int k = 0; k < 4; ++k) sql.push_back(static_cast<uint8_t>((kMessages / 2) >> (8 * k)));
  }
  testing::PutBytes(base + ".sql", sql);
}

// Built once per run.
const std::string& Area() {
  static testing::TempDir dir;
  static std::string base;
  if (base.empty()) {
    base = dir / "area";
    MakeArea(base);
  }
  return base;
}

int OpenCount(const std::string& base) {
  SquishBase b;
  b.SetPath(base);
  if (b.Open() != 0) return 1;
  const int32_t total = b.GetMsgCount(false);
  const int32_t unread = b.CountUnread(b.ReadLastRead(2), nullptr);
  std::printf("%d %d\n", total, unread);
  return b.Close() == 0 ? 0 : 1;
}

void Open(SquishBase& b, benchmark::State& state, const std::string& base) {
  b.SetPath(base);
  if (b.Open() != 0) state.SkipWithError("open failed");
}

void BM_ReadIndexAndLastReadFiles(benchmark::State& state) {
  const std::string& base = Area();
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(base + ".sqi") + ReadWhole(base + ".sql"));
  ReportMemory(state);
}
BENCHMARK(BM_ReadIndexAndLastReadFiles)->Unit(benchmark::kMillisecond);

void BM_ReadDataFile(benchmark::State& state) {
  const std::string& base = Area();
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(base + ".sqd"));
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

void BM_OpenAndGetMsgCount(benchmark::State& state) {
  for (auto _ : state) {
    SquishBase b;
    Open(b, state, Area());
    benchmark::DoNotOptimize(b.GetMsgCount(false));
    (void)b.Close();
  }
  ReportMemory(state);
}
BENCHMARK(BM_OpenAndGetMsgCount)->Unit(benchmark::kMillisecond);

void BM_OpenAndCountUnreadFromTheMiddle(benchmark::State& state) {
  for (auto _ : state) {
    SquishBase b;
    Open(b, state, Area());
    benchmark::DoNotOptimize(b.CountUnread(b.ReadLastRead(2), nullptr));
    (void)b.Close();
  }
  ReportMemory(state);
}
BENCHMARK(BM_OpenAndCountUnreadFromTheMiddle)->Unit(benchmark::kMillisecond);

void BM_SeekNextOverAll(benchmark::State& state) {
  SquishBase b;
  Open(b, state, Area());
  for (auto _ : state) {
    int n = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) ++n;
    benchmark::DoNotOptimize(n);
  }
  ReportMemory(state);
}
BENCHMARK(BM_SeekNextOverAll)->Unit(benchmark::kMillisecond);

void BM_SeekRandomNumbers(benchmark::State& state) {
  SquishBase b;
  Open(b, state, Area());
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> pick(1, kMessages);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      b.SeekMsg(pick(rng));
      benchmark::DoNotOptimize(b.GetMsgNum());
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SeekRandomNumbers)->Unit(benchmark::kMillisecond);

void BM_ReadEveryHeader(benchmark::State& state) {
  SquishBase b;
  Open(b, state, Area());
  for (auto _ : state) {
    size_t bytes = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
      b.ReadHeader(true);
      bytes += b.GetSubj().size() + b.GetFrom().size() + b.GetTo().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  ReportMemory(state);
}
BENCHMARK(BM_ReadEveryHeader)->Unit(benchmark::kMillisecond);

// A new string per line (GetLine) or one string reused (GetLineInto).
template <bool kInto>
void BM_ReadEveryTextLineByLine(benchmark::State& state) {
  SquishBase b;
  Open(b, state, Area());
  std::string line;
  for (auto _ : state) {
    size_t bytes = 0;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
      b.ReadHeader(false);
      b.ReadText();
      (void)b.GetControlKludges();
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
BENCHMARK(BM_ReadEveryTextLineByLine<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryTextLineByLine<true>)->Unit(benchmark::kMillisecond);

// 1,000 saves into a copy of the area (it grows by 1,000 messages each iteration).
void BM_ThousandSaves(benchmark::State& state) {
  static testing::TempDir dir;
  const std::string copy = dir / "saves";
  for (const char* ext : {".sqd", ".sqi", ".sql"}) {
    std::filesystem::copy_file(Area() + ext, copy + ext,
                               std::filesystem::copy_options::overwrite_existing);
  }
  SquishBase b;
  Open(b, state, copy);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      if (testing::SaveSquishMsg(b, NumText("Saved ", i), "A new message\r") != 0) {
        state.SkipWithError("save failed");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  ReportMemory(state);
}
BENCHMARK(BM_ThousandSaves)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-area") == 0) {
    velmora::MakeArea(std::string(argv[2]) + "/area");
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--open-count") == 0) return velmora::OpenCount(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
