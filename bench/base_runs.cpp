// The whole runs that bench/jam_compare.sh times beside their floors (`cat` of the same
// files, `ls -f | wc -l`): one base read once per process. A small program of its own,
// without the benchmark library, so that a run's time is the base's work and the start
// of a program, not the loading of a library no run uses. Each mode prints what it
// found, so the compiler leaves nothing out.
//
//   base_runs --start                    nothing: the cost of starting this program
//   base_runs --jam-make-area BASE N     writes a JAM area of N messages (jam_area.h, texts
//                                        of 2 to 9 lines of about 70 characters)
//   base_runs --jam-open-count BASE      open, count, count unread from user 2's lastread
//   base_runs --jam-headers BASE         every header (from, to, subject)
//   base_runs --jam-texts BASE           every text through GetLine(79), a string a line
//   base_runs --jam-texts-into BASE      the same through GetLineInto(79), one string
//   base_runs --jam-view-order BASE      the subject order of every message; prints the
//                                        peak memory of the build and what the order
//                                        holds, per message
//   base_runs --msgdir-make-area DIR     writes 10,000 *.MSG files into DIR
//   base_runs --msgdir-open-count DIR    open, count, highest number
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "jam_area.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/memory_base.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/vieworder.h"
#include "msgdir_area.h"

namespace velmora {
namespace {

constexpr int kMsgDirFiles = 10000;

bool OpenBase(MsgBase& b, const char* path) {
  b.SetPath(path);
  if (b.Open() == 0) return true;
  std::fprintf(stderr, "cannot open %s\n", path);
  return false;
}

int Closed(MsgBase& b) { return b.Close() == 0 ? 0 : 1; }

int JamOpenCount(const char* base) {
  JamBase b;
  if (!OpenBase(b, base)) return 1;
  const int32_t count = b.GetMsgCount(false);
  const int32_t unread = b.CountUnread(b.ReadLastRead(2), nullptr);
  std::printf("%d messages, %d unread\n", count, unread);
  return Closed(b);
}

int JamHeaders(const char* base) {
  JamBase b;
  if (!OpenBase(b, base)) return 1;
  size_t bytes = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    b.ReadHeader(true);
    bytes += b.GetFrom().size() + b.GetTo().size() + b.GetSubj().size();
  }
  std::printf("%zu bytes of names and subjects\n", bytes);
  return Closed(b);
}

// Every line of every text; `into`: through one string (GetLineInto), else a new string
// per line (GetLine).
int JamTexts(const char* base, bool into) {
  JamBase b;
  if (!OpenBase(b, base)) return 1;
  size_t bytes = 0, lines = 0;
  std::string line;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    b.ReadHeader(false);
    b.ReadText();
    for (; !b.EndOfText(); ++lines) {
      if (into) {
        b.GetLineInto(line, 79);
        bytes += line.size();
      } else {
        bytes += b.GetLine(79).size();
      }
    }
  }
  std::printf("%zu lines, %zu bytes\n", lines, bytes);
  return Closed(b);
}

size_t PeakRssBytes() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<size_t>(ru.ru_maxrss) * 1024;
}

// The peak is the growth of the process's peak resident memory over the build (pages
// the build touched, freed or not); held is what the order's vectors keep.
int JamViewOrder(const char* base) {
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
  return Closed(b);
}

int MsgDirOpenCount(const char* dir) {
  MsgDirBase b(2);
  if (!OpenBase(b, dir)) return 1;
  std::printf("%d messages, highest %d\n", b.GetMsgCount(false), b.GetHighMsgNum());
  return Closed(b);
}

int Usage() {
  std::fprintf(stderr, "usage: base_runs --start | --<mode> PATH [N] (see base_runs.cpp)\n");
  return 2;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  if (argc == 2 && std::strcmp(argv[1], "--start") == 0) return 0;
  if (argc == 4 && std::strcmp(argv[1], "--jam-make-area") == 0) {
    bench::MakeJamArea(argv[2], std::atoi(argv[3]), 0, true);
    return 0;
  }
  if (argc != 3) return Usage();
  const std::string_view mode = argv[1];
  const char* path = argv[2];
  if (mode == "--jam-open-count") return JamOpenCount(path);
  if (mode == "--jam-headers") return JamHeaders(path);
  if (mode == "--jam-texts") return JamTexts(path, false);
  if (mode == "--jam-texts-into") return JamTexts(path, true);
  if (mode == "--jam-view-order") return JamViewOrder(path);
  if (mode == "--msgdir-make-area") {
    bench::MakeMsgDirArea(path, kMsgDirFiles);
    return 0;
  }
  if (mode == "--msgdir-open-count") return MsgDirOpenCount(path);
  return Usage();
}
