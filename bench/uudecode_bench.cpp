// Uudecoding 10 MiB: a single-part text and a set of sections of 150 lines (in order and
// reversed, which must not be quadratic), each decoded from its collection file into a
// scratch directory, beside the floor of reading the collection file whole. The whole-run
// comparison with sharutils' uudecode of the same data is bench/uudecode_compare.sh.
//
//   uudecode_bench --make-sections SRC.uue ORDERED REVERSED   cut a single-part text into
//                                           sections (two collection files)
//   uudecode_bench --decode COLLECTION DIR  one whole run: decode into DIR
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/uucode.h"
#include "platform/temp_dir_testutil.h"
#include "reader/text_import.h"
#include "reader/uudecode.h"

namespace velmora {
namespace {

using bench::ReadWhole;
using bench::ReportMemory;

constexpr size_t kFileBytes = size_t{10} << 20;
constexpr size_t kLinesPerSection = 150;

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The sections of a single-part text (begin, data, "`", end), each a message text: the
// section line, an empty line, its data lines (the begin line in the first), the end
// lines and the entire size in the last.
std::vector<std::string> CutSections(const std::vector<std::string>& uue, const std::string& name, size_t size) {
  const std::vector<std::string> data(uue.begin() + 1, uue.end() - 2);
  const size_t parts = std::max<size_t>(1, (data.size() + kLinesPerSection - 1) / kLinesPerSection);
  std::vector<std::string> out;
  for (size_t k = 1; k <= parts; ++k) {
    std::vector<std::string> s = {"section " + std::to_string(k) + " of " + std::to_string(parts) + " of file " + name,
                                  ""};
    if (k == 1) s.push_back(uue.front());
    for (size_t i = (k - 1) * kLinesPerSection; i < std::min(data.size(), k * kLinesPerSection); ++i)
      s.push_back(data[i]);
    if (k == parts) {
      s.insert(s.end(), {"`", "end", "sum -r/size 1/" + std::to_string(size) + " entire input file"});
    } else {
      s.insert(s.end(), {"", "sum -r/size 1/2 section (from first to last encoded line)"});
    }
    out.push_back(Join(s));
  }
  return out;
}

std::string Concat(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t;
  return out;
}

void PutText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string GetText(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return text;
  char buf[1 << 16];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// The three collection files of the in-process runs, made once.
struct Collections {
  testing::TempDir dir;
  std::string single, ordered, reversed;
};

const Collections& Made() {
  static Collections c;
  if (!c.single.empty()) return c;
  std::mt19937 gen(11);
  std::string bytes(kFileBytes, '\0');
  for (char& b : bytes) b = static_cast<char>(gen() & 0xFF);
  std::vector<std::string> uue = UuencodeLines(bytes, "data.bin");
  uue.erase(uue.begin());  // the section line before "begin"
  c.single = c.dir / "SINGLE.UUE";
  PutText(c.single, Join(uue));
  std::vector<std::string> sections = CutSections(uue, "data.bin", bytes.size());
  c.ordered = c.dir / "ORDERED.UUE";
  PutText(c.ordered, Concat(sections));
  std::reverse(sections.begin(), sections.end());
  c.reversed = c.dir / "REVERSED.UUE";
  PutText(c.reversed, Concat(sections));
  return c;
}

void Decode(benchmark::State& state, const std::string& collection) {
  for (auto _ : state) {
    testing::TempDir out;
    const UueDecodeResult r = DecodeUueFile(out.path(), collection);
    if (r.status != UueDecodeStatus::kDecoded) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
  ReportMemory(state);
}

void BM_DecodeSinglePart(benchmark::State& state) { Decode(state, Made().single); }
void BM_DecodeSectionsInOrder(benchmark::State& state) { Decode(state, Made().ordered); }
void BM_DecodeSectionsReversed(benchmark::State& state) { Decode(state, Made().reversed); }
void BM_ReadCollectionWhole(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(Made().ordered));
}
BENCHMARK(BM_DecodeSinglePart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSectionsInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSectionsReversed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCollectionWhole)->Unit(benchmark::kMillisecond);

int MakeSections(const std::string& src, const std::string& ordered, const std::string& reversed) {
  const std::vector<std::string> uue = SplitTextLines(GetText(src));
  if (uue.size() < 3) return 1;
  const std::string name = uue.front().substr(uue.front().rfind(' ') + 1);
  // The size the data lines carry: each line's count character.
  size_t size = 0;
  for (size_t i = 1; i + 2 < uue.size(); ++i) size += static_cast<size_t>((uue[i][0] - 32) & 63);
  std::vector<std::string> sections = CutSections(uue, name, size);
  PutText(ordered, Concat(sections));
  std::reverse(sections.begin(), sections.end());
  PutText(reversed, Concat(sections));
  return 0;
}

int DecodeOnce(const std::string& collection, const std::string& dir) {
  const UueDecodeResult r = DecodeUueFile(dir, collection);
  return r.status == UueDecodeStatus::kDecoded ? 0 : 1;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--make-sections") == 0)
    return velmora::MakeSections(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "--decode") == 0) return velmora::DecodeOnce(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
