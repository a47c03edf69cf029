// Small helpers the benchmark programs share: the floor of reading a file whole, and the
// peak memory of the run as a counter.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velmora::bench {

// Reads the whole file in 1 MB pieces; its size, 0 when it cannot be opened.
inline size_t ReadWhole(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return 0;
  std::vector<char> buf(1 << 20);
  size_t total = 0, n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) total += n;
  std::fclose(f);
  return total;
}

// "peak_rss_kb": the peak memory of the run so far.
inline void ReportMemory(benchmark::State& state) {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_kb"] = static_cast<double>(ru.ru_maxrss);
}

}  // namespace velmora::bench
