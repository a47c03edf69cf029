// The thread tree and the search over generated JAM areas of 100,000 messages, beside
// their floors: BuildThreadList over one thread as a deep chain and as a wide fan
// against reading every header of the area; the search for one word in the bodies of
// the whole area (every match marked, as grep -c counts them), case-sensitive and not,
// against grep -c and grep -ci over the same texts exported to one file. The areas are
// written by a child process, so "peak_rss_kb" is what reading them took; "row_bytes"
// is the heap the thread's rows hold, per row.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "msgbase/factory.h"
#include "msgbase/jam_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "reader/search_msgs.h"
#include "reader/thread_tree.h"
#include "setup/area_list.h"

namespace velmora {
namespace {

constexpr int kMessages = 100000;
// The word searched for: "медведь" in CP866, and its capitals.
const std::string kWord = "\xAC\xA5\xA4\xA2\xA5\xA4\xEC";
const std::string kWordUpper = "\x8C\x85\x84\x82\x85\x84\x9C";

const char* const kWords[] = {"hello", "node", "point", "mail", "echo", "fido", "linux", "network",
                              "\xAF\xE0\xA8\xA2\xA5\xE2", "\xE1\xA5\xE2\xEC", "\xAF\xAE\xE7\xE2\xA0",
                              "\xE3\xA7\xA5\xAB", "\xE5\xAE\xE0\xAE\xE8\xAE", "\xE1\xA5\xA3\xAE\xA4\xAD\xEF",
                              "\x8C\xAE\xE1\xAA\xA2\xA0", "\xE1\xAE\xAE\xA1\xE9\xA5\xAD\xA8\xA5"};

// A text of 1 to 2 KB in lines of about 70 characters; every 97th message holds the word.
std::string MakeText(std::mt19937& rng, int i) {
  std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
  const size_t size = 1024 + rng() % 1024;
  std::string text, line;
  while (text.size() < size) {
    line += kWords[word(rng)];
    line += ' ';
    if (line.size() > 68) {
      text += line + "\r";
      line.clear();
    }
  }
  if (i % 97 == 50) text += "\x82 \xAB\xA5\xE1\xE3 " + kWord + " \xA1\xEB\xAB.\r";
  return text;
}

enum class Shape { kSearch, kChain, kFan };

std::vector<testing::HandJamMsg> MakeMsgs(Shape shape, int count) {
  std::mt19937 rng(7);
  std::vector<testing::HandJamMsg> msgs(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto& m = msgs[static_cast<size_t>(i)];
    const uint32_t num = static_cast<uint32_t>(i + 1);
    m.subfields = {{2, "Sender " + std::to_string(i % 500)}, {3, "All"}, {6, "Subject " + std::to_string(i % 2000)}};
    m.attribute = 0x01000000u;
    if (shape == Shape::kSearch) {
      m.text = MakeText(rng, i);
    } else {
      m.text = "Line of text\r";
    }
    if (shape == Shape::kChain) {
      m.reply_to = num - 1;
      m.reply_1st = i + 1 < count ? num + 1 : 0;
    } else if (shape == Shape::kFan && i > 0) {
      m.reply_to = 1;
      m.reply_next = i + 1 < count ? num + 1 : 0;
    } else if (shape == Shape::kFan) {
      m.reply_1st = 2;
    }
  }
  return msgs;
}

// The texts as one file, line ends LF: the floor's input.
void ExportTexts(const std::vector<testing::HandJamMsg>& msgs, const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  for (const auto& m : msgs) {
    std::string t = m.text;
    for (char& c : t) c = c == '\r' ? '\n' : c;
    out << t;
  }
}

struct Areas {
  testing::TempDir dir;
  std::string search, small, chain, fan, texts, pattern;
};

// Written once, by a child process, so that the benchmarks' peak memory is their own.
const Areas& GetAreas() {
  static Areas a;
  if (!a.search.empty()) return a;
  a.search = a.dir / "search";
  a.small = a.dir / "small";
  a.chain = a.dir / "chain";
  a.fan = a.dir / "fan";
  a.texts = a.dir / "texts.txt";
  a.pattern = a.dir / "pattern";
  const pid_t child = fork();
  if (child == 0) {
    const auto search = MakeMsgs(Shape::kSearch, kMessages);
    testing::WriteHandJamBase(a.search, 1, search, kMessages);
    ExportTexts(search, a.texts);
    const auto small = MakeMsgs(Shape::kSearch, kMessages / 10);
    testing::WriteHandJamBase(a.small, 1, small, kMessages / 10);
    testing::WriteHandJamBase(a.chain, 1, MakeMsgs(Shape::kChain, kMessages), kMessages);
    testing::WriteHandJamBase(a.fan, 1, MakeMsgs(Shape::kFan, kMessages), kMessages);
    std::ofstream(a.pattern, std::ios::binary) << kWord << "\n";
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return a;
}

std::unique_ptr<MsgBase> Open(const std::string& path, AreaItem& area) {
  std::unique_ptr<MsgBase> b;
  if (!OpenMsgBase("J" + path, b)) return nullptr;
  area.Total = b->GetMsgCount(false);
  area.UnreadCount = 0;
  return b;
}

void BM_ReadEveryHeader(benchmark::State& state) {
  const std::string& path = state.range(0) == 0 ? GetAreas().chain : GetAreas().fan;
  AreaItem area;
  auto b = Open(path, area);
  if (!b) return state.SkipWithError("open failed");
  for (auto _ : state) {
    size_t n = 0;
    for (b->SeekMsg(-1); b->MsgFound(); b->SeekNext()) {
      b->ReadHeader(true);
      n += b->GetFrom().size() + static_cast<size_t>(b->GetReplyFirst() + b->GetReplyNext());
    }
    benchmark::DoNotOptimize(n);
  }
  bench::ReportMemory(state);
}
BENCHMARK(BM_ReadEveryHeader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: a chain of replies 100,000 deep, built from its last message; 1: one root
// with 99,999 replies in one sibling chain.
void BM_BuildThreadList(benchmark::State& state) {
  const bool chain = state.range(0) == 0;
  AreaItem area;
  auto b = Open(chain ? GetAreas().chain : GetAreas().fan, area);
  if (!b) return state.SkipWithError("open failed");
  size_t rows = 0, held = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    const std::vector<ReplyItem> list = BuildThreadList(*b, chain ? kMessages : 1, nullptr);
    held = mallinfo2().uordblks - before;
    rows = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["row_bytes"] = rows > 0 ? static_cast<double>(held) / static_cast<double>(rows) : 0;
  bench::ReportMemory(state);
}
BENCHMARK(BM_BuildThreadList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: case matters; 1: it does not. Arg 1 of the second pair: the area of 10,000
// messages (the peak must not grow with the area).
void BM_SearchBodies(benchmark::State& state) {
  const bool caseMatters = state.range(0) == 0;
  AreaItem area;
  auto b = Open(state.range(1) == 0 ? GetAreas().search : GetAreas().small, area);
  if (!b) return state.SkipWithError("open failed");
  SearchOptions o;
  o.BodyText = caseMatters ? kWord : kWordUpper;
  o.SearchFlags = caseMatters ? kSearchCase : 0;
  o.Scope = kScopeArea;
  int32_t matches = 0;
  for (auto _ : state) {
    area.MarkedMsgs.DeleteAll();
    const SearchRun run = RunSearch(*b, area, o, {.markAll = true}, {});
    benchmark::DoNotOptimize(run.position);
    matches = area.MarkedMsgs.Count();
  }
  state.counters["matches"] = matches;
  bench::ReportMemory(state);
}
BENCHMARK(BM_SearchBodies)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The floor: grep -c (Arg 0) or grep -ci (1) over the exported texts, in the C locale.
void BM_GrepFloor(benchmark::State& state) {
  const Areas& a = GetAreas();
  // In the C locale -i folds only Latin letters, so both runs look for the small letters.
  const std::string cmd = std::string("LC_ALL=C grep -c ") + (state.range(0) == 1 ? "-i " : "") + "-f '" +
                          a.pattern + "' '" + a.texts + "' >/dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("grep failed");
  }
}
BENCHMARK(BM_GrepFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
