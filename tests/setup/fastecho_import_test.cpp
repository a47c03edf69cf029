// fastecho.cfg written byte by byte from the published layout (header fields, extension
// blocks 7 and 12 and one to skip, node records, area records with their bit fields),
// read as start-up reads it, then cut at every length and damaged at random: each gives
// an error or a result, never a crash or a read past the end.
#include <gtest/gtest.h>

#include <random>

#include "platform/temp_dir_testutil.h"
#include "setup/tosser_import.h"
#include "setup/tosser_testutil.h"

namespace velmora {
namespace {

using testutil::AreaRow;

class Image {
 public:
  explicit Image(size_t size) : b_(size, 0) {}
  void U8(size_t off, uint8_t v) { b_.at(off) = v; }
  void U16(size_t off, uint16_t v) {
    U8(off, static_cast<uint8_t>(v));
    U8(off + 1, static_cast<uint8_t>(v >> 8));
  }
  void U32(size_t off, uint32_t v) {
    U16(off, static_cast<uint16_t>(v));
    U16(off + 2, static_cast<uint16_t>(v >> 16));
  }
  void Text(size_t off, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) U8(off + i, static_cast<uint8_t>(s[i]));
  }
  void Append(const Image& other) { b_.insert(b_.end(), other.b_.begin(), other.b_.end()); }
  std::vector<uint8_t>& bytes() { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// One extension block: type, data length, data.
Image Block(uint16_t type, const Image& data) {
  Image head(6);
  head.U16(0, type);
  Image copy = data;
  head.U32(2, static_cast<uint32_t>(copy.bytes().size()));
  head.Append(copy);
  return head;
}

struct AreaRecord {
  std::string tag;
  uint16_t board;
  uint16_t akaAndGroup;   // bits 0-6 address record, 8-15 group number
  uint16_t typeAndKind;   // bits 0-3 base type, 4-7 kind
  std::string path, description;
};

Image Area(const AreaRecord& a) {
  Image r(190);
  r.Text(0, a.tag);
  r.U16(52, a.board);
  r.U16(60, a.akaAndGroup);
  r.U16(62, a.typeAndKind);
  r.Text(82, a.path);
  r.Text(138, a.description);
  return r;
}

std::vector<uint8_t> SampleConfig() {
  Image skipped(4);
  skipped.U32(0, 0xFFFFFFFF);
  Image names(2 * 36);
  names.Text(0, "Local areas");
  names.Text(36, "FidoNet");
  Image addresses(3 * 42);
  for (int i = 0; i < 4; ++i) addresses.U16(2 * i, std::array<uint16_t, 4>{2, 5020, 9999, 99}[i]);
  // record 1 stays 0:0/0 (an unused record)
  for (int i = 0; i < 4; ++i) addresses.U16(84 + 2 * i, std::array<uint16_t, 4>{2, 5020, 9999, 0}[i]);
  Image blocks(0);
  blocks.Append(Block(5, skipped));
  blocks.Append(Block(12, names));
  blocks.Append(Block(7, addresses));

  Image file(4644);
  file.U16(6, 2);                                  // node records
  file.U16(8, 5);                                  // area records
  file.Text(12, "C:\\FE\\NETMAIL");
  file.Text(68, "C:\\FE\\HUDSON  ");               // trailing blanks are dropped
  file.U8(3250, 3);                                // address records
  file.Text(3256, "Ivan Durak");
  file.U8(3816, 2);                                // group names
  file.U16(4638, 30);                              // node record size
  file.U32(4640, static_cast<uint32_t>(blocks.bytes().size()));
  file.Append(blocks);
  Image nodes(2 * 30);
  for (size_t i = 0; i < 60; ++i) nodes.U8(i, 0xEE);
  file.Append(nodes);
  file.Append(Area({"HUDSON.ECHO", 5, 0x0000, 0x00, "ignored", "Hudson area"}));
  file.Append(Area({"JAM.ECHO", 0, (27 << 8) | 2, 0x03, "C:\\FE\\JAM\\ECHO", ""}));
  file.Append(Area({"PASS.THRU", 0, 0, 0x07, "C:\\FE\\PASS", "pass"}));
  file.Append(Area({"LOCAL.SQ", 0, (2 << 8) | 1, 0x22, "/m/local", "Local squish"}));
  file.Append(Area({"BADMSGS", 0, 0, 0x31, "C:\\FE\\BAD", "Bad"}));
  return file.bytes();
}

TEST(FastEchoImportTest, SampleConfigurationByTheLayout) {
  TosserConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseFastEchoCfg(SampleConfig(), cfg, error)) << error;
  EXPECT_EQ(cfg.Addresses, (std::vector<std::string>{"2:5020/9999.99", "2:5020/9999"}));
  EXPECT_EQ(cfg.GroupNames, (std::vector<std::string>{"Local areas", "FidoNet"}));
  EXPECT_EQ(cfg.Sysop, "Ivan Durak");

  SetupData s;
  testutil::FirstRunSetup(s);
  s.Lists.Akas->FreeAll();
  s.Lists.Akas->Insert(new AkaRecord("2:5020/9999", 0, "", "secret", ""));
  cfg.FileTime = 4242;
  ApplyTosserConfig(s, cfg, true);
  const std::vector<AreaRow> want = {
      {"HUDSON.ECHO", kKindEcho, kBaseHudson + 5, "2:5020/9999.99"},
      {"JAM.ECHO", kKindEcho, kBaseJam, "2:5020/9999"},
      {"LOCAL.SQ", kKindLocal, kBaseSquish, "2:5020/9999.99"},  // record 1 is empty: the main one
      {"BADMSGS", kKindBadMail, kBaseMsgDir, "2:5020/9999.99"},
      {"NETMAIL", kKindNetmail, kBaseMsgDir, "2:5020/9999.99"}};  // none among the areas: added
  EXPECT_EQ(testutil::Rows(s), want);
  EXPECT_EQ(s.Areas.At(0).Path, "C:/FE/HUDSON");
  EXPECT_EQ(s.Areas.At(0).Description, "Hudson area");
  EXPECT_EQ(s.Areas.At(1).Path, "C:/FE/JAM/ECHO");
  EXPECT_EQ(s.Areas.At(1).Description, "JAM.ECHO");  // empty: the tag
  EXPECT_EQ(s.Areas.At(1).Group, '2');                // group 27
  EXPECT_EQ(s.Areas.At(2).Group, 'C');
  EXPECT_EQ(s.Areas.At(4).Path, "C:/FE/NETMAIL");
  EXPECT_EQ(s.Areas.At(4).Group, kNoGroup);
  EXPECT_EQ(s.Record.MsgBasePath, "C:/FE/HUDSON");
  EXPECT_EQ(ItemAt<AkaRecord>(*s.Lists.Akas, 1).AreafixPassword, "secret");
  EXPECT_EQ(StringAt(*s.Lists.TosserGroupNames, 1), "FidoNet");
  EXPECT_EQ(ItemAt<MemberGroup>(*s.Lists.MemberGroups, 0).UserName, "Ivan Durak");
  EXPECT_EQ(s.Record.TosserCfgTime, 4242u);
}

TEST(FastEchoImportTest, AnOwnNetmailAreaMeansNoneIsAdded) {
  TosserConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseFastEchoCfg(SampleConfig(), cfg, error));
  SetupData s;
  testutil::FirstRunSetup(s);
  s.Lists.AreaDefs->Insert(new AreaDef("MYNET", "/m/net", "", kBaseJam, ' ', 0, 1, kKindNetmail, 0, 0));
  s.Lists.AreaDefs->Insert(new AreaDef("NETMAIL", "/old", "", kBaseMsgDir, ' ', 3, 0, kKindNetmail, 0, 0));
  ASSERT_TRUE(s.Areas.Empty());
  s.Areas.Append(AreaItemFromDef(ItemAt<AreaDef>(*s.Lists.AreaDefs, 0)));
  ApplyTosserConfig(s, cfg, false);
  EXPECT_EQ(s.Areas.Count(), 5);  // MYNET and the four tosser areas
  for (const AreaItem* a : s.Areas) EXPECT_NE(a->Tag, "NETMAIL");
}

TEST(FastEchoImportTest, TheImporterReadsTheFileOnlyWhenItsTimeChanged) {
  testing::TempDir fe;
  const std::vector<uint8_t> bytes = SampleConfig();
  testing::PutFile(fe / "fastecho.cfg", std::string(bytes.begin(), bytes.end()));
  SetupData s;
  testutil::FirstRunSetup(s);
  s.FastEchoPath = fe.path();
  EXPECT_TRUE(ImportTosserAreas(s, false));
  EXPECT_EQ(s.TosserIsFastEcho, 1);
  EXPECT_EQ(s.Areas.Count(), 5);
  testutil::EndRun(s);
  EXPECT_EQ(ImportFastEchoCfg(s, fe / "fastecho.cfg", false, nullptr), TosserImportResult::kUnchanged);
  EXPECT_EQ(s.TosserIsFastEcho, 1);  // found, even unchanged
}

TEST(FastEchoImportTest, EveryTruncationIsAnErrorAndDamageNeverCrashes) {
  const std::vector<uint8_t> full = SampleConfig();
  for (size_t len = 0; len < full.size(); ++len) {
    TosserConfig cfg;
    std::string error;
    EXPECT_FALSE(ParseFastEchoCfg(std::span(full.data(), len), cfg, error)) << len;
    EXPECT_FALSE(error.empty()) << len;
  }
  std::mt19937 random(29);
  const size_t hot[] = {6, 7, 8, 9, 3250, 3816, 4638, 4639, 4640, 4641, 4642, 4643, 4644, 4645, 4646, 4647};
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> damaged = full;
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int c = 0; c < changes; ++c) {
      const size_t at = random() % 2 == 0 ? hot[random() % std::size(hot)] : random() % damaged.size();
      damaged[at] = static_cast<uint8_t>(random());
    }
    TosserConfig cfg;
    std::string error;
    if (ParseFastEchoCfg(damaged, cfg, error)) {
      EXPECT_LE(cfg.Areas.size(), damaged.size() / 190);
      for (const TosserArea& a : cfg.Areas) EXPECT_LT(a.AkaIndex, std::max<size_t>(cfg.Addresses.size(), 128));
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(FastEchoImportTest, ADamagedFileListsTheCachedAreasAndIsReported) {
  testing::TempDir fe;
  std::vector<uint8_t> bytes = SampleConfig();
  bytes.resize(bytes.size() - 10);
  testing::PutFile(fe / "fastecho.cfg", std::string(bytes.begin(), bytes.end()));
  SetupData s;
  testutil::FirstRunSetup(s);
  s.Record.TosserCfgTime = 7;
  s.Lists.AreaDefs->Insert(new AreaDef("CACHED", "/m/c", "", kBaseJam, 'A', 0, 0, kKindEcho, 0, 0));
  s.FastEchoPath = fe.path() + "/";
  std::vector<std::string> lines;
  TosserImportHooks hooks;
  hooks.Report = [&](const std::string& l) { lines.push_back(l); };
  EXPECT_FALSE(ImportTosserAreas(s, false, hooks));
  ASSERT_EQ(s.Areas.Count(), 1);
  EXPECT_EQ(s.Areas.At(0).Tag, "CACHED");
  EXPECT_EQ(s.Record.TosserCfgTime, 7u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("fastecho.cfg: damaged"), std::string::npos);
}

}  // namespace
}  // namespace velmora
