// The setup steps of start-up as the switches drive them: -DELETEAREAS and -I/-i in
// argument order with their exit codes, the reload after -I, -FE, and the whole chain of
// a run from the shell up to -E.
#include <gtest/gtest.h>

#include "platform/temp_dir_testutil.h"
#include "setup/setup_samples_testutil.h"
#include "setup/startup_config.h"
#include "setup/text_config.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

class StartupConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paths_ = SetupPaths{dir_ / "velmora.cfg", dir_.path() + "/"};
    SetupData s;
    testutil::SmallSetup(s);
    ASSERT_EQ(SaveSetup(s, paths_), 0);
    (void)LoadSetup(setup_, paths_);
  }
  StartupOptions Options(const std::vector<std::string>& args) {
    StartupEnvironment env{dir_.path(), dir_.path() + "/", std::nullopt};
    return ComputeStartup(args, env).options;
  }
  StartupStep Run(const std::vector<std::string>& args) {
    return RunConfigSwitches(setup_, Options(args), paths_, [&](const std::string& l) { lines_.push_back(l); });
  }

  TempDir dir_;
  SetupPaths paths_;
  SetupData setup_;
  std::vector<std::string> lines_;
};

TEST_F(StartupConfigTest, DeleteAreasThenALowerCaseImportSavesOnlyTheImportedAreas) {
  PutFile(dir_ / "areas.txt", "AreaDef ONLY.ONE \"x\" A ECHO JAM /m/only\n");
  const StartupStep step = Run({"-DELETEAREAS", "-i", dir_ / "areas.txt"});
  EXPECT_TRUE(step.end_run);
  EXPECT_EQ(step.exit_code, 0);
  SetupData saved;
  ASSERT_EQ(LoadSetup(saved, paths_), SetupLoadResult::kLoaded);
  ASSERT_EQ(saved.Lists.AreaDefs->Count(), 1);
  EXPECT_EQ(ItemAt<AreaDef>(*saved.Lists.AreaDefs, 0).Tag, "ONLY.ONE");
}

TEST_F(StartupConfigTest, ALowerCaseImportWithoutAFileEndsWithOneAndNamesIt) {
  const std::string before = GetFile(paths_.CfgName);
  const StartupStep step = Run({"-DELETEAREAS", "-i", "missing"});
  EXPECT_TRUE(step.end_run);
  EXPECT_EQ(step.exit_code, kConfigInputUnusable);
  EXPECT_EQ(lines_, std::vector<std::string>{"cannot import missing: no such file"});
  EXPECT_EQ(GetFile(paths_.CfgName), before);
}

TEST_F(StartupConfigTest, AnUpperCaseImportGoesOnWithTheSetupReadAgain) {
  PutFile(dir_ / "export", "WhoTo Reader\n");
  const StartupStep step = Run({"-I"});
  EXPECT_FALSE(step.end_run);
  EXPECT_EQ(setup_.Record.WhoTo, "Reader");
  EXPECT_EQ(setup_.Lists.AreaDefs->Count(), 4);  // read again from the saved file

  // A failure is reported and the run goes on with the setup as it was.
  PutFile(dir_ / "bad.txt", "nothing we know\n");
  EXPECT_FALSE(Run({"-I" + dir_ / "bad.txt"}).end_run);
  EXPECT_EQ(setup_.Record.WhoTo, "Reader");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("not a text configuration"), std::string::npos);
}

TEST_F(StartupConfigTest, AMissingNamedFileSaysWhichFileIsReadInstead) {
  PutFile(dir_ / "Export", "WhoTo Reader\n");
  EXPECT_TRUE(Run({"-i", "gone.txt"}).end_run);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "gone.txt: no such file; importing " + dir_ / "Export");
}

TEST_F(StartupConfigTest, FastEchoPathFromTheSwitchGetsItsSeparator) {
  ApplyTosserSwitches(setup_, Options({"-FE/srv/fido/fe", "-FEC:\\FIDO"}));
  EXPECT_EQ(setup_.FastEchoPath, "C:/FIDO/");
  setup_.FastEchoPath.clear();
  ApplyTosserSwitches(setup_, Options({}));
  EXPECT_EQ(setup_.FastEchoPath, "");  // never the root
}

TEST_F(StartupConfigTest, TheWholeChainEndsWithTheExportAfterTheTosserImport) {
  std::filesystem::create_directory(dir_ / "fe");
  PutFile(dir_ / "fe/squish.cfg", "Address 2:5020/77\nEchoArea T.AREA /m/t -$\n");
  TosserImportHooks hooks;
  hooks.FidoConfigFallbacks.clear();
  bool firstRun = true;
  SetupData s;
  const StartupStep step =
      RunConfigStartup(s, Options({"-NOFE", "-FE" + dir_ / "fe", "-E"}), paths_, dir_.path(), hooks, firstRun);
  EXPECT_TRUE(step.end_run);
  EXPECT_EQ(step.exit_code, 0);
  EXPECT_TRUE(firstRun);  // nothing was ever imported into this setup
  EXPECT_EQ(s.Areas.Count(), 3);  // -NOFE: the own areas only
  EXPECT_NE(GetFile(dir_ / "Export").find("FastEchoPath " + dir_ / "fe/\n"), std::string::npos);

  SetupData t;
  RunConfigStartup(t, Options({"-FE" + dir_ / "fe", "-E"}), paths_, dir_.path(), hooks, firstRun);
  EXPECT_EQ(t.Areas.Count(), 4);
  EXPECT_NE(GetFile(dir_ / "Export").find("Aka 2:5020/77,,\n"), std::string::npos);  // after the import
}

}  // namespace
}  // namespace velmora
