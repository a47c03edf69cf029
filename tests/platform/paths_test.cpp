// Names: DOS separators, existing names found whatever their case, directory masks and
// listings, the program's own directory.
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dir_list.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::PutFile;
using testing::TempDir;

TEST(PathsTest, ResolvesExistingNamesWhateverTheirCase) {
  TempDir dir;
  // The fixture mixes cases on purpose ("Mail" but "hudson", "1.MSG" but "msginfo.bbs"), so a
  // resolver that merely lowers or raises a whole path cannot pass; each component has to take its
  // spelling from the disk.
  std::filesystem::create_directories(dir / "Mail/hudson");
  PutFile(dir / "Mail/hudson/msginfo.bbs", "");
  PutFile(dir / "Mail/1.MSG", "");
  PutFile(dir / "export", "");
  const std::string d = dir.path();
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {d + "/Mail/hudson/msginfo.bbs", d + "/Mail/hudson/msginfo.bbs"},   // as written
      {d + "/MAIL/HUDSON/MSGINFO.BBS", d + "/Mail/hudson/msginfo.bbs"},
      {d + "/mail/1.msg", d + "/Mail/1.MSG"},
      {d + "/Export", d + "/export"},
      {d + "\\mail\\Hudson\\MsgInfo.Bbs", d + "/Mail/hudson/msginfo.bbs"},
      {d + "/mail/NEW/File.txt", d + "/Mail/NEW/File.txt"},   // the missing rest as given
      {d + "/mail/New.msg", d + "/Mail/New.msg"},
      {d + "/mail/./1.msg", d + "/Mail/./1.MSG"},
      {"", ""},
  };
  // The prefix d is already spelled as on disk and must come back unchanged. For
  // "/mail/NEW/File.txt", "mail" becomes "Mail", nothing matches "NEW", and from there on the
  // input is kept letter for letter.
  for (const Case& c : cases) EXPECT_EQ(ResolveExistingPath(c.in), c.out) << c.in;
  EXPECT_TRUE(SameNameIgnoringCase("MsgInfo.BBS", "msginfo.bbs"));
  // One name is a prefix of the other, so a comparison that stops at the shorter length would
  // wrongly say they match.
  EXPECT_FALSE(SameNameIgnoringCase("msginfo.bbs", "msginfo.bb"));
}

TEST(PathsTest, RelativeNamesResolveInTheCurrentDirectory) {
  TempDir dir;
  PutFile(dir / "Export", "");
  // The current directory belongs to the whole process, so it is saved here and restored at the
  // end, before TempDir's destructor removes the directory. The checks in between are EXPECTs,
  // which do not return early and so cannot skip the restore.
  const std::string before = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(dir.path()));
  // A relative name stays relative: only the case changes, and no directory is put in front.
  EXPECT_EQ(ResolveExistingPath("export"), "Export");
  // The temporary directory may be reached through a symbolic link, so the expected path is made
  // canonical before comparing.
  EXPECT_EQ(CurrentDirectory(), std::filesystem::canonical(dir.path()).string());
  ASSERT_TRUE(ChangeDirectory(before));
}

TEST(PathsTest, ExecutableDirectoryIsTheTestProgramsFolder) {
  const std::string exe_dir = ExecutableDirectory();
  ASSERT_FALSE(exe_dir.empty());
  // The trailing '/' lets callers append a file name directly, as the next check does. That check
  // also ties this test to an executable named platform_tests.
  EXPECT_EQ(exe_dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(exe_dir + "platform_tests"));
}

TEST(DosMaskTest, Matches) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "1.msg", true},      {"*.*", "README", true},    {"*.*", "a.b.c", true},
      {"*.MSG", "12.msg", true},   {"*.MSG", "12.msgx", false}, {"*.msg", "msg", false},
      {"?.msg", "1.MSG", true},    {"?.msg", "12.msg", false}, {"AUTOSAVE.?", "autosave.1", true},
      {"README.*", "README", true}, {"README.*", "readme.txt", true}, {"*", "x.y", true},
      {"*.pal", ".pal", true},     {"a*b*c", "aXXbYYc", true}, {"a*b*c", "aXXbYY", false},
      {"", "", true},              {"", "x", false},
      // A '*' in the mask is always a wildcard, also where the name holds a '*' itself.
      {"*.pkt", "*x.PKT", true},   {"a*", "a*b", true},
  };
  // With "*.pkt" against "*x.PKT", pairing the two '*' as equal letters would leave ".pkt" facing
  // "x.PKT" and fail; as a wildcard the '*' takes "*x" and the rest matches.
  for (const Case& c : cases) {
    EXPECT_EQ(DosMaskMatch(c.mask, c.name), c.match) << c.mask << " ~ " << c.name;
  }
}

TEST(DirListTest, ListsMatchingEntriesWithTheirKinds) {
  TempDir dir;
  PutFile(dir / "1.MSG", "abc");
  PutFile(dir / "2.msg", "");
  PutFile(dir / "lastread", "");
  std::filesystem::create_directory(dir / "sub.msg");
  // Directory order is unspecified, so the names are sorted before they are compared.
  auto names = [&](const char* mask) {
    std::vector<std::string> out;
    for (const DirEntry& e : ListDirectory(dir.path(), mask)) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The mask selects by name alone, so the directory sub.msg is listed beside the files.
  EXPECT_EQ(names("*.msg"), (std::vector<std::string>{"1.MSG", "2.msg", "sub.msg"}));
  EXPECT_EQ(names("*.*"), (std::vector<std::string>{"1.MSG", "2.msg", "lastread", "sub.msg"}));
  for (const DirEntry& e : ListDirectory(dir.path(), "1.msg")) {
    EXPECT_EQ(e.size, 3);
    EXPECT_TRUE(e.is_regular);
    EXPECT_FALSE(e.is_directory);
  }
  EXPECT_TRUE(ListDirectory(dir / "missing", "*.*").empty());
  // The directory itself is found whatever the case of its name (or its separators).
  std::filesystem::create_directory(dir / "netmail");
  PutFile(dir / "netmail/1.msg", "");
  std::vector<std::string> found;
  // The name passed on ends in a backslash and differs in case from "netmail", so both the
  // separator and the spelling must be resolved before the directory can be read.
  for (const DirEntry& e : ListDirectory(dir / "NetMail\\", "*.MSG")) found.push_back(e.name);
  EXPECT_EQ(found, std::vector<std::string>{"1.msg"});
}

// The kinds alone come from readdir where it knows them and from the file where it does
// not (links count as what they name; a dangling one is left out): the same names and
// kinds as the full listing.
TEST(PathsTest, ListsKindsAsTheFullListingDoes) {
  TempDir dir;
  PutFile(dir / "1.msg", "abc");
  std::filesystem::create_directory(dir / "sub.msg");
  std::filesystem::create_symlink(dir / "1.msg", dir / "2.msg");
  std::filesystem::create_directory_symlink(dir / "sub.msg", dir / "3.msg");
  // Nothing named "gone" is created, so this link dangles: 4.msg fits the mask but must be missing
  // from both listings.
  std::filesystem::create_symlink(dir / "gone", dir / "4.msg");
  PutFile(dir / "lastread", "");
  auto kinds = [](const std::vector<DirEntry>& entries) {
    std::vector<std::string> out;
    for (const DirEntry& e : entries) {
      // Both flags are written out, so an entry with neither kind, or with both, gives a string
      // that matches no expected one.
      out.push_back(e.name + (e.is_regular ? " file" : "") + (e.is_directory ? " dir" : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> expected{"1.msg file", "2.msg file", "3.msg dir", "sub.msg dir"};
  EXPECT_EQ(kinds(ListDirectoryKinds(dir.path(), "*.msg")), expected);
  EXPECT_EQ(kinds(ListDirectory(dir.path(), "*.msg")), expected);
  EXPECT_TRUE(ListDirectoryKinds(dir / "missing", "*.*").empty());
}

}  // namespace
}  // namespace velmora
