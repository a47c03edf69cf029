// Recoding with .xlt tables: the pair rules, a KOI8-R message recoded by a table made with
// iconv giving iconv's own CP866 bytes, and the current directory left as it was.
#include "reader/xlt_recode.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::string Cwd() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// One byte through iconv(3); the byte itself when it has no counterpart.
char Iconv1(const char* from, const char* to, char c) {
  iconv_t cd = ::iconv_open(to, from);
  char in[1] = {c}, out[8];
  char *ip = in, *op = out;
  size_t il = 1, ol = sizeof out;
  size_t r = ::iconv(cd, &ip, &il, &op, &ol);
  ::iconv_close(cd);
  return r == static_cast<size_t>(-1) || op - out != 1 ? c : out[0];
}

// The `iconv` program over a whole text.
std::string IconvProgram(const std::string& from, const std::string& to, const std::string& in,
                         const fs::path& scratch) {
  fs::path src = scratch / "iconv.in";
  std::ofstream(src, std::ios::binary) << in;
  std::string cmd = "iconv -f " + from + " -t " + to + " '" + src.string() + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p != nullptr && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_EQ(p != nullptr ? ::pclose(p) : -1, 0) << cmd;
  return out;
}

class XltTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-xlt-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(XltTest, PairRules) {
  struct Case {
    std::string pairs, in, out;
  } cases[] = {
      {"ABBA", "ABBA cab", "BAAB cab"},        // a swap: each byte recoded once
      {"AxAy", "AAA", "xxx"},                  // the first pair for a byte wins
      {"", "plain text", "plain text"},        // zero pairs change nothing
      {std::string("a\0\0\0", 4) + "bc", "abc", std::string("\0", 1) + "cc"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    RecodeLine(s, XltTable(c.pairs));
    EXPECT_EQ(s, c.out) << c.pairs;
  }
}

TEST_F(XltTest, Koi8rMessageRecodesToIconvsCp866) {
  std::string table;
  for (int b = 0x80; b <= 0xFF; ++b) {
    table += static_cast<char>(b);
    table += Iconv1("KOI8-R", "CP866", static_cast<char>(b));
  }
  ASSERT_EQ(table.size(), kXltTableBytes);
  fs::path file = dir_ / "koi2alt.xlt";
  std::ofstream(file, std::ios::binary) << table << "bytes after 256 are not read";

  const std::string utf8 = "Привет, всем! Ёжик в тумане. Съешь же ещё этих мягких булок.";
  std::string koi = IconvProgram("UTF-8", "KOI8-R", utf8, dir_);
  std::string cp866 = IconvProgram("KOI8-R", "CP866", koi, dir_);
  std::string subject = IconvProgram("UTF-8", "KOI8-R", "Тема", dir_);

  const std::string cwd = Cwd();
  XltTable loaded;
  ASSERT_EQ(LoadXltTable(file.string(), &loaded), 0);
  EXPECT_EQ(Cwd(), cwd);
  std::vector<std::string> lines = {koi, "plain ASCII"};
  RecodeMsgText(lines, subject, loaded);
  EXPECT_EQ(lines[0], cp866);
  EXPECT_EQ(lines[1], "plain ASCII");
  EXPECT_EQ(subject, IconvProgram("UTF-8", "CP866", "Тема", dir_));

  // A short file is padded with zero pairs; a missing one is reported.
  std::ofstream(dir_ / "short.xlt", std::ios::binary) << "ab";
  ASSERT_EQ(LoadXltTable((dir_ / "short.xlt").string(), &loaded), 0);
  std::string s = "a zero";
  RecodeLine(s, loaded);
  EXPECT_EQ(s, "b zero");
  EXPECT_EQ(LoadXltTable((dir_ / "none.xlt").string(), &loaded), kFileMissing);
  EXPECT_EQ(Cwd(), cwd);
}

}  // namespace
}  // namespace velmora
