// The uuencoder of a file post against the real tools: the data lines are byte for byte
// what sharutils' uuencode writes, uudecode restores the file from one section's text and
// from several sections' lines in order (also when posted out of order and put back),
// and every "sum -r/size" line holds what coreutils' sum -r and the byte count give.
// The section layout itself is checked line by line on small files.
#include "writer/uuencode_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

bool ToolsInstalled() {
  return std::system("command -v uuencode >/dev/null && command -v uudecode >/dev/null && "
                     "command -v sum >/dev/null") == 0;
}
constexpr char kMissing[] = "sharutils or coreutils is missing: scripts/bootstrap installs them";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// What a shell command prints; its exit code in *rc.
std::string RunShell(const std::string& cmd, int* rc) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  *rc = ::pclose(p);
  return out;
}

// The first number `sum -r` prints for a file.
long SumR(const std::string& path) {
  int rc = -1;
  const std::string out = RunShell("sum -r " + Quote(path), &rc);
  EXPECT_EQ(rc, 0) << out;
  return std::strtol(out.c_str(), nullptr, 10);
}

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// The lines of a section that its sum and size count: from "begin" or the first data
// line to the last data line or "end" (between the header's empty line and the empty
// line or the sum lines after the data).
std::vector<std::string> CountedLines(const TextPart& section) {
  std::vector<std::string> out;
  for (size_t i = 2; i < section.size(); ++i) {
    if (section[i].empty() || section[i].rfind("sum -r/size ", 0) == 0) break;
    out.push_back(section[i]);
  }
  return out;
}

std::string WithLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// "sum -r/size S/N ..." read back as S and N.
bool ParseSumLine(const std::string& line, long& sum, long& size) {
  return std::sscanf(line.c_str(), "sum -r/size %ld/%ld", &sum, &size) == 2;
}

const std::string kBar20 = std::string(20, kPostBlockChar);

TEST(UuencodeFileTest, OneSectionOfAHundredBytes) {
  std::vector<TextPart> s;
  ASSERT_TRUE(UuencodeSections(std::string(100, 'x'), "a.bin", 150, &s, nullptr));
  ASSERT_EQ(s.size(), 1u);
  const TextPart& t = s[0];
  ASSERT_EQ(t.size(), 10u) << ::testing::PrintToString(t);
  // "[" in column 40.
  EXPECT_EQ(t[0], "section 1 of 1 of file a.bin" + std::string(11, ' ') + "[" + kBar20 + "]");
  EXPECT_EQ(t[1], "");
  EXPECT_EQ(t[2], "begin 644 a.bin");
  EXPECT_EQ(t[3][0], 'M');
  EXPECT_EQ(t[4][0], 'M');
  EXPECT_EQ(t[5][0], '*');
  EXPECT_EQ(t[6], "`");
  EXPECT_EQ(t[7], "end");
  EXPECT_EQ(t[8].rfind("sum -r/size ", 0), 0u);
  EXPECT_NE(t[8].find(" section (from \"begin\" to \"end\")"), std::string::npos) << t[8];
  EXPECT_NE(t[9].find("/100 entire input file"), std::string::npos) << t[9];
}

TEST(UuencodeFileTest, SectionsCountDataLinesPlusOne) {
  struct Case {
    size_t bytes, lines;
    std::vector<size_t> dataLines;  // per section
  } cases[] = {
      {0, 150, {0}},
      {45, 150, {1}},
      {450, 10, {10, 0}},    // L × 45: a last section of end lines only
      {451, 10, {10, 1}},
      {900, 5, {10, 10, 0}},  // Lines 5 makes sections of 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, lines " + std::to_string(c.lines));
    std::vector<TextPart> s;
    ASSERT_TRUE(UuencodeSections(std::string(c.bytes, 'q'), "f", c.lines, &s, nullptr));
    ASSERT_EQ(s.size(), c.dataLines.size());
    EXPECT_EQ(UueSectionCount(c.bytes, c.lines), c.dataLines.size());
    for (size_t k = 0; k < s.size(); ++k) {
      size_t data = 0;
      for (const std::string& l : CountedLines(s[k]))
        data += l != "`" && l != "end" && l.rfind("begin ", 0) != 0 ? 1 : 0;
      EXPECT_EQ(data, c.dataLines[k]) << k;
    }
  }
  // The second of two sections holds only its header, the end lines and the sums.
  std::vector<TextPart> s;
  ASSERT_TRUE(UuencodeSections(std::string(450, 'q'), "f", 10, &s, nullptr));
  EXPECT_EQ(s[0][0], "section 1 of 2 of file f" + std::string(15, ' ') + "[" + std::string(10, kPostBlockChar) +
                         std::string(10, '-') + "]");
  EXPECT_EQ(s[0][s[0].size() - 2], "");
  EXPECT_NE(s[0].back().find("section (from \"begin\" to last encoded line)"), std::string::npos);
  const TextPart tail = {s[1][0], "", "`", "end"};
  EXPECT_EQ(TextPart(s[1].begin(), s[1].begin() + 4), tail);
  EXPECT_NE(s[1][4].find("section (from first to last encoded line)"), std::string::npos);
  EXPECT_NE(s[1][5].find("/450 entire input file"), std::string::npos);
}

TEST(UuencodeFileTest, TheAnnouncedNameHasNoBlanksOrDirectory) {
  EXPECT_EQ(UueAnnouncedName("/home/u/my photo 1.jpg"), "my_photo_1.jpg");
  EXPECT_EQ(UueAnnouncedName("/tmp/ pad.bin "), "pad.bin");
  EXPECT_EQ(UueAnnouncedName("/tmp/a\rb"), "a_b");
  std::vector<TextPart> s;
  ASSERT_TRUE(UuencodeSections("abc", UueAnnouncedName("/x/my file"), 150, &s, nullptr));
  EXPECT_EQ(s[0][2], "begin 644 my_file");
}

TEST(UuencodeFileTest, ACancelGivesNoSections) {
  TempDir dir;
  PutFile(dir / "f", std::string(4500, 'z'));
  std::vector<TextPart> s;
  int calls = 0;
  EXPECT_EQ(UuencodeFile(dir / "f", 10, &s, [&](size_t, size_t) { return ++calls < 15; }), kUueCancelled);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(UuencodeFile(dir / "missing", 10, &s, nullptr), kUueCantOpen);
  EXPECT_TRUE(s.empty());
}

// Every size the layout has an edge at, and 5 MiB, at Lines 10 and 150.
TEST(UuencodeFileTest, SharutilsDecodesEverySectionSetAndSumRAgrees) {
  ASSERT_TRUE(ToolsInstalled()) << kMissing;
  TempDir dir;
  const size_t sizes[] = {0, 1, 45, 100, 450, 451, 6750, 6751, 5u << 20};
  unsigned seed = 1;
  for (size_t lines : {size_t{10}, size_t{150}}) {
    for (size_t size : sizes) {
      SCOPED_TRACE(std::to_string(size) + " bytes, lines " + std::to_string(lines));
      const std::string bytes = RandomBytes(size, seed++);
      PutFile(dir / "orig.bin", bytes);
      std::filesystem::permissions(dir / "orig.bin", std::filesystem::perms(0644));
      std::vector<TextPart> s;
      ASSERT_EQ(UuencodeFile(dir / "orig.bin", lines, &s, nullptr), kUueDone);
      ASSERT_EQ(s.size(), UueSectionCount(size, lines));
      // The counted lines of all sections in order are sharutils' own text.
      std::string all;
      for (const TextPart& t : s) all += WithLf(CountedLines(t));
      int rc = -1;
      const std::string theirs = RunShell("cd " + Quote(dir.path()) + " && uuencode orig.bin orig.bin", &rc);
      ASSERT_EQ(rc, 0);
      EXPECT_TRUE(all == theirs) << "our text differs from uuencode's";
      PutFile(dir / "all.uue", all);
      std::remove((dir / "back.bin").c_str());
      EXPECT_EQ(RunShell("uudecode -o " + Quote(dir / "back.bin") + " " + Quote(dir / "all.uue") + " 2>&1", &rc), "");
      EXPECT_EQ(rc, 0);
      EXPECT_TRUE(GetFile(dir / "back.bin") == bytes);
      // The sums: the first, a middle and the last section, and the whole file.
      for (size_t k : {size_t{0}, s.size() / 2, s.size() - 1}) {
        const std::vector<std::string> counted = CountedLines(s[k]);
        PutFile(dir / "section.txt", WithLf(counted));
        const std::string& line = s[k][s[k].size() - (k + 1 == s.size() ? 2 : 1)];
        long sum = -1, n = -1;
        ASSERT_TRUE(ParseSumLine(line, sum, n)) << line;
        EXPECT_EQ(sum, SumR(dir / "section.txt")) << k;
        EXPECT_EQ(n, static_cast<long>(WithLf(counted).size())) << k;
      }
      long sum = -1, n = -1;
      ASSERT_TRUE(ParseSumLine(s.back().back(), sum, n));
      EXPECT_NE(s.back().back().find(" entire input file"), std::string::npos);
      EXPECT_EQ(sum, SumR(dir / "orig.bin"));
      EXPECT_EQ(n, static_cast<long>(size));
    }
  }
}

// A single section's whole text (header, bar and sum lines around the data) is a text
// uudecode takes as it stands.
TEST(UuencodeFileTest, UudecodeTakesTheTextOfASingleSection) {
  ASSERT_TRUE(ToolsInstalled()) << kMissing;
  TempDir dir;
  const std::string bytes = RandomBytes(3000, 77);
  std::vector<TextPart> s;
  ASSERT_TRUE(UuencodeSections(bytes, "one.bin", 150, &s, nullptr));
  ASSERT_EQ(s.size(), 1u);
  std::string text;
  for (const std::string& l : s[0]) text += l + "\n";
  PutFile(dir / "msg.txt", text);
  int rc = -1;
  RunShell("cd " + Quote(dir.path()) + " && uudecode msg.txt 2>&1", &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(GetFile(dir / "one.bin") == bytes);
}

}  // namespace
}  // namespace velmora
