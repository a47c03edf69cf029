// A generated *.MSG directory of 10,000 message files: opening it and counting, beside
// the floor of listing the directory (what `ls -f | wc -l` does).
//
// Whole runs, timed by bench/jam_compare.sh beside `ls -f DIR | wc -l`:
//   msgdir_bench --make-area DIR    writes the 10,000 files and an empty lastread into DIR
//   msgdir_bench --open-count DIR   open, count, highest number
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_util.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

constexpr int kFiles = 10000;

void MakeArea(const std::string& dir) {
  testing::PutFile(dir + "/lastread", "");
  for (int n = 1; n <= kFiles; ++n) {
    std::string h(msgdir::kHeaderSize, '\0');
    h.replace(0, 4, "Ivan");
    h.replace(36, 3, "All");
    h.replace(72, 7, "Subject");
    testing::PutFile(dir + "/" + std::to_string(n) + ".msg", h + "Line of text\r");
  }
}

const std::string& Area() {
  static testing::TempDir dir;
  static std::string path;
  if (!path.empty()) return path;
  MakeArea(dir.path());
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

int OpenCount(const char* dir) {
  MsgDirBase b(2);
  b.SetPath(dir);
  if (b.Open() != 0) {
    std::fprintf(stderr, "cannot open %s\n", dir);
    return 1;
  }
  std::printf("%d messages, highest %d\n", b.GetMsgCount(false), b.GetHighMsgNum());
  return b.Close() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-area") == 0) {
    velmora::MakeArea(argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--open-count") == 0) return velmora::OpenCount(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
