// The message export as text: the text-only form drops only the end lines, every line
// ends with LF, and the export file keeps the old file whole when a write fails.
#include "reader/text_export.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fault_io.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that a CR would stay visible in comparisons. A file that cannot be opened
// gives an empty string, not an error.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own directory holding one old export, so both the old content and the number
// of entries are known before the first step.
class TextExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters in place, so it needs the string's own
    // writable buffer.
    std::string tmpl = (fs::temp_directory_path() / "velmora-export-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "velmora.out";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the test uses it.
    std::ofstream(file_, std::ios::binary) << "old export\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Counts what lies in the directory, which is how the tests notice a temporary file left behind.
  size_t Entries() { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_, file_;
};

TEST_F(TextExportTest, TextOnlyDropsOnlyTheEndLines) {
  struct Case {
    std::vector<std::string> lines;
    // Counted from 1: in the first case 7 is "--- Velmora", and the cut starts one line earlier at
    // its tagline. Without a tearline the cases pass the line count.
    size_t tear;
    std::vector<std::string> kept;
  } cases[] = {
      {{"Hi", "... so I said", "--- in the body", " * Origin: quoted", "Bye", "... tagline",
        "--- Velmora", " * Origin: home (2:5020/1)"},
       7,
       {"Hi", "... so I said", "--- in the body", " * Origin: quoted", "Bye"}},
      {{"Text", "--- Velmora"}, 2, {"Text"}},
      {{"Text", " * Origin: no tearline (2:5020/1)"}, 2, {"Text"}},
      {{"... first", "plain"}, 2, {"... first", "plain"}},
  };
  // Lines that only look like end lines stay when they stand higher up, as the second to fourth of
  // the first case do. In the last case "... first" stays because no tearline follows it.
  for (const Case& c : cases) EXPECT_EQ(TextOnlyLines(c.lines, c.tear), c.kept);
}

TEST_F(TextExportTest, MessageBlockEndsLinesWithLfAndTwoEmptyLines) {
  ExportHeader h;
  h.areaDescr = "Fido chat";
  h.ownAddr = "2:9999/1";
  h.areaTag = "CHAT";
  std::string full = ExportMsgText(h, {"Hello", "--- Velmora"}, false, 2);
  // Three LFs close the block: one ends the last line and two make the empty lines.
  EXPECT_EQ(full, ExportHeaderText(h) + "Hello\n--- Velmora\n\n\n");
  EXPECT_EQ(full.find('\r'), std::string::npos);
  // The text-only form leaves out the header as well as the tearline, but keeps the two empty
  // lines.
  EXPECT_EQ(ExportMsgText(h, {"Hello", "--- Velmora"}, true, 2), "Hello\n\n\n");
}

// One object serves three runs in a row, so a Commit must leave it ready for the next Open.
TEST_F(TextExportTest, WholeRunsReplaceOrAppend) {
  TextExportFile out;
  ASSERT_EQ(out.Open(file_.string(), ExportMode::kAppend), 0);
  ASSERT_EQ(out.Write("one\n"), 0);
  ASSERT_EQ(out.Commit(), 0);
  EXPECT_EQ(Slurp(file_), "old export\none\n");
  ASSERT_EQ(out.Open(file_.string(), ExportMode::kOverwrite), 0);
  ASSERT_EQ(out.Write("two\n"), 0);
  ASSERT_EQ(out.Commit(), 0);
  EXPECT_EQ(Slurp(file_), "two\n");
  ASSERT_EQ(out.Open((dir_ / "new.txt").string(), ExportMode::kOverwrite), 0);
  ASSERT_EQ(out.Write("three\n"), 0);
  ASSERT_EQ(out.Commit(), 0);
  EXPECT_EQ(Slurp(dir_ / "new.txt"), "three\n");
  // The two entries are velmora.out and new.txt.
  EXPECT_EQ(Entries(), 2u);  // no temporary file left
}

TEST_F(TextExportTest, FailuresLeaveTheOldFile) {
  struct Case {
    ExportMode mode;
    IoOp op;
  } cases[] = {{ExportMode::kOverwrite, IoOp::kWrite}, {ExportMode::kOverwrite, IoOp::kSync},
               {ExportMode::kOverwrite, IoOp::kRename}, {ExportMode::kAppend, IoOp::kWrite},
               {ExportMode::kAppend, IoOp::kSync}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    FaultInjectingIo faulty;
    // Sends file operations through the failing layer until the end of the round; it is declared
    // after that layer, so it is destroyed first.
    ScopedFileIo use(faulty);
    {
      TextExportFile out;
      ASSERT_EQ(out.Open(file_.string(), c.mode), 0);
      ASSERT_EQ(out.Write("a first message\n"), 0);
      // Set only after a good first write, so the failure hits a run that already has output to
      // throw away.
      faulty.FailNext(c.op, 1, ENOSPC);
      int err = out.Write("a second message\n");
      // The error may come from the second Write or not until Commit, and either counts. Commit is
      // not tried after a failed Write.
      if (err == 0) err = out.Commit();
      EXPECT_NE(err, 0);
    }
    // Checked after the inner block, once the export object is destroyed and has had its chance to
    // clean up. The unchanged file is also the starting point of the next round.
    EXPECT_EQ(Slurp(file_), "old export\n");
    EXPECT_EQ(Entries(), 1u);
  }
  {
    // A run given up without a Commit leaves the file as it was, too.
    TextExportFile out;
    ASSERT_EQ(out.Open(file_.string(), ExportMode::kAppend), 0);
    ASSERT_EQ(out.Write("cancelled\n"), 0);
  }
  // Destroying the object without Commit must discard the appended text.
  EXPECT_EQ(Slurp(file_), "old export\n");
}

}  // namespace
}  // namespace velmora
