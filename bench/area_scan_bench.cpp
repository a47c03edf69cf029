// The start-up scan of many JAM areas: warm (every cache record trusted, no base opened)
// against the floor, stat of the same .jdx and .jlr files; cold (every base opened and
// counted); and one 100,000-message area counted against reading its .jdx and .jlr.
//
//   build-bench/bench/area_scan_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/factory.h"
#include "setup/area_list.h"
#include "setup/setup_file.h"
#include "shell/area_cache.h"
#include "shell/area_open.h"
#include "shell/area_scan.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int kAreas = 1000;
// With 1,000 areas this makes 5,000 messages, so the cold scan is mostly the cost of opening
// bases, while the single area of 100,000 is mostly the cost of counting.
constexpr int kMsgsPerArea = 5;
constexpr int kBigArea = 100000;

// An area that cannot be opened or created is left without messages and no error is raised; save
// results are dropped too, so trouble here shows only in the figures.
void WriteMessages(const std::string& spec, int n) {
  std::unique_ptr<MsgBase> base;
  if (!OpenOrCreateMsgBase(spec, base)) return;
  for (int i = 0; i < n; ++i) {
    base->NewMsg();
    base->SetFrom("Bench Sender");
    base->SetTo("All");
    base->SetSubj(std::string("Message ") + std::to_string(i));
    base->SetDate("12-27-26");
    base->SetTime("10:00");
    base->SetAreaKind(AreaKind::kEcho);
    base->PutLine("text");
    (void)base->SaveNewMsg();
  }
  CloseMsgBase(base);
}

// Bases written an hour ago, so that their cache records are trusted.
void AgeFiles(const std::string& path) {
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) {
    std::error_code ec;
    // A file that is missing sets ec and is passed over, so not every extension has to exist.
    const auto t = fs::last_write_time(path + ext, ec);
    if (!ec) fs::last_write_time(path + ext, t - std::chrono::hours(1), ec);
  }
}

struct ManyAreas {
  ManyAreas() {
    // The process id in the name keeps two runs at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("velmora-scan-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SetFirstRunSetup(GlobalSetup(), dir + "/");
    for (int i = 0; i < kAreas; ++i) {
      auto a = std::make_unique<AreaItem>();
      a->Tag = std::string("BENCH.AREA.") + std::to_string(i);
      a->BaseType = kBaseJam;
      a->Path = dir + "/a" + std::to_string(i);
      a->Total = kNotCounted;
      WriteMessages(MakeBaseSpec(kBaseJam, a->Path), kMsgsPerArea);
      // Must come after the messages are written, since any later write would give the files a
      // fresh time again.
      AgeFiles(a->Path);
      areas.Append(std::move(a));
    }
    // The counts have to be in the areas before the cache is written from them; in a new directory
    // velmora.lst does not exist yet, so this first scan finds no records there.
    Scan();
    (void)WriteAreaCache(areas, dir + "/velmora.lst");
  }
  ~ManyAreas() { fs::remove_all(dir); }
  // An empty name selects the fixture's own velmora.lst; the cold run passes another name.
  AreaScanResult Scan(const std::string& cache = "") {
    AreaScanOptions o;
    o.areas = &areas;
    o.cacheFile = cache.empty() ? dir + "/velmora.lst" : cache;
    o.poll = [](TEvent&) { return false; };
    return ScanAreas(o);
  }
  std::string dir;
  AreaList areas;
};

// Built on the first call and kept until the program exits, when the destructor removes the
// directory.
ManyAreas& Many() {
  static ManyAreas m;
  return m;
}

void BM_ScanWarm(benchmark::State& state) {
  AreaScanResult r;
  for (auto _ : state) r = Many().Scan();
  // The result of the last scan alone, not a sum over the iterations.
  state.counters["fromCache"] = r.fromCache;
}
BENCHMARK(BM_ScanWarm)->Unit(benchmark::kMillisecond);

void BM_StatFloor(benchmark::State& state) {
  struct stat st;
  // One iteration makes 2,000 stat calls, two for each of the 1,000 areas.
  for (auto _ : state)
    for (AreaItem* a : Many().areas) {
      benchmark::DoNotOptimize(::stat((a->Path + ".jdx").c_str(), &st));
      benchmark::DoNotOptimize(::stat((a->Path + ".jlr").c_str(), &st));
    }
}
BENCHMARK(BM_StatFloor)->Unit(benchmark::kMillisecond);

void BM_ScanCold(benchmark::State& state) {
  AreaScanResult r;
  for (auto _ : state) r = Many().Scan(Many().dir + "/none.lst");
  state.counters["counted"] = r.counted;
}
BENCHMARK(BM_ScanCold)->Unit(benchmark::kMillisecond);

struct BigArea {
  BigArea() {
    dir = fs::temp_directory_path() / ("velmora-big-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto a = std::make_unique<AreaItem>();
    a->Tag.assign("BIG");
    a->BaseType = kBaseJam;
    a->Path = dir + "/big";
    WriteMessages(MakeBaseSpec(kBaseJam, a->Path), kBigArea);
    // The list takes ownership; area only points at the item inside it and must not outlive areas.
    area = &areas.Append(std::move(a));
  }
  ~BigArea() { fs::remove_all(dir); }
  std::string dir;
  AreaList areas;
  AreaItem* area = nullptr;
};

BigArea& Big() {
  static BigArea b;
  return b;
}

void BM_CountBigArea(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<MsgBase> base;
    std::unique_ptr<AreaItemLink> link;
    if (!OpenAreaBaseForCount(*Big().area, base, link)) state.SkipWithError("open");
    CountAreaBase(*base, *Big().area, AreaCountRules{});
    CloseMsgBase(base);
  }
}
BENCHMARK(BM_CountBigArea)->Unit(benchmark::kMillisecond);

void BM_ReadIndexFloor(benchmark::State& state) {
  std::vector<char> buf(1 << 20);
  for (auto _ : state)
    for (const char* ext : {".jdx", ".jlr"}) {
      std::ifstream f(Big().area->Path + ext, std::ios::binary);
      // The last, short piece makes read fail though it did deliver bytes, hence the gcount test:
      // a file of 800,000 bytes gives one failed read with gcount 800,000, then one with 0, which
      // ends the loop.
      while (f.read(buf.data(), static_cast<std::streamsize>(buf.size())) || f.gcount() > 0)
        benchmark::DoNotOptimize(buf[0]);
    }
}
BENCHMARK(BM_ReadIndexFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The areas are made before any timing starts.
  velmora::Many();
  velmora::Big();
  benchmark::RunSpecifiedBenchmarks();
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  // Covers the whole process, the making of the areas included, not just the timed loops; Linux
  // gives ru_maxrss in KiB.
  std::printf("peak RSS: %ld KiB\n", usage.ru_maxrss);
  return 0;
}
