// A generated *.MSG directory of 10,000 message files: opening it and counting, beside
// the floor of listing the directory (what `ls -f | wc -l` does).
// The whole run that bench/jam_compare.sh times beside `ls -f | wc -l` is base_runs.cpp.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_util.h"
#include "msgdir_area.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

constexpr int kFiles = 10000;

const std::string& Area() {
  static testing::TempDir dir;
  static std::string path;
  if (!path.empty()) return path;
  bench::MakeMsgDirArea(dir.path(), kFiles);
  path = dir.path();
  return path;
}

void BM_ListDirectoryNames(benchmark::State& state) {
  const std::string& dir = Area();
  for (auto _ : state) {
    size_t n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
      while (::readdir(d)) ++n;
      ::closedir(d);
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ListDirectoryNames)->Unit(benchmark::kMillisecond);

void BM_OpenCountAndHighest(benchmark::State& state) {
  const std::string& dir = Area();
  for (auto _ : state) {
    MsgDirBase b(2);
    b.SetPath(dir);
    if (b.Open() != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(b.GetMsgCount(false) + b.GetHighMsgNum());
    (void)b.Close();
  }
  bench::ReportMemory(state);
}
BENCHMARK(BM_OpenCountAndHighest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
