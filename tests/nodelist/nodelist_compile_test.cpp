// Compiling small nodelists: the address each kind of line stands for, which names are
// indexed, the real byte offsets whatever the line ends, and the limits of the index.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodelist/nodelist.h"
#include "nodelist/nodelist_format.h"
#include "nodelist/index_name.h"
#include "nodelist_gen_testutil.h"
#include "nodelist_testutil.h"

namespace velmora {
namespace {

using testing::IndexedNode;
using testing::LineStarts;
using testing::MakeNodelist;
using testing::NodelistDir;
using testing::RecordsInNameOrder;

// Holds one nodelist text and the records its compile must give. A case passes through real files:
// the text goes into an empty directory, the Nodelist constructor compiles it, and the index is
// read back in name order. Expected names are in index form, so Jane_Doe is listed as "Doe Jane",
// and they are sorted by that form, not by their order in the text.
struct CompileCase {
  const char* what;
  const char* text;                      // NODELIST.001, lines ended by CR LF
  std::vector<IndexedNode> records;      // in name order
};

void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.what; }

class CompileCaseTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileCaseTest, GivesTheseRecordsInNameOrder) {
  const CompileCase& c = GetParam();
  NodelistDir dir;
  dir.Put("NODELIST.001", c.text);
  // The constructor finds the files and compiles, so the text must be in the directory before this
  // line. IndexValid and Open are fatal checks because the records cannot be read without a usable
  // index.
  Nodelist nl(dir.path(), {"NODELIST.*"});
  ASSERT_TRUE(nl.IndexValid());
  ASSERT_TRUE(nl.Open());
  EXPECT_EQ(RecordsInNameOrder(nl), c.records);
}

// A line that gives only a node number takes its zone and net from the lines above it. Before any
// Zone line these are zone 2 and net 0, so ",1" is 2:0/1; after "Zone,3" a node 20 is 3:3/20, and
// after "Host,100" a node 5 is 3:100/5. A Boss line without a zone keeps the current one: 5020/7
// below zone 2 makes the following ",3" 2:5020/3, a node and not a point.
INSTANTIATE_TEST_SUITE_P(
    Lines, CompileCaseTest,
    ::testing::Values(
        CompileCase{"node under a host",
                    "Zone,2,Z,L,Zone_Coord,1,300\r\nHost,450,H,L,Host_Sysop,1,300\r\n"
                    ",2,N,L,Jane_Doe,1,300,CM\r\n",
                    {{"2:2/0", "Coord Zone"}, {"2:450/2", "Doe Jane"},
                     {"2:450/0", "Sysop Host"}}},
        CompileCase{"a zone line is z:z/0 and its nodes lie in net z (FTS-5000)",
                    "Zone,3,Z,L,Zed,1,300\r\n,20,N,L,Nora,1,300\r\n"
                    "Host,100,H,L,Hal,1,300\r\n,5,N,L,Nick,1,300\r\n",
                    {{"3:100/0", "Hal"}, {"3:100/5", "Nick"}, {"3:3/20", "Nora"},
                     {"3:3/0", "Zed"}}},
        CompileCase{"region, hub and the status keywords",
                    "Zone,2,Z,L,Zed,1,300\r\nRegion,24,R,L,Rita,1,300\r\n"
                    "Hub,100,U,L,Hugo,1,300\r\nPvt,101,P,L,Paul,-Unpublished-,300\r\n"
                    "Hold,102,O,L,Olga,1,300\r\nDown,103,D,L,Dora,1,300\r\n",
                    {{"2:24/103", "Dora"}, {"2:24/100", "Hugo"}, {"2:24/102", "Olga"},
                     {"2:24/101", "Paul"}, {"2:24/0", "Rita"}, {"2:2/0", "Zed"}}},
        CompileCase{"a boss line gives no record; its points do",
                    "Zone,2,Z,L,Zed,1,300\r\nBoss,2:450/100\r\nPoint,1,P,L,Ann_Lee,1,300\r\n"
                    "Point,2,P,L,Bo_Ek,1,300\r\nBoss,5020/7@fidonet\r\n"
                    ",3,P,L,Cy,1,300\r\n",
                    {{"2:5020/3", "Cy"}, {"2:450/100.2", "Ek Bo"},
                     {"2:450/100.1", "Lee Ann"}, {"2:2/0", "Zed"}}},
        CompileCase{"a leading underscore; a digit, Cyrillic or nothing first in the index form",
                    "Zone,2,Z,L,_Service,1,300\r\n,1,N,L,Sysop_2nd,1,300\r\n"
                    ",2,N,L,Ann_\x88\xa2\xa0\xad,1,300\r\n,3,N,L,,1,300\r\n,4,N,L\r\n"
                    ",5,N,L,  padded_name  ,1,300\r\n",
                    {{"2:2/5", "name padded"}, {"2:2/0", "Service "}}},
        CompileCase{"comments, blank lines, blanks around a line, ^Z ends the file",
                    "; comment\r\n\r\n   \r\n  ,1,N,L,Amy,1,300  \r\n;S Zone,9,Z,L,X\r\n"
                    ",2,N,L,Bea,1,300\r\n\x1a,3,N,L,Cid,1,300\r\n",
                    {{"2:0/1", "Amy"}, {"2:0/2", "Bea"}}},
        CompileCase{"a field that is not a number counts as 0",
                    "Zone,2,Z,L,Zed,1,300\r\nHost,abc,H,L,Hal,1,300\r\n,70000,N,L,Ned,1,300\r\n",
                    {{"2:0/0", "Hal"}, {"2:0/0", "Ned"}, {"2:2/0", "Zed"}}}));

// Mixes LF, CR LF, a lone CR and a missing last line end in one file, because an offset counted
// with a fixed length for line ends would drift from the second line on. The lines longer than 255
// characters check that a long line is neither split in two nor counted short.
TEST(NodelistCompile, OffsetsAreTheRealLineStartsWhateverTheLineEnds) {
  const std::string long_flags = "XA," + std::string(300, 'f');
  const std::string text = std::string("Zone,2,Z,L,Zed,1,300\n") +           // LF
                           ";" + std::string(400, 'c') + "\r\n" +            // long comment
                           ",1,N,L,Amy,1,300,CM\r" +                         // lone CR
                           ",2,N,L,Bea,1,300," + long_flags + "\r\n" +        // long flags
                           ",3,N,L,Cid,1,300,MO\r\n" +
                           ",4," + std::string(300, 's') + ",L,Dan,1,300";    // no line end
  NodelistDir dir;
  dir.Put("NODELIST.001", text);
  Nodelist nl(dir.path(), {"NODELIST.001"});
  ASSERT_TRUE(nl.Open());
  const std::vector<size_t> starts = LineStarts(text);
  struct Want {
    const char* name;
    size_t line;
    std::string flags;
  };
  // The text before Bea's flags, ",2,N,L,Bea,1,300,", is 17 characters, so 129 - 17 = 112
  // characters of flags lie within the bytes read. The comparison below then cuts them to 80, the
  // most that Flags holds.
  for (const Want& w : {Want{"Zed", 0, ""}, Want{"Amy", 2, "CM"},
                        // the details come from the first 129 bytes of a line
                        Want{"Bea", 3, long_flags.substr(0, 129 - 17)},
                        Want{"Cid", 4, "MO"}}) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(nl.FindByName(w.name, true));
    // The file number is the top byte of LineRef. With a single nodelist it is 0, so LineRef
    // equals the plain byte offset.
    EXPECT_EQ(nl.LineRef, starts[w.line]);
    ASSERT_TRUE(nl.ReadNodeLine());
    EXPECT_EQ(nl.SysopName, w.name);
    EXPECT_EQ(nl.Flags, w.flags.substr(0, 80));
  }
  // A sysop field beyond the 255th character is still indexed.
  ASSERT_TRUE(nl.FindByName("Dan", true));
  // Dan's name starts 306 bytes into the line, past the 129 bytes that ReadNodeLine uses, so only
  // the index entry is checked and the details are not read.
  EXPECT_EQ(nl.LineRef, starts[5]);
}

TEST(NodelistCompile, FileMatchedByTwoMasksIsCompiledOnce) {
  NodelistDir dir;
  dir.Put("nodelist.122", "Zone,2,Z,L,Zed,1,300\r\n");
  dir.Put("other.txt", "Zone,3,Z,L,Xia,1,300\r\n");
  // All three masks match nodelist.122, two of them only when case is ignored. The name must be
  // kept as it is on disk, in the list of files too, and other.txt matches none of them.
  Nodelist nl(dir.path(), {"NODELIST.*", "*.122", "NODELIST.122"});
  EXPECT_EQ(nl.NodelistFiles(), std::vector<std::string>{"nodelist.122"});
  ASSERT_TRUE(nl.Open());
  EXPECT_EQ(RecordsInNameOrder(nl), (std::vector<IndexedNode>{{"2:2/0", "Zed"}}));
  EXPECT_EQ(dir.Get("velmora.ncl").find("nodelist.122 "), 0u);
}

TEST(NodelistCompile, IndexFilesAndDirectoriesAreNoNodelists) {
  NodelistDir dir;
  dir.Put("NODELIST.001", "Zone,2,Z,L,Zed,1,300\r\n");
  ASSERT_EQ(::mkdir((dir / "NODELIST.OLD").c_str(), 0755), 0);
  // The mask *.* also matches the directory and, once this first start has compiled, the index
  // files themselves. If those were taken as nodelists, the set of files would differ at the next
  // start and each start would compile again.
  EXPECT_EQ(MakeNodelist(dir.path(), {"*.*"}).nodelist->NodelistFiles(),
            std::vector<std::string>{"NODELIST.001"});
  // The second start finds the same set: velmora.nc? are not taken as nodelists.
  EXPECT_FALSE(MakeNodelist(dir.path(), {"*.*"}).compiled);
}

TEST(NodelistCompile, RecordsAreKeptOnceForTheSameNameAtTheSameOffset) {
  NodelistDir dir;
  dir.Put("A.001", "Zone,2,Z,L,Zed,1,300\r\n");
  // The file number is no part of the comparison for duplicates, and neither is the address: ZED
  // would be 3:3/0 but is dropped in favour of 2:2/0. The second Zed in B starts at offset 22,
  // after the 20 characters and CR LF of the zone line, so it is kept.
  dir.Put("B.001", "Zone,3,Z,L,ZED,1,300\r\n,1,N,L,Zed,1,300\r\n");
  Nodelist nl(dir.path(), {"A.001", "B.001"});
  ASSERT_TRUE(nl.Open());
  // ZED at offset 0 of B is the same folded name at the same offset as Zed of A.
  EXPECT_EQ(RecordsInNameOrder(nl),
            (std::vector<IndexedNode>{{"2:2/0", "Zed"}, {"3:3/1", "Zed"}}));
}

// An index record has three bytes for the line offset, with the file number in the fourth. A
// larger offset would spill into the file number and point into another file, so such a line must
// give no record.
TEST(NodelistCompile, LinesBeyondTheOffsetFieldAreLeftOut) {
  NodelistDir dir;
  std::string text = "Zone,2,Z,L,Zed,1,300\r\n";
  const std::string filler = ";" + std::string(1022, 'f') + "\r\n";   // 1 KiB
  while (text.size() + filler.size() < kMaxLineOffset) text += filler;
  text += ",1,N,L,Amy,1,300\r\n";                        // starts just below 16 MiB
  // This comment line starts below the limit and ends at kMaxLineOffset + 10; with its CR LF, Bea
  // starts at kMaxLineOffset + 12.
  text += std::string(kMaxLineOffset + 10 - text.size(), ';') + "\r\n";
  text += ",2,N,L,Bea,1,300\r\n";                        // starts beyond 16 MiB
  dir.Put("NODELIST.001", text);
  Nodelist nl(dir.path(), {"NODELIST.001"});
  ASSERT_TRUE(nl.Open());
  EXPECT_EQ(RecordsInNameOrder(nl),
            (std::vector<IndexedNode>{{"2:2/1", "Amy"}, {"2:2/0", "Zed"}}));
  ASSERT_TRUE(nl.FindByName("Amy", true));
  ASSERT_TRUE(nl.ReadNodeLine());
  EXPECT_EQ(nl.SysopName, "Amy");
}

// The file number is a single byte, so files 0 to 255 can be indexed and the 257th cannot. It must
// still be in the list of files, or the freshness check would see an unknown file at each start.
TEST(NodelistCompile, FilesBeyondTheFileNumberAreListedButNotIndexed) {
  NodelistDir dir;
  std::vector<std::string> masks;
  for (int i = 0; i < 257; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%03d.LST", i);
    dir.Put(name, ",1,N,L,No" + std::to_string(i) + "_Sysop,1,300\r\n");
    masks.push_back(name);   // one mask per file keeps the file numbers in name order
  }
  testing::MadeNodelist made = MakeNodelist(dir.path(), masks);
  Nodelist& nl = *made.nodelist;
  EXPECT_EQ(nl.NodelistFiles().size(), 257u);
  ASSERT_TRUE(nl.Open());
  EXPECT_EQ(nl.RecordCount(), 256);
  // File 255 is the last with a usable number; reading its line shows that the number leads back
  // to the right file.
  EXPECT_TRUE(nl.FindByName("No255 Sysop", true));
  ASSERT_TRUE(nl.ReadNodeLine());
  EXPECT_EQ(nl.SysopName, "No255 Sysop");
  EXPECT_FALSE(nl.FindByName("No256 Sysop", false));
  // The index stays valid: the next start does not compile again.
  EXPECT_FALSE(MakeNodelist(dir.path(), masks).compiled);
}

// More records than 16-bit record numbers can count: the address file holds 32-bit
// numbers and every record is found by its address.
TEST(NodelistCompile, HundredThousandNodesKeepTheirAddressOrder) {
  const testing::SyntheticNodelist list = testing::MakeSyntheticNodelist(100000, 7);
  NodelistDir dir;
  dir.Put("NODELIST.100", list.text);
  Nodelist nl(dir.path(), {"NODELIST.*"});
  ASSERT_TRUE(nl.Open());
  ASSERT_EQ(static_cast<size_t>(nl.RecordCount()), list.indexed);
  ASSERT_GT(nl.RecordCount(), 65536);
  // Order selects the file through which Current counts, so it is set before the first ReadRecord.
  nl.Order = kNodeOrderAddress;
  uint64_t previous = 0;
  std::vector<FidoAddr> sample;
  for (nl.Current = 0; nl.Current < nl.RecordCount(); ++nl.Current) {
    ASSERT_TRUE(nl.ReadRecord());
    const uint64_t key = AddrOrderKey(nl.Addr);
    // Equal keys are allowed, since the generator repeats addresses, for example with random point
    // numbers under one node.
    ASSERT_LE(previous, key) << AddrToStr(nl.Addr);
    previous = key;
    if (nl.Current % 997 == 0) sample.push_back(nl.Addr);
  }
  for (const FidoAddr& a : sample) {
    ASSERT_TRUE(nl.FindByAddress(a)) << AddrToStr(a);
    // FindByAddress leaves the index form in SysopName and ReadNodeLine replaces it with the name
    // from the nodelist, so the first is copied before the second call. Converting the line's name
    // back and cutting it to 34 characters, the room in a record, must give the same text.
    const std::string indexed = nl.SysopName;
    ASSERT_TRUE(nl.ReadNodeLine());
    EXPECT_EQ(IndexName(nl.SysopName).substr(0, 34), indexed);
  }
}

}  // namespace
}  // namespace velmora
