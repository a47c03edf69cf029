// The files deleting an area removes: each format's own, nothing else.
#include "msgbase/base_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

// A base spec of a type letter and a path.
std::string Spec(const char* letter, const std::string& path) {
  std::string spec(letter);
  spec.append(path);
  return spec;
}

std::vector<std::string> Names(std::vector<std::string> files) {
  for (std::string& f : files) f = std::filesystem::path(f).filename().string();
  std::sort(files.begin(), files.end());
  return files;
}

TEST(MsgBaseOwnFiles, AMsgDirectoryListsItsMessagesAndLastreadOnly) {
  testing::TempDir dir;
  for (const char* f : {"2.msg", "10.MSG", "lastread", "07.msg", "notes.txt"})
    testing::PutFile(dir / f, "x");
  std::filesystem::create_directory(dir / "3.msg");  // a directory, not a message
  EXPECT_EQ(Names(MsgBaseOwnFiles(Spec("F", dir.path()))),
            (std::vector<std::string>{"10.MSG", "2.msg", "lastread"}));
  EXPECT_EQ(Names(MsgBaseOwnFiles(Spec("F", dir.path() + "/"))).size(), 3u);
}

TEST(MsgBaseOwnFiles, JamAndSquishListTheirExistingFilesAndAnEmptyPathNothing) {
  testing::TempDir dir;
  for (const char* f : {"a.jhr", "a.jdt", "a.jdx", "a.jlr", "a.txt", "s.sqd", "s.sqi"})
    testing::PutFile(dir / f, "x");
  EXPECT_EQ(Names(MsgBaseOwnFiles(Spec("J", dir / "a"))),
            (std::vector<std::string>{"a.jdt", "a.jdx", "a.jhr", "a.jlr"}));
  EXPECT_EQ(Names(MsgBaseOwnFiles(Spec("S", dir / "s"))), (std::vector<std::string>{"s.sqd", "s.sqi"}));
  for (const char* spec : {"F", "J", "S", "H001", ""}) EXPECT_TRUE(MsgBaseOwnFiles(spec).empty()) << spec;
  EXPECT_TRUE(MsgBaseOwnFiles(Spec("H001", dir.path())).empty());
}

}  // namespace
}  // namespace velmora
