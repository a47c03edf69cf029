// The editor window in a real terminal on a generated demo home: a reply in the JAM echo
// area typed, saved and then served by the JAM news server with its kludges, links,
// tearline and origin; the notepad opens from the program menu on its stamp, and a
// SIGKILL while it is open leaves Scriblet whole; the next opening stamps again under it
// and Esc writes the typed text back.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "interop/jam_peer_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "e2e/demo_home_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::ReadFile;
using testing::TmuxPane;

// The stamp line as the notepad writes it, with its date and time left out: six C4h,
// "< ", and after the date and time " >" and thirty-six C4h.
bool IsStamp(const std::string& line) {
  const std::string head = std::string(6, '\xC4') + "< ";
  const std::string tail = " >" + std::string(36, '\xC4');
  return line.size() == head.size() + 19 + tail.size() && line.compare(0, head.size(), head) == 0 &&
         line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return out;
}

void StartProgram(TmuxPane& pane, const std::string& home, const std::string& pidFile) {
  pane.Literal("sh -c " + Quote("echo $$ > " + Quote(pidFile) + "; exec env VELMORA=" + Quote(home) +
                                " ASAN_OPTIONS=detect_leaks=0 " + VELMORA_BUILD_DIR + "/velmora -NOFE -NOSCAN") +
               "; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
}

// Presses F10 until the menu bar shows `bar` (a key may come before the program reads),
// again only after a wait long enough for a slow machine, since a second F10 would
// close the bar.
bool ShowMenuBar(TmuxPane& pane, const std::string& bar) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (pane.Capture().find(bar) == std::string::npos) pane.Keys("F10");
    if (pane.WaitFor(bar)) return true;
  }
  return false;
}

void OpenNotepadFromMenu(TmuxPane& pane) {
  ASSERT_TRUE(pane.WaitFor("DEMO.JAM")) << pane.Capture();
  ASSERT_TRUE(ShowMenuBar(pane, "Velmora  Areas")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Notepad")) << pane.Capture();
  pane.Literal("n");
  ASSERT_TRUE(pane.WaitFor("Scriblet")) << pane.Capture();
}

std::string MakeDemoHome(const velmora::testing::TempDir& scratch) {
  const std::string home = scratch / "home";
  const std::string gen = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " + Quote(home) + " " +
                          Quote(VELMORA_BUILD_DIR) + " " + Quote(VELMORA_SHARED_DIR) + " >/dev/null";
  return std::system(gen.c_str()) == 0 ? home : std::string();
}

// "N of T" in the header's first row: N and T, or 0 and 0 when not shown.
std::pair<int, int> ShownPosition(const std::string& screen) {
  const size_t row = screen.find("Msg  :");
  if (row == std::string::npos) return {0, 0};
  int n = 0, total = 0;
  if (std::sscanf(screen.c_str() + row + 6, " %d of %d", &n, &total) != 2) return {0, 0};
  return {n, total};
}

uint32_t Le32(const std::string& b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

// ReplyTo (offset 24) and Reply1st (28) of each message of a .jhr by MessageNumber (48),
// from the published layout: a 1024-byte base header, then per message "JAM\0", ...,
// SubfieldLen at 8, 76 fixed bytes and the subfields.
std::map<uint32_t, std::pair<uint32_t, uint32_t>> JhrLinks(const std::string& base) {
  const std::string b = ReadFile(base + ".jhr");
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> out;
  for (size_t at = 1024; at + 76 <= b.size();) {
    if (b.compare(at, 4, std::string("JAM\0", 4)) != 0) break;
    out[Le32(b, at + 48)] = {Le32(b, at + 24), Le32(b, at + 28)};
    at += 76 + Le32(b, at + 8);
  }
  return out;
}

TEST(EditorWindowE2E, AReplyTypedInTheEditorIsServedByTheNewsServer) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  ASSERT_TRUE(std::ifstream(testing::kJamNntpd).good()) << "jamnntpd is missing: " << testing::kJamNntpd;
  velmora::testing::TempDir scratch;
  const std::string home = MakeDemoHome(scratch);
  ASSERT_FALSE(home.empty());
  {
    TmuxPane pane(100, 30);
    ASSERT_TRUE(pane.WaitFor("P>"));
    StartProgram(pane, home, scratch / "pid");
    ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
    pane.Literal("demo.j");
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("Msg  :")) << pane.Capture();
    const auto [parent, total] = ShownPosition(pane.Capture());
    ASSERT_GT(parent, 0) << pane.Capture();
    // A fresh JAM base numbers its messages from 1: the ordinal is the number.
    const int replyNum = total + 1;
    const std::string after = " of " + std::to_string(replyNum);
    ASSERT_TRUE(ShowMenuBar(pane, "Message  View")) << pane.Capture();
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("Reply elsewhere")) << pane.Capture();
    pane.Literal("r");
    ASSERT_TRUE(pane.WaitFor(std::to_string(replyNum) + after)) << pane.Capture();
    // Enter on the subject finishes the form; Enter on "Edit the text" in the compose
    // menu opens the editor. (One key at a time: a second Enter would reach the editor.)
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("Edit the text")) << pane.Capture();
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("File  Edit  Block")) << pane.Capture();
    pane.Literal("Typed reply line");
    pane.Keys("Enter");
    pane.Literal("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xB8\xD0\xB7 Velmora");  // "Привет из Velmora"
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xB8\xD0\xB7 Velmora")) << pane.Capture();
    pane.Keys("Escape");
    ASSERT_TRUE(pane.WaitFor("has been changed")) << pane.Capture();
    pane.Literal("y");
    ASSERT_TRUE(pane.WaitFor("Edit again")) << pane.Capture();
    pane.Literal("s");
    ASSERT_TRUE(pane.WaitGone("Edit again")) << pane.Capture();
    ASSERT_TRUE(pane.WaitFor(std::to_string(parent) + after)) << "back on the answered message\n" << pane.Capture();
    pane.Keys("M-x");
    ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
    // The news server reads the base the program wrote.
    const std::string base = home + "/jam/demo_jam";
    velmora::testing::TempDir nntp;
    ASSERT_TRUE(testing::RunJamNntpd(nntp.path(), "demo.jam", base, nntp / "out.txt", "-"))
        << ReadFile(nntp / "session.txt");
    const auto articles = testing::ParseNntpDump(ReadFile(nntp / "out.txt"));
    const testing::NntpArticle* reply = nullptr;
    const testing::NntpArticle* answered = nullptr;
    for (const auto& a : articles) {
      if (a.number == replyNum) reply = &a;
      if (a.number == parent) answered = &a;
    }
    ASSERT_NE(reply, nullptr) << ReadFile(nntp / "out.txt");
    ASSERT_NE(answered, nullptr);
    std::vector<std::string> body;
    for (const std::string& l : reply->body)
      if (!l.empty()) body.push_back(l);
    ASSERT_GE(body.size(), 4u);
    EXPECT_NE(std::find(body.begin(), body.end(), "Typed reply line"), body.end());
    EXPECT_NE(std::find(body.begin(), body.end(),
                        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xB8\xD0\xB7 Velmora"),
              body.end());
    EXPECT_EQ(body[body.size() - 2], "--- Velmora 1.52/D32");
    const std::string& origin = body.back();
    ASSERT_EQ(origin.rfind(" * Origin: ", 0), 0u) << origin;
    const size_t open = origin.rfind(" (");
    ASSERT_NE(open, std::string::npos);
    const std::string address = origin.substr(open + 2, origin.size() - open - 3);
    const std::string msgid = reply->Header("X-JAM-MSGID");
    EXPECT_EQ(msgid.rfind(address + " ", 0), 0u) << msgid << " / " << address;
    EXPECT_EQ(msgid.size(), address.size() + 9) << msgid;
    EXPECT_EQ(msgid.find_first_not_of("0123456789abcdef", address.size() + 1), std::string::npos) << msgid;
    EXPECT_FALSE(answered->Header("X-JAM-MSGID").empty());
    EXPECT_EQ(reply->Header("X-JAM-REPLYID"), answered->Header("X-JAM-MSGID"));
    std::string all;
    for (const std::string& h : reply->headers) all += h + "\n";
    for (const std::string& l : reply->body) all += l + "\n";
    EXPECT_NE(all.find("PID: Velmora 1.52/D32"), std::string::npos) << all;
    const auto links = JhrLinks(base);
    EXPECT_EQ(links.at(static_cast<uint32_t>(replyNum)).first, static_cast<uint32_t>(parent)) << "the reply's ReplyTo";
    EXPECT_EQ(links.at(static_cast<uint32_t>(parent)).second, static_cast<uint32_t>(replyNum)) << "the parent's Reply1st";
  }
}

TEST(EditorWindowE2E, TheNotepadSurvivesAKillAndStampsEachOpening) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = MakeDemoHome(scratch);
  ASSERT_FALSE(home.empty());
  testing::PutFile(home + "/Scriblet", "Old note\n");
  const std::string pidFile = scratch / "pid";
  {
    TmuxPane pane(100, 30);
    ASSERT_TRUE(pane.WaitFor("P>"));
    StartProgram(pane, home, pidFile);
    OpenNotepadFromMenu(pane);
    pane.Literal("Typed before the crash");
    ASSERT_TRUE(pane.WaitFor("Typed before the crash")) << pane.Capture();
    const int pid = std::stoi(ReadFile(pidFile));
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  }
  std::vector<std::string> lines = Lines(ReadFile(home + "/Scriblet"));
  ASSERT_EQ(lines.size(), 3u) << ReadFile(home + "/Scriblet");
  EXPECT_EQ(lines[0], "Old note");
  EXPECT_TRUE(IsStamp(lines[1])) << lines[1];
  EXPECT_EQ(lines[2], "");

  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  StartProgram(pane, home, pidFile);
  OpenNotepadFromMenu(pane);
  pane.Literal("Kept this time");
  ASSERT_TRUE(pane.WaitFor("Kept this time")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Scriblet")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  lines = Lines(ReadFile(home + "/Scriblet"));
  ASSERT_EQ(lines.size(), 5u) << ReadFile(home + "/Scriblet");
  EXPECT_EQ(lines[0], "Old note");
  EXPECT_TRUE(IsStamp(lines[1]));
  EXPECT_EQ(lines[2], "");
  EXPECT_TRUE(IsStamp(lines[3])) << "the second stamp right under the empty line";
  EXPECT_EQ(lines[4], "Kept this time");
}

}  // namespace
}  // namespace velmora
