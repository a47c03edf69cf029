// The generated demo home for the whole-program tests: the generator run into a scratch
// folder (its "TAG TOTAL UNREAD" lines read back), the program started on it in a tmux
// pane, and clicks on a text of the screen.
#pragma once

#include <cstdio>
#include <map>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "tv/tmux_testutil.h"

namespace velmora::testing {

struct DemoCounts {
  int total = 0;
  int unread = 0;
};

// Runs the generator into `home` and reads the counts it prints, by tag.
inline std::map<std::string, DemoCounts> MakeDemoHome(const std::string& home) {
  std::map<std::string, DemoCounts> counts;
  const std::string cmd = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " +
                          Quote(home) + " " + Quote(VELMORA_BUILD_DIR) + " " +
                          Quote(VELMORA_SHARED_DIR);
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return counts;
  char tag[128];
  DemoCounts c;
  while (std::fscanf(p, "%127s %d %d", tag, &c.total, &c.unread) == 3) counts[tag] = c;
  ::pclose(p);
  return counts;
}

// Starts the program on `home` without the tosser import; "RUN-ENDED" shows once it ends.
inline void StartOnHome(const TmuxPane& pane, const std::string& home) {
  pane.Literal("VELMORA=" + Quote(home) + " ASAN_OPTIONS=detect_leaks=0 " + VELMORA_BUILD_DIR +
               "/velmora -NOFE; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
}

// The column and row (from 0) of the first place the screen shows `text`, counting
// characters, not bytes; false when it is not shown.
inline bool FindOnScreen(const TmuxPane& pane, const std::string& text, int& col, int& row) {
  std::istringstream lines(pane.Capture());
  row = 0;
  for (std::string line; std::getline(lines, line); ++row) {
    const size_t at = line.find(text);
    if (at == std::string::npos) continue;
    col = 0;
    for (size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
    return true;
  }
  return false;
}

// A left click (xterm SGR report) on the first place that shows `text`.
inline bool ClickOn(const TmuxPane& pane, const std::string& text) {
  int col = 0, row = 0;
  if (!FindOnScreen(pane, text, col, row)) return false;
  const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  pane.Raw("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  return true;
}

// Past the start-up scan, which drops the keys typed while it runs: F1 is pressed until
// the area list's help shows (a second F1 in the help window does nothing), then closed.
// On a loaded machine the scan may take long: F1 is pressed again every two seconds.
inline bool WaitPastStartupScan(const TmuxPane& pane) {
  if (!pane.WaitFor("DEMO.JAM")) return false;
  const std::string help = "The area list shows the areas";
  const auto end = std::chrono::steady_clock::now() + TmuxPane::kWaitLimit;
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < end) {
    pane.Keys("F1");
    shown = pane.WaitFor(help, true, std::chrono::seconds(2));
  }
  if (!shown) return false;
  pane.Keys("Escape");
  return pane.WaitGone(help);
}

}  // namespace velmora::testing
