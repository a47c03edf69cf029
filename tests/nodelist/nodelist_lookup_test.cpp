// Lookups on a compiled index: by name and by address, the nearest record when nothing
// matches, the Unique rule, the details of a node's line, and damaged or vanished files
// after the compile.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tv/base/cp866.h"
#include "nodelist/index_name.h"
#include "nodelist/nodelist.h"
#include "nodelist_testutil.h"
#include "platform/fault_io.h"

namespace velmora {
namespace {

using testing::IndexedNode;
using testing::NodelistDir;
using testing::RecordsInNameOrder;

// Name order: Dossche Ward, Host Hans, "Name Michiel van der Vlist of the " (cut to 34),
// Point Pat, Smith John (twice), Smith Mary, Sysop Host.
constexpr const char* kList =
    "Zone,2,Eur,B,Ward_Dossche,32-3-4480880,33600,V34,VFC\r\n"
    "Host,450,H,L,Host_Sysop,1,300\r\n"
    ",1,Sys_One,Town,John_Smith,7-1-2,9600,CM,XA\r\n"
    "Boss,2:450/7\r\n"
    "Point,5,P,L,Pat_Point,1,300\r\n"
    "Host,460,H,L,Hans_Host,1,300\r\n"
    ",2,Sys_Two,Town,John_Smith,1,300\r\n"
    ",3,S,L,Mary_Smith,1,300\r\n"
    ",4,S,L,Michiel_van_der_Vlist_of_the_Very_Long_Name,1,300\r\n";

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Put("NODELIST.122", kList);
    nl_ = std::make_unique<Nodelist>(dir_.path(), std::vector<std::string>{"NODELIST.*"});
    ASSERT_TRUE(nl_->Open());
  }
  NodelistDir dir_;
  std::unique_ptr<Nodelist> nl_;
};

TEST_F(LookupTest, FindsByNameWhateverTheCase) {
  for (const char* name : {"Ward Dossche", "ward dossche", "WARD DOSSCHE"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(nl_->FindByName(name, true));
    EXPECT_TRUE(nl_->Found);
    EXPECT_EQ(nl_->SysopName, "Dossche Ward");
    EXPECT_EQ(nl_->Addr, (FidoAddr{2, 2, 0, 0}));
  }
}

TEST_F(LookupTest, UniqueRefusesANameTwoRecordsShare) {
  EXPECT_FALSE(nl_->FindByName("John Smith", true));
  EXPECT_FALSE(nl_->Found);
  EXPECT_EQ(nl_->SysopName, "Smith John");   // a neighbour of that name stays current

  ASSERT_TRUE(nl_->FindByName("John Smith", false));
  EXPECT_TRUE(nl_->Addr == (FidoAddr{2, 450, 1, 0}) || nl_->Addr == (FidoAddr{2, 460, 2, 0}));
  EXPECT_TRUE(nl_->FindByName("Mary Smith", true));
  EXPECT_EQ(nl_->Addr, (FidoAddr{2, 460, 3, 0}));
}

TEST_F(LookupTest, NameNotFoundLeavesTheNearestRecordAfterTheKey) {
  EXPECT_FALSE(nl_->FindByName("Aaron Aardvark", false));   // before every record
  EXPECT_EQ(nl_->Current, 0);
  EXPECT_EQ(nl_->SysopName, "Dossche Ward");
  EXPECT_FALSE(nl_->FindByName("Ann Smith", false));        // between two
  EXPECT_EQ(nl_->SysopName, "Smith John");
  EXPECT_FALSE(nl_->FindByName("Zulu Zz", false));          // after every record
  EXPECT_EQ(nl_->Current, nl_->RecordCount() - 1);
  EXPECT_EQ(nl_->SysopName, "Sysop Host");
}

TEST_F(LookupTest, NameLongerThanTheIndexFieldIsFound) {
  // The index holds 34 characters of the name; the key is cut the same way.
  ASSERT_TRUE(nl_->FindByName("Michiel van der Vlist of the Very Long Name", true));
  EXPECT_EQ(nl_->SysopName, "Name Michiel van der Vlist of the ");
  EXPECT_EQ(nl_->Addr, (FidoAddr{2, 460, 4, 0}));
}

TEST_F(LookupTest, FindsByAddressAndPointsAreTheirOwnAddresses) {
  ASSERT_TRUE(nl_->FindByAddress(FidoAddr{2, 450, 7, 5}));
  EXPECT_EQ(nl_->SysopName, "Point Pat");
  // 2:450/7.0 is not in the list: the nearest record at or after it is the point.
  EXPECT_FALSE(nl_->FindByAddress(FidoAddr{2, 450, 7, 0}));
  EXPECT_EQ(nl_->Addr, (FidoAddr{2, 450, 7, 5}));
  EXPECT_FALSE(nl_->FindByAddress(FidoAddr{1, 1, 1, 0}));
  EXPECT_EQ(nl_->Current, 0);
  EXPECT_EQ(nl_->Addr, (FidoAddr{2, 2, 0, 0}));
  EXPECT_FALSE(nl_->FindByAddress(FidoAddr{9, 9, 9, 0}));
  EXPECT_EQ(nl_->Addr, (FidoAddr{2, 460, 4, 0}));
}

TEST_F(LookupTest, OrderStaysForTheBrowser) {
  ASSERT_TRUE(nl_->FindByAddress(FidoAddr{2, 2, 0, 0}));
  std::vector<std::string> walked;
  for (nl_->Current = 0; nl_->Current < nl_->RecordCount(); ++nl_->Current) {
    ASSERT_TRUE(nl_->ReadRecord());
    walked.push_back(AddrToStr(nl_->Addr));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"2:2/0", "2:450/0", "2:450/1", "2:450/7.5",
                                              "2:460/0", "2:460/2", "2:460/3", "2:460/4"}));
}

TEST_F(LookupTest, ReadNodeLineFillsTheDetails) {
  ASSERT_TRUE(nl_->FindByAddress(FidoAddr{2, 450, 1, 0}));
  EXPECT_EQ(nl_->SysopName, "Smith John");
  EXPECT_TRUE(nl_->Keyword.empty());
  ASSERT_TRUE(nl_->ReadNodeLine());
  EXPECT_EQ(nl_->Keyword, "");
  EXPECT_EQ(nl_->System, "Sys One");
  EXPECT_EQ(nl_->Location, "Town");
  EXPECT_EQ(nl_->SysopName, "John Smith");
  EXPECT_EQ(nl_->Phone, "7-1-2");
  EXPECT_EQ(nl_->Speed, "9600");
  EXPECT_EQ(nl_->Flags, "CM,XA");
  ASSERT_TRUE(nl_->FindByName("Ward Dossche", true));
  ASSERT_TRUE(nl_->ReadNodeLine());
  EXPECT_EQ(nl_->Keyword, "Zone");
  EXPECT_EQ(nl_->Flags, "V34,VFC");
  // ReadRecord empties the details again.
  ASSERT_TRUE(nl_->ReadRecord());
  EXPECT_EQ(nl_->SysopName, "Dossche Ward");
  EXPECT_TRUE(nl_->Flags.empty());
}

TEST_F(LookupTest, OpenOnlyOnceAndAgainAfterClose) {
  EXPECT_FALSE(nl_->Open());
  nl_->Close();
  EXPECT_FALSE(nl_->FindByName("Ward Dossche", false));
  EXPECT_TRUE(nl_->Open());
  EXPECT_EQ(nl_->RecordCount(), 8);
  EXPECT_EQ(nl_->SysopName, "Dossche Ward");   // record 0 of the name order
}

TEST_F(LookupTest, OutOfRangePositionsGiveEmptyFields) {
  for (int32_t pos : {-1, nl_->RecordCount(), INT32_MAX}) {
    nl_->Current = pos;
    EXPECT_FALSE(nl_->ReadRecord());
    EXPECT_TRUE(nl_->SysopName.empty());
    EXPECT_EQ(nl_->Addr, FidoAddr{});
    EXPECT_FALSE(nl_->ReadNodeLine());
  }
}

TEST_F(LookupTest, NameFileCutWhileOpenEndsLookupsWithoutAResult) {
  ASSERT_EQ(::truncate((dir_ / "velmora.ncn").c_str(), 2 * 47), 0);
  nl_->Current = 5;
  EXPECT_FALSE(nl_->ReadRecord());
  EXPECT_TRUE(nl_->SysopName.empty());
  EXPECT_FALSE(nl_->FindByName("Mary Smith", false));
  EXPECT_FALSE(nl_->Found);
  EXPECT_FALSE(nl_->FindByAddress(FidoAddr{2, 460, 3, 0}));
}

TEST_F(LookupTest, RecordNumberBeyondTheCountIsRefused) {
  nl_->Close();
  std::string nca = dir_.Get("velmora.nca");
  nca.replace(8, 4, "\xff\xff\xff\x7f");   // the third address record
  dir_.Put("velmora.nca", nca);
  ASSERT_TRUE(nl_->Open());
  nl_->Order = kNodeOrderAddress;
  nl_->Current = 2;
  EXPECT_FALSE(nl_->ReadRecord());
  EXPECT_TRUE(nl_->SysopName.empty());
  EXPECT_FALSE(nl_->FindByAddress(FidoAddr{2, 450, 1, 0}));
  EXPECT_TRUE(nl_->FindByAddress(FidoAddr{2, 460, 3, 0}));
}

TEST_F(LookupTest, FailingReadsEndTheSearch) {
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kRead, 2, -1, EIO);
  ScopedFileIo use(faulty);
  EXPECT_FALSE(nl_->FindByName("Mary Smith", false));
  EXPECT_FALSE(nl_->Found);
  EXPECT_TRUE(nl_->SysopName.empty());
}

TEST_F(LookupTest, NodelistGoneOrCutAfterTheCompile) {
  ASSERT_TRUE(nl_->FindByName("Mary Smith", true));
  const std::string text = dir_.Get("NODELIST.122");
  ASSERT_EQ(::truncate((dir_ / "NODELIST.122").c_str(), nl_->LineRef), 0);
  EXPECT_FALSE(nl_->ReadNodeLine());
  EXPECT_TRUE(nl_->SysopName.empty());
  EXPECT_TRUE(nl_->System.empty());

  ASSERT_TRUE(nl_->FindByName("Ward Dossche", true));
  ASSERT_EQ(::unlink((dir_ / "NODELIST.122").c_str()), 0);
  EXPECT_FALSE(nl_->ReadNodeLine());
  EXPECT_TRUE(nl_->Flags.empty());
}

TEST(LookupIndexNotValid, OpenRefuses) {
  NodelistDir dir;
  dir.Put("NODELIST.122", kList);
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kRename, 1, -1, EIO);
  ScopedFileIo use(faulty);
  Nodelist nl(dir.path(), {"NODELIST.*"});
  EXPECT_FALSE(nl.IndexValid());
  EXPECT_FALSE(nl.Open());
  EXPECT_FALSE(nl.FindByName("Ward Dossche", false));
}

// Names whose order differs between an upper-case and a lower-case fold: the bytes
// 5Bh-60h lie between 'Z' and 'a', and the pseudographics B0h-DFh between the upper and
// the lower halves of the Cyrillic letters.
TEST(LookupFold, EveryNameIsFoundUnderTheIndexFold) {
  // No two of them fold alike, so each name is found as it is.
  const std::vector<std::string> middles = {"[", "\\", "]", "^", "`", "a", "z",
                                            "\xa0", "\xe0", "\xb0", "\xdf"};
  std::string text = "Zone,2,Z,L,Zed,1,300\r\n";
  int node = 1;
  for (const std::string& m : middles) {
    for (const char* tail : {"", "b", "\xe1"}) {
      // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a long chain of
      // temporaries here.
      text.append(",").append(std::to_string(node++)).append(",S,L,Ivan_Sm");
      text.append(m).append(tail).append(",1,300\r\n");
      text.append(",").append(std::to_string(node++)).append(",S,L,\x88\xa2");
      text.append(m).append(tail).append("_S").append(m).append("ith,1,300\r\n");
    }
  }
  NodelistDir dir;
  dir.Put("NODELIST.001", text);
  Nodelist nl(dir.path(), {"NODELIST.001"});
  ASSERT_TRUE(nl.Open());
  const std::vector<IndexedNode> records = RecordsInNameOrder(nl);
  ASSERT_EQ(records.size(), static_cast<size_t>(node));
  for (const IndexedNode& r : records) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(nl.FindByName(FirstNameFirst(r.name), true));
    EXPECT_EQ(nl.SysopName, r.name);
    // Lower case in the key finds it too.
    ASSERT_TRUE(nl.FindByName(LoStr(FirstNameFirst(r.name)), false));
    EXPECT_EQ(NameSortKey(nl.SysopName), NameSortKey(r.name));
  }
}

}  // namespace
}  // namespace velmora
