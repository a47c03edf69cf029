// Character-set translation tables read from real files in a scratch directory.
#include "core/xlat.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using velmora::testing::PutFile;
using velmora::testing::TempDir;

// Five header lines as translation files carry them.
const std::string kHeader =
    "Translation table\nversion 1\nfrom CP866\nto KOI8-R\n\n";

std::string Bytes(const XlatTable& t, size_t from, size_t n) {
  return std::string(reinterpret_cast<const char*>(t.data()) + from, n);
}

TEST(XlatFile, EntriesEscapesCommentsAndEnd) {
  const struct {
    const char* name;
    std::string text;
    std::string want_from_80;  // the first entries from 80h on
  } cases[] = {
      {"escapes", kHeader + "80 a\n81 \\\\\n82 \\200 ; comment\nEND\n83 z\n", "a\\\xc8\x83"},
      {"comment and empty line take no entry",
       kHeader + "\n80 a\n  ; a comment\n81 b\n", "ab\x82"},
      {"comment lines do not count as header",
       "; first\n" + kHeader + "80 a\n", "a\x81"},
      {"CR LF and CR line ends", "h1\r\nh2\r\nh3\rh4\rh5\r\n80 a\r\n81 b\r", "ab\x82"},
      {"end in any case, after blanks", kHeader + "80 a\n  end of table\n81 b\n", "a\x81"},
      {"label without a value", kHeader + "80\n81 \n82 c\n", "c\x81"},
      {"number modulo 256 and blanks around", kHeader + "80   \\300  \n81 \\x\n", ",\\"},
      {"tab after the label", kHeader + "80\ta\n", "a\x81"},
      {"header only", kHeader, "\x80\x81"},
  };
  for (const auto& c : cases) {
    XlatTable t;
    XlatTables::ParseXlatFile(c.text, t);
    EXPECT_EQ(Bytes(t, 0x80, c.want_from_80.size()), c.want_from_80) << c.name;
    for (int b = 0; b < 0x80; ++b) EXPECT_EQ(t[b], b) << c.name;
  }
}

TEST(XlatFile, EntriesBeyondTheLastByteAreIgnored) {
  std::string text = kHeader;
  for (int i = 0; i < 200; ++i) text += "x " + std::string(1, static_cast<char>('A' + i % 26)) + "\n";
  XlatTable t;
  XlatTables::ParseXlatFile(text, t);
  EXPECT_EQ(t[0x80], 'A');
  EXPECT_EQ(t[0xFF], 'A' + 127 % 26);
}

class XlatTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    // All 128 entries 'X'.
    std::string full = kHeader;
    for (int i = 0; i < 128; ++i) full += "x X\n";
    PutFile(dir_ / "full.xlt", full);
    PutFile(dir_ / "short.xlt", kHeader + "80 a\n81 b\n");
    PutFile(dir_ / "other.xlt", kHeader + "80 o\n");
  }
  TempDir dir_;
};

TEST_F(XlatTablesTest, RecodesOnlyHighBytesOfConfiguredPairs) {
  XlatTables x;
  x.Configure(dir_.path(), {{"short.xlt", "CP866", "KOI8-R"}, {"full.xlt", "CP866", "CP866"}});
  EXPECT_EQ(x.XlatHeaderStr("Az\x80\x81\x82", "CP866", "KOI8-R"), "Azab\x82");
  // The same set on both sides, an empty name, or a pair nobody configured: unchanged.
  EXPECT_EQ(x.XlatHeaderStr("\x80", "CP866", "CP866"), "\x80");
  EXPECT_EQ(x.XlatHeaderStr("\x80", "", "KOI8-R"), "\x80");
  EXPECT_EQ(x.XlatHeaderStr("\x80", "CP866", "LATIN-1"), "\x80");
  EXPECT_EQ(x.XlatHeaderStr("\x80", "cp866", "KOI8-R"), "\x80");  // names are case-sensitive
  EXPECT_FALSE(x.LoadXlatTable("CP866", "LATIN-1"));
  std::string line = "\x81\x80";
  x.XlatInPlace(line, "CP866", "KOI8-R");
  EXPECT_EQ(line, "ba");
}

TEST_F(XlatTablesTest, BytesAFileDoesNotGiveStayThemselves) {
  XlatTables x;
  x.Configure(dir_.path(), {{"full.xlt", "A", "B"}, {"short.xlt", "C", "D"}});
  // Before any load, and after a table that mapped everything to 'X', the bytes the short
  // file leaves out keep their own value (not 00h, not 'X').
  EXPECT_EQ(x.XlatHeaderStr("\x80\x90", "C", "D"), "a\x90");
  EXPECT_EQ(x.XlatHeaderStr("\x80\x90", "A", "B"), "XX");
  EXPECT_EQ(x.XlatHeaderStr("\x80\x90\xff", "C", "D"), "a\x90\xff");
}

TEST_F(XlatTablesTest, PairNamesCompareSeparately) {
  // "AB"+"C" and "A"+"BC" would be one key if the names were joined.
  XlatTables x;
  x.Configure(dir_.path(), {{"short.xlt", "AB", "C"}, {"other.xlt", "A", "BC"}});
  EXPECT_EQ(x.XlatHeaderStr("\x80", "AB", "C"), "a");
  EXPECT_EQ(x.XlatHeaderStr("\x80", "A", "BC"), "o");
  EXPECT_EQ(x.XlatHeaderStr("\x80", "AB", "C"), "a");
}

TEST_F(XlatTablesTest, MissingFileKeepsTheCurrentPair) {
  XlatTables x;
  x.Configure(dir_.path(), {{"short.xlt", "A", "B"}, {"gone.xlt", "C", "D"}});
  EXPECT_EQ(x.XlatHeaderStr("\x80", "A", "B"), "a");
  EXPECT_FALSE(x.LoadXlatTable("C", "D"));
  EXPECT_EQ(x.XlatHeaderStr("\x80", "C", "D"), "\x80");
  EXPECT_EQ(x.XlatHeaderStr("\x80", "A", "B"), "a");
}

TEST_F(XlatTablesTest, PairsSharingAFileReadItOnce) {
  XlatTables x;
  x.Configure(dir_.path(), {{"short.xlt", "A", "B"}, {"short.xlt", "C", "D"}});
  EXPECT_EQ(x.XlatHeaderStr("\x80", "A", "B"), "a");
  PutFile(dir_ / "short.xlt", kHeader + "80 z\n");
  // Same file: the loaded table serves the second pair without reading again.
  EXPECT_EQ(x.XlatHeaderStr("\x80", "C", "D"), "a");
  // A new configuration reads again.
  x.Configure(dir_.path() + "/", {{"short.xlt", "A", "B"}});
  EXPECT_EQ(x.XlatHeaderStr("\x80", "A", "B"), "z");
}

}  // namespace
}  // namespace velmora
