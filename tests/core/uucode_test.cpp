// The uuencoded lines: the byte layout of one data line by hand, and sharutils' uudecode
// restoring files of every awkward size from them.
#include "core/uucode.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

TEST(Uuencode, DataLineBytesByHand) {
  // "Cat": 43h 61h 74h = 010000 110110 000101 110100 -> 16, 54, 5, 52 -> "0V%T", length
  // character 20h + 3 = "#". A zero group gives four backquotes.
  EXPECT_EQ(UuencodeLine("Cat"), "#0V%T");
  EXPECT_EQ(UuencodeLine(std::string(3, '\0')), "#````");
  // One byte FFh: 111111 110000 000000 000000 -> 63, 48, 0, 0 -> "_P``", length "!".
  EXPECT_EQ(UuencodeLine("\xFF"), "!_P``");
}

TEST(Uuencode, HundredBytesGiveThreeDataLines) {
  const auto lines = UuencodeLines(std::string(100, 'x'), "a.bin");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "section 1 of file a.bin");
  EXPECT_EQ(lines[1], "begin 644 a.bin");
  EXPECT_EQ(lines[2][0], 'M');
  EXPECT_EQ(lines[2].size(), 61u);
  EXPECT_EQ(lines[3][0], 'M');
  EXPECT_EQ(lines[4][0], '*');
  EXPECT_EQ(lines[4].size(), 1u + 4 * 4);
  EXPECT_EQ(lines[5], "`");
  EXPECT_EQ(lines[6], "end");
}

// sharutils' uudecode is the peer: each size, and a multiple of 45 above all, must come
// back byte for byte with exit code 0.
TEST(Uuencode, UudecodeRestoresEverySize) {
  ASSERT_EQ(std::system("command -v uudecode >/dev/null"), 0) << "sharutils is not installed";
  for (size_t size : {0u, 1u, 44u, 45u, 90u, 100u, 4500u}) {
    SCOPED_TRACE(size);
    TempDir dir;
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + size) & 0xFF);
    std::string text;
    for (const std::string& line : UuencodeLines(bytes, "out.bin")) text += line + "\r\n";
    PutFile(dir / "in.uue", text);
    const std::string cmd = "cd '" + dir.path() + "' && uudecode in.uue 2>err.txt";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << GetFile(dir / "err.txt");
    EXPECT_EQ(GetFile(dir / "out.bin"), bytes);
  }
}

}  // namespace
}  // namespace velmora
