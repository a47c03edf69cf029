// The freshness check at start: what makes the next start compile again, what lets it
// reuse the index, and that a compile that failed part way or a damaged index is never
// used.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodelist/nodelist.h"
#include "nodelist_testutil.h"
#include "platform/fault_io.h"

namespace velmora {
namespace {

using testing::IndexedNode;
using testing::MakeNodelist;
using testing::NodelistDir;
using testing::RecordsInNameOrder;
using testing::SetLocalFileTime;

// The masks used by each start that names no others. The tests below share one pattern: change
// something in the directory, construct a new Nodelist on it as the program's next start would,
// and see whether it compiled.
const std::vector<std::string> kMasks = {"NODELIST.*"};

// A directory with one nodelist dated 2014-05-02 and a valid index for it.
class FreshnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Put("NODELIST.122", "Zone,2,Z,L,Ward_Dossche,1,300\r\n,20,N,L,Ann_Lee,1,300\r\n");
    ASSERT_TRUE(SetLocalFileTime(dir_ / "NODELIST.122", 2014, 5, 2, 10, 0, 0));
    // The directory holds no index yet, so this start has to compile. The tests rely on the two
    // records it leaves, 2:2/0 and 2:2/20.
    ASSERT_TRUE(MakeNodelist(dir_.path(), kMasks).compiled);
  }
  // A call is not a mere question: when the index is stale it is rebuilt here. A second call with
  // nothing changed in between must therefore return false, and the order of calls in a test
  // matters.
  bool NextStartCompiles(const std::vector<std::string>& masks = kMasks) {
    return MakeNodelist(dir_.path(), masks).compiled;
  }
  // The names the index of a new start holds (it compiles first when it must).
  std::vector<IndexedNode> Records() {
    Nodelist nl(dir_.path(), kMasks);
    // An index that cannot be opened gives an empty list, which fails the comparison in the
    // calling test.
    if (!nl.Open()) return {};
    return RecordsInNameOrder(nl);
  }
  NodelistDir dir_;
};

TEST_F(FreshnessTest, NothingChangedReusesTheIndex) {
  EXPECT_FALSE(NextStartCompiles());
  EXPECT_FALSE(NextStartCompiles());
  Nodelist nl(dir_.path(), kMasks);
  EXPECT_TRUE(nl.IndexValid());
  EXPECT_EQ(nl.NodelistFiles(), std::vector<std::string>{"NODELIST.122"});
}

TEST_F(FreshnessTest, TouchingAddingOrRemovingAFileCompilesAgain) {
  // File times are stored in steps of two seconds, so this is the smallest change that the list of
  // files can show.
  ASSERT_TRUE(SetLocalFileTime(dir_ / "NODELIST.122", 2014, 5, 2, 10, 0, 2));
  EXPECT_TRUE(NextStartCompiles());
  EXPECT_FALSE(NextStartCompiles());

  dir_.Put("NODELIST.129", "Zone,3,Z,L,Bob_Day,1,300\r\n");
  EXPECT_TRUE(NextStartCompiles());
  EXPECT_FALSE(NextStartCompiles());
  EXPECT_EQ(Records().size(), 3u);

  ASSERT_EQ(::unlink((dir_ / "NODELIST.129").c_str()), 0);
  EXPECT_TRUE(NextStartCompiles());
  EXPECT_EQ(Records().size(), 2u);
}

TEST_F(FreshnessTest, MasksThatFindOtherFilesCompileAgain) {
  // The index records which files were found, not the masks that found them. Adding POINTS.*
  // brings in a file and compiles, *.* finds the same two and does not, and going back to
  // NODELIST.* drops one and compiles again.
  dir_.Put("POINTS.24", "Boss,2:2/20\r\nPoint,1,P,L,Cy_Po,1,300\r\n");
  EXPECT_TRUE(NextStartCompiles({"NODELIST.*", "POINTS.*"}));
  EXPECT_FALSE(NextStartCompiles({"NODELIST.*", "POINTS.*"}));
  // Other masks that find the same files are no change.
  EXPECT_FALSE(NextStartCompiles({"*.*"}));
  EXPECT_TRUE(NextStartCompiles({"NODELIST.*"}));
}

TEST_F(FreshnessTest, EmptyListAfterARealOneFindsNothing) {
  // The only node has the index form "4D Systems", which begins with a digit and gets no record.
  // The old index held two names, so a lookup that still succeeded would show that the old files
  // were in use.
  dir_.Put("NODELIST.122", ";A nothing to index\r\n,1,N,L,Systems_4D\r\n");
  ASSERT_TRUE(SetLocalFileTime(dir_ / "NODELIST.122", 2014, 5, 9, 10, 0, 0));
  Nodelist nl(dir_.path(), kMasks);
  EXPECT_TRUE(nl.IndexValid());
  ASSERT_TRUE(nl.Open());
  EXPECT_EQ(nl.RecordCount(), 0);
  EXPECT_FALSE(nl.FindByName("Ward Dossche", false));
  EXPECT_FALSE(nl.FindByAddress(FidoAddr{2, 2, 0, 0}));
  EXPECT_TRUE(nl.SysopName.empty());
  EXPECT_EQ(dir_.Get("velmora.ncn"), "");
  EXPECT_EQ(dir_.Get("velmora.nca"), "");
  nl.Close();
  // Index files of zero length are a valid result here and must not be taken for damaged ones.
  EXPECT_FALSE(NextStartCompiles());
}

// An empty velmora.ncl says that no nodelists were found, which differs from a missing one, the
// sign of an unfinished compile. Only the missing one forces a new compile.
TEST_F(FreshnessTest, NoFilesAndAnEmptyListIsValid) {
  ASSERT_EQ(::unlink((dir_ / "NODELIST.122").c_str()), 0);
  EXPECT_TRUE(NextStartCompiles());
  EXPECT_EQ(dir_.Get("velmora.ncl"), "");
  EXPECT_FALSE(NextStartCompiles());
  EXPECT_TRUE(Nodelist(dir_.path(), kMasks).IndexValid());
}

// One way to spoil one index file after a good compile. The file is either cut to its first `keep`
// bytes or, with -1, kept whole and lengthened; `append` has no effect on a cut file.
struct DamageCase {
  const char* what;
  const char* file;
  int keep;                // bytes kept (-1: all, then `append` is added)
  const char* append;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class DamagedIndexTest : public FreshnessTest,
                         public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedIndexTest, CompilesAgainAndFindsEveryNode) {
  const DamageCase& c = GetParam();
  std::string bytes = dir_.Get(c.file);
  bytes = c.keep < 0 ? bytes + c.append : bytes.substr(0, static_cast<size_t>(c.keep));
  dir_.Put(c.file, bytes);
  EXPECT_TRUE(NextStartCompiles());
  EXPECT_EQ(Records(), (std::vector<IndexedNode>{{"2:2/0", "Dossche Ward"},
                                                 {"2:2/20", "Lee Ann"}}));
}

// With two nodes the name file is 2 * 47 = 94 bytes and the address file 2 * 4 = 8. Cuts to 60 and
// 6 bytes leave a broken record. A cut to 47 leaves exactly one whole record, so the length of
// that file alone does not give the damage away.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedIndexTest,
    ::testing::Values(DamageCase{"name file cut inside a record", "velmora.ncn", 60, ""},
                      DamageCase{"name file one record short", "velmora.ncn", 47, ""},
                      DamageCase{"name file with garbage after it", "velmora.ncn", -1, "xyz"},
                      DamageCase{"address file cut", "velmora.nca", 6, ""},
                      DamageCase{"address file too long", "velmora.nca", -1, "\1"},
                      DamageCase{"list of files garbage", "velmora.ncl", -1, "\xff\xfe 12"}));

TEST_F(FreshnessTest, MissingIndexFileCompilesAgain) {
  // Each pass removes one file from a complete set, because the compile in the pass before has
  // written all three again.
  for (const char* name : {"velmora.ncn", "velmora.nca", "velmora.ncl"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(::unlink((dir_ / name).c_str()), 0);
    EXPECT_TRUE(NextStartCompiles());
    EXPECT_EQ(Records().size(), 2u);
  }
}

// A compile that fails after velmora.ncn was put in place, through a failing rename or
// failing writes, leaves no velmora.ncl, and the next start compiles again.
struct KillCase {
  const char* what;
  IoOp op;
  int first;    // counted from the start of the compile
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.what; }

class KilledCompileTest : public FreshnessTest,
                          public ::testing::WithParamInterface<KillCase> {};

// The added file makes the index stale, so the constructor has to compile while the faults are
// active. The inner block ends before the next start, which puts normal file access back for it.
TEST_P(KilledCompileTest, NextStartCompilesAgain) {
  const KillCase& c = GetParam();
  dir_.Put("NODELIST.129", "Zone,3,Z,L,Bob_Day,1,300\r\n");
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(c.op, c.first, -1, EIO);
    ScopedFileIo use(faulty);
    Nodelist nl(dir_.path(), kMasks);
    EXPECT_FALSE(nl.IndexValid());
    EXPECT_FALSE(nl.Open());
  }
  // SetUp left a complete list of files, so a failed compile must also have removed the old one.
  // Otherwise the old list would stand beside new or half-written index files.
  EXPECT_NE(::access((dir_ / "velmora.ncl").c_str(), F_OK), 0);
  EXPECT_TRUE(NextStartCompiles());
  EXPECT_EQ(Records().size(), 3u);
}

// The compile renames the name file first, the address file second and the list of files last. The
// list is thus in place only when the other two are, and a failure at step 2 or 3 leaves it
// absent.
INSTANTIATE_TEST_SUITE_P(
    Faults, KilledCompileTest,
    ::testing::Values(KillCase{"rename of the file list fails", IoOp::kRename, 3},
                      KillCase{"rename of the address file fails", IoOp::kRename, 2},
                      KillCase{"writes after the name file fail", IoOp::kWrite, 2},
                      KillCase{"every write fails", IoOp::kWrite, 1},
                      KillCase{"syncs fail", IoOp::kSync, 1}));

TEST_F(FreshnessTest, UnreadableNodelistIsLeftOutAndCompiledAgainLater) {
  dir_.Put("NODELIST.129", "Zone,3,Z,L,Bob_Day,1,300\r\n");
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kRead, 1, -1, EIO);   // reading the nodelists fails
    ScopedFileIo use(faulty);
    Nodelist nl(dir_.path(), kMasks);
    // A nodelist that cannot be read is left out of the list as well as the index. That is why the
    // next start, reading normally, finds files the list does not name and compiles, though no
    // nodelist has changed.
    EXPECT_TRUE(nl.NodelistFiles().empty());
  }
  EXPECT_TRUE(NextStartCompiles());
  EXPECT_EQ(Records().size(), 3u);
}

}  // namespace
}  // namespace velmora
