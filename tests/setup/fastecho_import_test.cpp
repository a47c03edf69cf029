// fastecho.cfg written byte by byte from the published layout (header fields, extension
// blocks 7 and 12 and one to skip, node records, area records with their bit fields),
// read as start-up reads it, then cut at every length and damaged at random: each gives
// an error or a result, never a crash or a read past the end.
#include <gtest/gtest.h>

#include <random>

#include "platform/temp_dir_testutil.h"
#include "setup/tosser_import.h"
#include "setup/fastecho_sample_testutil.h"
#include "setup/tosser_testutil.h"

namespace velmora {
namespace {

using testutil::AreaRecord;
using testutil::AreaRow;
using testutil::Image;
using testutil::SampleConfig;

// Parses the sample fastecho.cfg, applies it to a first-run setup and compares the resulting
// areas, addresses, group names and sysop. Two paths are covered: ParseFastEchoCfg with
// ApplyTosserConfig on bytes in memory, and ImportTosserAreas on a file in a scratch directory,
// which also looks at the file time and can fall back to cached definitions. In the first test
// 2:5020/9999 is already known with a password, which must survive the import. Truncated and
// damaged copies must give an error text whenever parsing fails.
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
  // The sample holds five area records. PASS.THRU, of base type 7, gives no row, and NETMAIL is
  // added from the header's netmail path, so there are five rows again.
  const std::vector<AreaRow> want = {
      {"HUDSON.ECHO", kKindEcho, kBaseHudson + 5, "2:5020/9999.99"},
      {"JAM.ECHO", kKindEcho, kBaseJam, "2:5020/9999"},
      {"LOCAL.SQ", kKindLocal, kBaseSquish, "2:5020/9999.99"},  // record 1 is empty: the main one
      {"BADMSGS", kKindBadMail, kBaseMsgDir, "2:5020/9999.99"},
      {"NETMAIL", kKindNetmail, kBaseMsgDir, "2:5020/9999.99"}};  // none among the areas: added
  EXPECT_EQ(testutil::Rows(s), want);
  // A Hudson area takes the header's Hudson path, without its trailing blanks, and not the path in
  // its own record, which says "ignored".
  EXPECT_EQ(s.Areas.At(0).Path, "C:/FE/HUDSON");
  EXPECT_EQ(s.Areas.At(0).Description, "Hudson area");
  EXPECT_EQ(s.Areas.At(1).Path, "C:/FE/JAM/ECHO");
  EXPECT_EQ(s.Areas.At(1).Description, "JAM.ECHO");  // empty: the tag
  EXPECT_EQ(s.Areas.At(1).Group, '2');                // group 27
  // Group numbers count from 0, so 2 is 'C'; the 27 above lies past the 26 letters and becomes a
  // digit.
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
  // A definition with own flag 0, as an import leaves it. It is not appended to Areas, so the loop
  // at the end also shows that the import doesn't bring it back.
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
  // Offsets of counts and sizes, on which the rest of the parsing depends: node and area counts
  // (6-9), address and group name counts (3250, 3816), node record size (4638-4639), length of the
  // extension blocks (4640-4643), then the type and the low length bytes of the first block.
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
      // An area record takes 190 bytes, so a damaged count must not yield more areas than the file
      // has room for.
      EXPECT_LE(cfg.Areas.size(), damaged.size() / 190);
      // The address record number has 7 bits, so 128 bounds the index when fewer addresses were
      // read.
      for (const TosserArea& a : cfg.Areas) EXPECT_LT(a.AkaIndex, std::max<size_t>(cfg.Addresses.size(), 128));
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(FastEchoImportTest, ADamagedFileListsTheCachedAreasAndIsReported) {
  testing::TempDir fe;
  std::vector<uint8_t> bytes = SampleConfig();
  // Leaves 180 of the 190 bytes of the last area record.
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
  // The old time stays, so the damaged file isn't recorded as imported.
  EXPECT_EQ(s.Record.TosserCfgTime, 7u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("fastecho.cfg: damaged"), std::string::npos);
}

}  // namespace
}  // namespace velmora
