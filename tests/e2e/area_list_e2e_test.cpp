// The area list in a real terminal on a generated demo home: every area with the counts
// the generator printed, the keys that move through the list, new mail tossed by
// crashmail while the program runs, and the counts after a restart (from the area-state
// cache for unchanged areas, from the base for the one that got mail).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <thread>
#include <sstream>
#include <string>

#include "e2e/demo_home_testutil.h"
#include "interop/crashmail_testutil.h"
#include "interop/pkt_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

using Counts = testing::DemoCounts;
using testing::MakeDemoHome;

constexpr std::string_view kBar = "\xE2\x94\x82";  // the column separator in UTF-8

// Reads "  123" followed by the separator at `at`; -1 for blanks only, -2 on a mismatch.
int CellNumber(const std::string& line, size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  int value = -1;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9')
    value = (value < 0 ? 0 : value * 10) + (line[at++] - '0');
  if (line.compare(at, kBar.size(), kBar) != 0) return -2;
  at += kBar.size();
  return value;
}

// A line shows the tag followed by its total and unread cells (unread blank when 0).
bool LineShows(const std::string& line, const std::string& tag, const Counts& c) {
  for (size_t pos = line.find(tag + " "); pos != std::string::npos; pos = line.find(tag + " ", pos + 1)) {
    size_t at = pos + tag.size();
    while (at < line.size() && line[at] == ' ') ++at;
    if (line.compare(at, kBar.size(), kBar) != 0) continue;
    at += kBar.size();
    const int total = CellNumber(line, at);
    const int unread = CellNumber(line, at);
    if (total == c.total && unread == (c.unread == 0 ? -1 : c.unread)) return true;
  }
  return false;
}

// Polls the pane until a row shows the tag with these counts (the start-up scan on a
// loaded machine may take long).
bool ShowsRow(const TmuxPane& pane, const std::string& tag, const Counts& c) {
  const auto end = std::chrono::steady_clock::now() + TmuxPane::kWaitLimit;
  for (;;) {
    std::istringstream lines(pane.Capture());
    for (std::string line; std::getline(lines, line);)
      if (LineShows(line, tag, c)) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void Start(const TmuxPane& pane, const std::string& home) { testing::StartOnHome(pane, home); }

pkt::PktMessage Echo(int i) {
  pkt::PktMessage m;
  m.orig_net = 450, m.orig_node = 10, m.dest_net = 450, m.dest_node = 1;
  m.date_time = "27 Dec 26  12:00:0" + std::to_string(i % 10);
  m.from = "Tossed Sender", m.to = "All", m.subject = std::string("Tossed ") + std::to_string(i);
  char id[16];
  std::snprintf(id, sizeof id, "%08x", 0x7a000000u + static_cast<unsigned>(i));
  m.text = pkt::Line("AREA:DEMO.ASCII") + pkt::Kludge(std::string("MSGID: 2:450/10 ") + id) +
           pkt::Line("Tossed while the list is open") + pkt::Line("--- rig") +
           pkt::Line(" * Origin: rig (2:450/10)") + pkt::Line("SEEN-BY: 450/1 10");
  return m;
}

// crashmail tosses three new messages into DEMO.ASCII.
void TossThree(CrashmailRig& rig, int first) {
  pkt::Packet p = pkt::MakePacket(CrashmailRig::kUplink, CrashmailRig::kOwnAka);
  for (int i = first; i < first + 3; ++i) p.messages.push_back(Echo(i));
  ASSERT_TRUE(rig.Drop(p));
  ASSERT_EQ(rig.Toss(), 0) << rig.Output();
}

void TouchLater(const std::string& file, int minutes) {
  std::filesystem::last_write_time(
      file, std::filesystem::file_time_type::clock::now() + std::chrono::minutes(minutes));
}

TEST(AreaListE2E, CountsKeysNewMailAndARestart) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  testing::TempDir scratch;
  const std::string home = scratch / "home";
  std::map<std::string, Counts> counts = MakeDemoHome(home);
  ASSERT_EQ(counts.size(), 8u);
  EXPECT_EQ(counts["RU.LINUX.CHAINIK"].total, 1834);
  EXPECT_EQ(counts["DEMO.EMPTY"].total, 0);
  EXPECT_EQ(counts["BLOG-MTW"].total, 300);

  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home);
  for (const auto& [tag, c] : counts) EXPECT_TRUE(ShowsRow(pane, tag, c)) << tag << "\n" << pane.Capture();

  // Type-ahead: "as" finds DEMO.ASCII; its status row shows its counts.
  pane.Literal("as");
  EXPECT_TRUE(pane.WaitFor("Demo echo in ASCII (25 of 25)")) << pane.Capture();
  pane.Keys("Down");  // a move ends the type-ahead
  EXPECT_TRUE(pane.WaitFor("An empty area (0 of 0)")) << pane.Capture();
  // The second panel: Tab moves there, it starts on its first row.
  pane.Keys("Tab");
  pane.Keys("End");
  const Counts& last = counts["RU.LINUX.CHAINIK"];  // the last tag in order
  EXPECT_TRUE(pane.WaitFor(std::string("A real Squish area (") + std::to_string(last.unread) +
                           " of " + std::to_string(last.total) + ")"))
      << pane.Capture();

  // New mail while the program runs: the tosser writes it, then touches the flag file.
  CrashmailRig rig(scratch / "rig");
  rig.SetNetmail("MSG", home + "/msg/netmail");
  rig.AddEchoArea("DEMO.ASCII", "JAM", home + "/jam/demo_ascii");
  ASSERT_TRUE(rig.WritePrefs());
  TossThree(rig, 1);
  TouchLater(home + "/incoming.flg", 1);
  EXPECT_TRUE(ShowsRow(pane, "DEMO.ASCII", {28, 28})) << pane.Capture();
  EXPECT_TRUE(ShowsRow(pane, "BLOG-MTW", counts["BLOG-MTW"])) << pane.Capture();

  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  ASSERT_TRUE(std::filesystem::exists(home + "/velmora.lst"));

  // Mail again while the program is not running; every count is right at the next start.
  TossThree(rig, 4);
  pane.Literal("clear");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("RUN-ENDED"));
  Start(pane, home);
  counts["DEMO.ASCII"] = {31, 31};
  for (const auto& [tag, c] : counts) EXPECT_TRUE(ShowsRow(pane, tag, c)) << tag << "\n" << pane.Capture();
  pane.Keys("M-x");
  EXPECT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

// Reading in an area lowers its unread count: the reader opens on the first unread
// message, the user reads it and the next one, and the list shows two fewer unread.
TEST(AreaListE2E, ReadingTwoMessagesLowersTheUnreadCountByTwo) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  testing::TempDir scratch;
  const std::string home = scratch / "home";
  std::map<std::string, Counts> counts = MakeDemoHome(home);
  const Counts before = counts["DEMO.ASCII"];
  ASSERT_EQ(before.unread, before.total);  // nothing read yet: the reader starts at 1
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home);
  ASSERT_TRUE(ShowsRow(pane, "DEMO.ASCII", before)) << pane.Capture();
  pane.Literal("as");
  const std::string of = " of " + std::to_string(before.total);
  ASSERT_TRUE(pane.WaitFor("Demo echo in ASCII (" + std::to_string(before.unread) + of + ")"))
      << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("1" + of + " ")) << pane.Capture();
  pane.Keys("Right");
  ASSERT_TRUE(pane.WaitFor("2" + of + " ")) << pane.Capture();
  pane.Keys("Escape");
  EXPECT_TRUE(ShowsRow(pane, "DEMO.ASCII", {before.total, before.unread - 2})) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("Demo echo in ASCII (" + std::to_string(before.unread - 2) + of + ")"))
      << pane.Capture();
  pane.Keys("M-x");
  EXPECT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

// Marking by mask from the Areas menu, then Del: the two marked areas of the user's own
// definitions go with their base files, the others stay, and a restart lists them no more.
TEST(AreaListE2E, MarkedByMaskAndDeletedAreasGoWithTheirFiles) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  testing::TempDir scratch;
  const std::string home = scratch / "home";
  std::map<std::string, Counts> counts = MakeDemoHome(home);
  ASSERT_TRUE(std::filesystem::exists(home + "/jam/demo_empty.jhr"));
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home);
  ASSERT_TRUE(ShowsRow(pane, "BLOG-MTW", counts["BLOG-MTW"])) << pane.Capture();
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("Mark by mask")) << pane.Capture();
  pane.Keys("m");
  ASSERT_TRUE(pane.WaitFor("Mark areas")) << pane.Capture();
  pane.Literal("demo.empty;demo.ascii");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Mark areas")) << pane.Capture();
  pane.Keys("Delete");
  ASSERT_TRUE(pane.WaitFor("marked areas?")) << pane.Capture();  // the question, wrapped
  pane.Keys("y");
  ASSERT_TRUE(pane.WaitGone("DEMO.EMPTY")) << pane.Capture();
  EXPECT_TRUE(pane.WaitGone("DEMO.ASCII")) << pane.Capture();
  EXPECT_TRUE(ShowsRow(pane, "DEMO.JAM", counts["DEMO.JAM"])) << pane.Capture();
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) {
    EXPECT_FALSE(std::filesystem::exists(home + "/jam/demo_empty" + ext)) << ext;
    EXPECT_FALSE(std::filesystem::exists(home + "/jam/demo_ascii" + ext)) << ext;
  }
  EXPECT_TRUE(std::filesystem::exists(home + "/jam/demo_jam.jhr"));
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  pane.Literal("clear");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("RUN-ENDED"));
  Start(pane, home);
  ASSERT_TRUE(ShowsRow(pane, "BLOG-MTW", counts["BLOG-MTW"])) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("DEMO.EMPTY"), std::string::npos) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("DEMO.ASCII"), std::string::npos) << pane.Capture();
  pane.Keys("M-x");
  EXPECT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
