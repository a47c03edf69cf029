// The nodelist index: compiling the real list of 2014 (NODELIST.122, 2,688 lines) and a
// generated list of 100,000 nodes, and the lookups on the compiled index by name and by
// address, for keys that are there and keys that are not, and a whole lookup as the
// header panel makes it (Open, find, ReadNodeLine, Close). Argument 0: the real list;
// 1: the generated one.
//
// Two modes for bench/nodelist_compare.sh, which times whole runs beside `sort`:
//   nodelist_bench --make-list DIR      writes the generated list to DIR/NODELIST.100
//   nodelist_bench --compile-once DIR   removes DIR's index and compiles it once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nodelist/index_name.h"
#include "nodelist/nodelist.h"
#include "nodelist/nodelist_format.h"
#include "nodelist/nodelist_index_build.h"
#include "nodelist/nodelist_gen_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

constexpr size_t kGeneratedNodes = 100000;
const std::vector<std::string> kMasks = {"NODELIST.*"};

std::string RealListPath() {
  return std::string(VELMORA_SHARED_DIR) + "/fixtures/nodelist/NODELIST.122";
}

// A nodelist directory per kind, made once per run, with its compiled index.
struct ListDir {
  testing::TempDir dir;
  std::unique_ptr<Nodelist> nodelist;
  std::vector<FidoAddr> addrs;        // every record's address, in name order
  std::vector<std::string> names;     // every record's name as typed (first name first)
};

ListDir& Dir(int kind) {
  static std::unique_ptr<ListDir> dirs[2];
  std::unique_ptr<ListDir>& d = dirs[kind];
  if (d) return *d;
  d = std::make_unique<ListDir>();
  const std::string path = d->dir.path() + "/";
  if (kind == 0) {
    std::filesystem::copy_file(RealListPath(), path + "NODELIST.122");
  } else {
    testing::PutFile(path + "NODELIST.100",
                     testing::MakeSyntheticNodelist(kGeneratedNodes, 1).text);
  }
  d->nodelist = std::make_unique<Nodelist>(path, kMasks);
  Nodelist& nl = *d->nodelist;
  if (!nl.Open()) return *d;
  for (nl.Current = 0; nl.Current < nl.RecordCount(); ++nl.Current) {
    if (!nl.ReadRecord()) break;
    d->addrs.push_back(nl.Addr);
    d->names.push_back(FirstNameFirst(nl.SysopName));
  }
  nl.Close();
  return *d;
}

void BM_Compile(benchmark::State& state) {
  ListDir& d = Dir(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!d.nodelist->Compile()) state.SkipWithError("compile failed");
  }
  state.counters["records"] = static_cast<double>(d.addrs.size());
}
BENCHMARK(BM_Compile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The compile's own work without writing the files (and their fsyncs): reading the
// lines, and sorting into the bytes of both index files.
void BM_CompileInMemory(benchmark::State& state) {
  ListDir& d = Dir(static_cast<int>(state.range(0)));
  const std::string file = d.nodelist->NodePath() + d.nodelist->NodelistFiles().at(0);
  for (auto _ : state) {
    FileRecord f;
    NodeIndexBuilder builder;
    if (!f.AssignChecked(file) || !f.RetryReset(OpenMode::kReadOnly) ||
        !builder.AddFile(f, 0)) {
      return state.SkipWithError("read failed");
    }
    std::vector<uint8_t> names, addrs;
    builder.Build(names, addrs);
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_CompileInMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keys that are there: every record's name or address in turn. Keys that are not: the
// same with a letter or a point added. `find(d, i, present)` makes the i-th lookup.
template <class Find>
void RunFinds(benchmark::State& state, Find find) {
  ListDir& d = Dir(static_cast<int>(state.range(0)));
  const bool present = state.range(1) == 1;
  if (!d.nodelist->Open()) return state.SkipWithError("open failed");
  size_t i = 0;
  size_t found = 0;
  for (auto _ : state) found += find(d, i++ % d.names.size(), present);
  d.nodelist->Close();
  state.counters["found"] = benchmark::Counter(static_cast<double>(found),
                                               benchmark::Counter::kAvgIterations);
}

void BM_FindByName(benchmark::State& state) {
  RunFinds(state, [](ListDir& d, size_t i, bool present) {
    return d.nodelist->FindByName(present ? d.names[i] : d.names[i] + "q", false);
  });
}
BENCHMARK(BM_FindByName)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"list", "present"});

void BM_FindByAddress(benchmark::State& state) {
  RunFinds(state, [](ListDir& d, size_t i, bool present) {
    FidoAddr a = d.addrs[i];
    if (!present) a.point = 999;
    return d.nodelist->FindByAddress(a);
  });
}
BENCHMARK(BM_FindByAddress)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"list", "present"});

// One lookup as the header panel makes it: open the index, find the name, read the
// node's line, close.
void BM_OpenFindReadLine(benchmark::State& state) {
  ListDir& d = Dir(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    Nodelist& nl = *d.nodelist;
    if (!nl.Open()) return state.SkipWithError("open failed");
    if (nl.FindByName(d.names[i++ % d.names.size()], false)) (void)nl.ReadNodeLine();
    benchmark::DoNotOptimize(nl.Flags);
    nl.Close();
  }
}
BENCHMARK(BM_OpenFindReadLine)->Arg(0)->Arg(1);

int MakeList(const std::string& dir) {
  testing::PutFile(dir + "/NODELIST.100", testing::MakeSyntheticNodelist(kGeneratedNodes, 1).text);
  return 0;
}

int CompileOnce(const std::string& dir) {
  for (std::string_view name : {kNodeFilesName, kNodeNamesName, kNodeAddrsName}) {
    std::filesystem::remove(dir + "/" + std::string(name));
  }
  Nodelist nl(dir + "/", kMasks);
  return nl.IndexValid() ? 0 : 1;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-list") == 0) return velmora::MakeList(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--compile-once") == 0) {
    return velmora::CompileOnce(argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
