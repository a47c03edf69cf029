// The text form on disk: Export written privately and atomically, and an import that is
// all or nothing: a missing, unreadable or foreign file and a save that fails leave the
// setup file byte for byte and the setup in memory as they were.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_samples_testutil.h"
#include "setup/text_config.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

// Drives export and import against real files in a temporary directory. Each test starts from the
// small sample setup, already saved, and the fixture keeps the bytes of that file and the exported
// text of the setup; ExpectUnchanged compares both after an import that must not take effect. Read
// and write errors come from a fault injector that is active only inside a block around the
// import, so input is prepared before it and results are checked after it.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

class TextConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paths_ = SetupPaths{dir_ / "velmora.cfg", dir_.path() + "/"};
    testutil::SmallSetup(setup_);
    // Must succeed before the snapshot below, or there would be no saved file to compare with.
    ASSERT_EQ(SaveSetup(setup_, paths_), 0);
    saved_ = GetFile(paths_.CfgName);
    text_ = ExportTextSetupText(setup_);
  }

  // The file and the setup in memory are as they were.
  void ExpectUnchanged() {
    EXPECT_EQ(GetFile(paths_.CfgName), saved_);
    // The setup in memory is compared through its export, so this covers the values the export
    // writes.
    EXPECT_EQ(ExportTextSetupText(setup_), text_);
  }

  TempDir dir_;
  SetupPaths paths_;
  SetupData setup_;
  std::string saved_;
  std::string text_;
};

TEST_F(TextConfigFileTest, ExportIsPrivateEvenOverAnOpenOldFile) {
  PutFile(dir_ / "Export", "old");
  ::chmod((dir_ / "Export").c_str(), 0644);
  const ConfigOutcome r = ExportTextSetup(setup_, dir_.path());
  EXPECT_EQ(r.code, kConfigDone);
  EXPECT_EQ(GetFile(dir_ / "Export"), text_);
  EXPECT_EQ(ModeOf(dir_ / "Export"), 0600u);  // it holds the areafix passwords

  // A missing directory is not created; the message names the full path of the file that could not
  // be written.
  const ConfigOutcome missing = ExportTextSetup(setup_, dir_ / "no/such/dir");
  EXPECT_EQ(missing.code, kConfigWriteFailed);
  EXPECT_NE(missing.message.find(dir_ / "no/such/dir/Export"), std::string::npos);
}

TEST_F(TextConfigFileTest, UnusableInputChangesNothing) {
  // The length is given because a plain literal would end at the NUL. The line before it is valid,
  // so the NUL alone makes the file unusable.
  PutFile(dir_ / "nul", std::string("WhoTo x\n\0", 9));
  PutFile(dir_ / "words", "nothing we know\n");
  for (const std::string name : {"missing", "nul", "words"}) {
    const ConfigOutcome r = ImportTextSetup(setup_, paths_, dir_ / name, nullptr);
    EXPECT_EQ(r.code, kConfigInputUnusable) << name;
    EXPECT_NE(r.message.find(dir_ / name), std::string::npos) << r.message;
    // Checked for each name, as the same setup goes on into the next import.
    ExpectUnchanged();
  }
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kRead, 1, -1, EIO);
  // The content is good, so only the read error can cause the refusal.
  PutFile(dir_ / "Export", "WhoTo Reader\n");
  {
    ScopedFileIo use(faulty);
    EXPECT_EQ(ImportTextSetup(setup_, paths_, dir_ / "Export", nullptr).code, kConfigInputUnusable);
  }
  ExpectUnchanged();
}

TEST_F(TextConfigFileTest, AFailedSaveKeepsTheOldFileAndTheSetup) {
  PutFile(dir_ / "Export", "WhoTo Reader\nOrigin New origin\n");
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kWrite, 1, -1, ENOSPC);
  ConfigOutcome r;
  {
    ScopedFileIo use(faulty);
    r = ImportTextSetup(setup_, paths_, dir_ / "Export", nullptr);
  }
  EXPECT_EQ(r.code, kConfigWriteFailed);
  EXPECT_NE(r.message.find(paths_.CfgName), std::string::npos);
  EXPECT_NE(r.message.find("disk full"), std::string::npos);
  // Both lines were valid, yet neither value may stay in memory once the save has failed.
  ExpectUnchanged();

  std::vector<std::string> reported;
  PutFile(dir_ / "Export", "WhoTo Reader\nOrigin New origin\nNo such key\n");
  r = ImportTextSetup(setup_, paths_, dir_ / "Export", [&](const std::string& l) { reported.push_back(l); });
  EXPECT_EQ(r.code, kConfigDone);
  // An unknown key is reported by its first word in capitals and does not stop the import.
  EXPECT_EQ(reported, std::vector<std::string>{dir_ / "Export" + ": line 3: unknown setting NO, ignored"});
  EXPECT_EQ(setup_.Record.WhoTo, "Reader");
  SetupData loaded;
  ASSERT_EQ(LoadSetup(loaded, paths_), SetupLoadResult::kLoaded);
  EXPECT_EQ(ExportTextSetupText(loaded), ExportTextSetupText(setup_));
  // Index 1, because the sample's own origin keeps its place and the new one is added after it.
  EXPECT_EQ(StringAt(*loaded.Lists.Origins, 1), "New origin");
}

}  // namespace
}  // namespace velmora
