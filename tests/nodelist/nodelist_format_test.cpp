// The bytes of the three index files, checked against the published layout: a fixture
// of three nodes in two nodelist files whose records were worked out by hand.
#include "nodelist/nodelist_format.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodelist/nodelist.h"
#include "nodelist_testutil.h"

namespace velmora {
namespace {

using testing::NodelistDir;
using testing::SetLocalFileTime;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A 47-byte name record: the four bytes of LineRef, the address, the counted name and
// zeros up to 47.
std::vector<uint8_t> NameRecord(std::vector<uint8_t> head, const std::string& name) {
  head.push_back(static_cast<uint8_t>(name.size()));
  head.insert(head.end(), name.begin(), name.end());
  head.resize(47, 0);
  return head;
}

TEST(NodelistIndexBytes, ThreeNodesInTwoFilesMatchTheLayout) {
  NodelistDir dir;
  // NODELIST.001: a 300-character comment (302 bytes with CR LF), then the zone line at
  // 302 (36 characters) and the host line at 340. NODELIST.002: one node line at 0,
  // before any Zone line, so at 2:0/7.
  dir.Put("NODELIST.001", ";" + std::string(299, 'x') + "\r\n" +
                              "Zone,2,Z2,Here,Ward_Dossche,1,300,CM\r\n"
                              "Host,450,H,There,Ann_Lee,1,300\r\n");
  dir.Put("NODELIST.002", ",7,N,Place,Zed,1,300\r\n");
  // 2014-05-02 12:00:00 packs to date 44A2h (34 << 9 | 5 << 5 | 2), time 6000h (12 << 11);
  // two seconds later the time is 6001h.
  ASSERT_TRUE(SetLocalFileTime(dir / "NODELIST.001", 2014, 5, 2, 12, 0, 0));
  ASSERT_TRUE(SetLocalFileTime(dir / "NODELIST.002", 2014, 5, 2, 12, 0, 2));

  Nodelist nl(dir.path(), {"NODELIST.001", "NODELIST.002"});
  ASSERT_TRUE(nl.IndexValid());

  EXPECT_EQ(dir.Get("velmora.ncl"), "NODELIST.001 1151492096\r\nNODELIST.002 1151492097\r\n");

  // Name order DOSSCHE WARD, LEE ANN, ZED.
  std::vector<uint8_t> ncn;
  for (const auto& rec : {
           // offset 302 = 00012Eh, file 0; 2:2/0
           NameRecord({0x2E, 0x01, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00},
                      "Dossche Ward"),
           // offset 340 = 000154h, file 0; 2:450/0 (450 = 01C2h)
           NameRecord({0x54, 0x01, 0x00, 0x00, 0x02, 0x00, 0xC2, 0x01, 0x00, 0x00, 0x00, 0x00},
                      "Lee Ann"),
           // offset 0, file 1; 2:0/7
           NameRecord({0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00},
                      "Zed"),
       }) {
    ncn.insert(ncn.end(), rec.begin(), rec.end());
  }
  EXPECT_EQ(Bytes(dir.Get("velmora.ncn")), ncn);

  // Address order 2:0/7 (record 2), 2:2/0 (record 0), 2:450/0 (record 1).
  const std::vector<uint8_t> nca = {0x02, 0, 0, 0, 0x00, 0, 0, 0, 0x01, 0, 0, 0};
  EXPECT_EQ(Bytes(dir.Get("velmora.nca")), nca);
}

TEST(NodelistIndexBytes, NameRecordRoundTripsAndRejectsDamage) {
  ByteWriter w;
  NodeNameRecord r{0xABCDEF, 0x12, FidoAddr{1, 2, 3, 4}, std::string(40, 'N')};
  WriteNodeNameRecord(w, r);
  ASSERT_EQ(w.size(), kNodeNameRecordSize);
  EXPECT_EQ(w.bytes()[0], 0xEF);
  EXPECT_EQ(w.bytes()[2], 0xAB);
  EXPECT_EQ(w.bytes()[3], 0x12);
  EXPECT_EQ(w.bytes()[12], 34);   // the name cut to 34

  std::optional<NodeNameRecord> back = ReadNodeNameRecord(w.bytes());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->LineOffset, 0xABCDEFu);
  EXPECT_EQ(back->FileNo, 0x12);
  EXPECT_EQ(back->LineRef(), 0x12ABCDEFu);
  EXPECT_EQ(back->Addr, (FidoAddr{1, 2, 3, 4}));
  EXPECT_EQ(back->SysopName, std::string(34, 'N'));

  std::vector<uint8_t> damaged = w.bytes();
  damaged[12] = 35;   // a length the field cannot hold
  EXPECT_FALSE(ReadNodeNameRecord(damaged));
  damaged.pop_back();
  EXPECT_FALSE(ReadNodeNameRecord(damaged));
}

TEST(NodelistIndexBytes, FileLineCarriesTheSignedPackedTime) {
  EXPECT_EQ(NodeFileLine("NODELIST.122", 1151492096u), "NODELIST.122 1151492096\r\n");
  // A date from 2044 on sets the top bit: stored as a negative number.
  EXPECT_EQ(NodeFileLine("N", 0x88000000u), "N -2013265920\r\n");
  EXPECT_EQ(ParseNodeFileLine("N -2013265920").Time, 0x88000000u);
  NodeFileEntry e = ParseNodeFileLine("nodelist.122 1151492096");
  EXPECT_EQ(e.Name, "nodelist.122");
  EXPECT_EQ(e.Time, 1151492096u);
}

}  // namespace
}  // namespace velmora
