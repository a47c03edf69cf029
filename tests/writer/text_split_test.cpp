// The text post's parts: k × N lines give k parts, long lines are cut into pieces, any
// line end is read, and a failed read gives no part at all.
#include "writer/text_split.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/fault_io.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::string NumberedLines(size_t n, const char* end) {
  std::string s;
  for (size_t i = 1; i <= n; ++i) s += "line " + std::to_string(i) + end;
  return s;
}

TEST(TextSplitTest, PartsOfNLines) {
  struct Case {
    std::string text;
    size_t per;
    std::vector<size_t> sizes;
  } cases[] = {
      {"", 10, {1}},                            // an empty file: one empty line
      {NumberedLines(10, "\n"), 10, {10}},      // exactly N lines: one part, no empty one
      {NumberedLines(30, "\r\n"), 10, {10, 10, 10}},
      {NumberedLines(31, "\r"), 10, {10, 10, 10, 1}},
      {"no end", 10, {1}},
      {"a\n\nb\n", 2, {2, 1}},                  // an empty line inside counts
  };
  for (const Case& c : cases) {
    std::vector<size_t> sizes;
    for (const TextPart& p : SplitTextFile(c.text, c.per)) sizes.push_back(p.size());
    EXPECT_EQ(sizes, c.sizes) << c.text.substr(0, 20);
  }
  auto parts = SplitTextFile(NumberedLines(30, "\r\n"), 10);
  EXPECT_EQ(parts[2].back(), "line 30");
  EXPECT_EQ(SplitTextFile("", 10)[0][0], "");
}

TEST(TextSplitTest, LongLinesAreCutIntoPieces) {
  std::string line(600, 'x');
  line[255] = 'a';
  line[510] = 'b';
  auto parts = SplitTextFile("first\n" + line + "\nlast\n", 150);
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_EQ(parts[0].size(), 5u);
  EXPECT_EQ(parts[0][1].size(), kPostLineMax);
  EXPECT_EQ(parts[0][2][0], 'a');
  EXPECT_EQ(parts[0][3].size(), 600 - 2 * kPostLineMax);
  EXPECT_EQ(parts[0][3][0], 'b');
  EXPECT_EQ(parts[0][4], "last");
}

TEST(TextSplitTest, LinesFieldAndAFailedRead) {
  EXPECT_EQ(PostLinesPerPart("10"), 10u);
  EXPECT_EQ(PostLinesPerPart("0"), kDefaultPostLines);
  EXPECT_EQ(PostLinesPerPart(""), kDefaultPostLines);
  EXPECT_EQ(PostLinesPerPart("1x"), kDefaultPostLines);

  std::string tmpl = (fs::temp_directory_path() / "velmora-split-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  fs::path file = fs::path(tmpl) / "post.txt";
  std::ofstream(file, std::ios::binary) << NumberedLines(25, "\n");
  std::vector<TextPart> parts;
  ASSERT_EQ(ReadTextFileParts(file.string(), 10, &parts), 0);
  EXPECT_EQ(parts.size(), 3u);
  {
    FaultInjectingIo faulty;
    ScopedFileIo use(faulty);
    faulty.FailNext(IoOp::kRead, 1, EIO);
    EXPECT_EQ(ReadTextFileParts(file.string(), 10, &parts), kDosReadFault);
    EXPECT_TRUE(parts.empty());
  }
  EXPECT_EQ(ReadTextFileParts((fs::path(tmpl) / "missing").string(), 10, &parts), kDosReadFault);
  fs::remove_all(tmpl);
}

}  // namespace
}  // namespace velmora
