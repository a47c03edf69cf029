// The built program run from a shell with the switches that work on the setup without a
// terminal: -E writes Export (private) and ends with 0; -i imports and ends with 0, 1 for
// input that is missing or unusable, 2 when the setup file cannot be written, each failure
// one line on standard error naming the file; -DELETEAREAS, -NOFE and -FE<dir> on the way.
// Every run has its own scratch home (VELMORA), setup file (-C) and current directory.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_ui/run_program_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::ProgramRun;
using testing::PutFile;
using testing::TempDir;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class ConfigSwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"home", "fe", "work", "work2"}) std::filesystem::create_directory(root_ / d);
    home_ = root_ / "home";
    cfg_ = home_ + "/velmora.cfg";
    // A tosser configuration of our own, so no fidoconfig of the machine is ever read.
    PutFile(root_ / "fe/squish.cfg", "Address 2:5020/77\nEchoArea TOSSED.AREA /m/tossed -$\n");
    PutFile(root_ / "seed.txt",
            "UserName Ivan Durak\n"
            "Aka 2:5020/9999,/my files/up.lst,\"pa,ss\"\n"
            "FastEchoPath " + root_ / "fe" + "\n"
            "MemberGroup Work, 1\n UserName Ivan at work\n Member WORK.*\nEndGroup\n"
            "Users Ivan, 1\n"
            "Origin \" spaced origin \"\n"
            "AreaDef WORK.CHAT \"Chat, \"\"work\"\"\" W ECHO JAM \"/fido/my jam/chat\" 2:5020/9999\n"
            "AreaDef OWN.NET \"Netmail\" N NETMAIL FIDO /fido/netmail\n");
  }

  // Runs build/velmora in `cwd` with the scratch home and setup file.
  ProgramRun Velmora(const std::string& cwd, const std::string& args, const std::string& home = "") {
    const std::string h = home.empty() ? home_ : home;
    const std::string program = std::string(VELMORA_BUILD_DIR) + "/velmora";
    return testing::RunProgram("cd " + Quote(cwd) + " && VELMORA=" + Quote(h) + " " + Quote(program) + " " +
                               Quote("-C" + h + "/velmora.cfg") + " " + args);
  }

  // Seeds the home's setup file from seed.txt.
  void Seed() {
    const ProgramRun r = Velmora(root_.path(), "-i seed.txt");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(r.err, "");
  }

  TempDir root_;
  std::string home_;
  std::string cfg_;
};

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST_F(ConfigSwitchesTest, ExportWritesAPrivateFileAfterTheTosserImportAndEndsWithZero) {
  Seed();
  const std::string before = GetFile(cfg_);
  const ProgramRun r = Velmora(root_ / "work", "-E");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string text = GetFile(root_ / "work/Export");
  EXPECT_EQ(ModeOf(root_ / "work/Export"), 0600u);
  EXPECT_NE(text.find("\nAka 2:5020/77,,\n"), std::string::npos);   // the tosser's address
  EXPECT_EQ(text.find('\r'), std::string::npos);                     // LF line ends
  EXPECT_NE(text.find("AreaDef WORK.CHAT \"Chat, \"\"work\"\"\" W ECHO JAM \"/fido/my jam/chat\" "),
            std::string::npos);
  EXPECT_EQ(text.find("TOSSED.AREA"), std::string::npos);  // tosser areas are not exported
  EXPECT_EQ(GetFile(cfg_), before);                        // -E saves nothing
}

TEST_F(ConfigSwitchesTest, AnImportIntoAFreshSetupLoadsEqual) {
  Seed();
  ASSERT_EQ(Velmora(root_ / "work", "-NOFE -E").exit_code, 0);
  const std::string exported = GetFile(root_ / "work/Export");
  EXPECT_NE(exported.find("Aka 2:5020/9999,/my files/up.lst,\"pa,ss\""), std::string::npos);

  std::filesystem::create_directory(root_ / "fresh");
  const ProgramRun r = Velmora(root_ / "work", "-i Export", root_ / "fresh");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ModeOf(root_ / "fresh/velmora.cfg"), 0600u);
  ASSERT_EQ(Velmora(root_ / "work2", "-NOFE -E", root_ / "fresh").exit_code, 0);
  EXPECT_EQ(GetFile(root_ / "work2/Export"), exported);
}

TEST_F(ConfigSwitchesTest, ImportOfAMissingFileEndsWithOneAndChangesNothing) {
  Seed();
  const std::string before = GetFile(cfg_);
  const ProgramRun r = Velmora(root_ / "work", "-i missing");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "velmora: cannot import missing: no such file\n");
  EXPECT_EQ(GetFile(cfg_), before);

  PutFile(root_ / "work/binary", std::string("WhoTo x\n\0\n", 10));
  const ProgramRun bad = Velmora(root_ / "work", "-ibinary");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("binary: not a text configuration"), std::string::npos) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);
  EXPECT_EQ(GetFile(cfg_), before);
}

TEST_F(ConfigSwitchesTest, AnImportWhoseSaveFailsEndsWithTwoAndKeepsTheOldFile) {
  Seed();
  const std::string before = GetFile(cfg_);
  PutFile(root_ / "work/new.txt", "WhoTo Somebody else\n");
  const std::string program = std::string(VELMORA_BUILD_DIR) + "/velmora";
  const std::string run = "VELMORA=" + Quote(home_) + " " + Quote(program) + " " + Quote("-C" + cfg_) + " -i new.txt";
  ProgramRun r;
  if (::geteuid() == 0) {
    // root writes into any directory: make the home read-only in a mount namespace.
    r = testing::RunProgram("cd " + Quote(root_ / "work") + " && unshare -m sh -c \"mount --bind " + home_ + " " +
                            home_ + " && mount -o remount,bind,ro " + home_ + " && " + run + "\"");
  } else {
    ::chmod(home_.c_str(), 0555);
    r = testing::RunProgram("cd " + Quote(root_ / "work") + " && " + run);
    ::chmod(home_.c_str(), 0755);
  }
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_NE(r.err.find("velmora: cannot write " + cfg_ + ": "), std::string::npos) << r.err;
  // One line for each file: the setup file and the address book saved with it.
  EXPECT_NE(r.err.find("velmora: cannot write " + home_), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("address.lst: "), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_EQ(GetFile(cfg_), before);
}

TEST_F(ConfigSwitchesTest, DeleteAreasThenImportKeepsOnlyTheImportedAreas) {
  Seed();
  PutFile(root_ / "work/only.txt", "AreaDef ONLY.ONE \"Only\" A ECHO SQUISH /m/only\n");
  const ProgramRun r = Velmora(root_ / "work", "-DELETEAREAS -i only.txt");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  ASSERT_EQ(Velmora(root_ / "work", "-NOFE -E").exit_code, 0);
  const std::string text = GetFile(root_ / "work/Export");
  EXPECT_NE(text.find("AreaDef ONLY.ONE \"Only\" A ECHO SQUISH /m/only "), std::string::npos);
  EXPECT_EQ(text.find("WORK.CHAT"), std::string::npos);
  EXPECT_EQ(text.find("OWN.NET"), std::string::npos);
}

TEST_F(ConfigSwitchesTest, NoFeExportKeepsTheOwnAddressesAndFeSetsTheDirectory) {
  Seed();
  ASSERT_EQ(Velmora(root_ / "work", "-NOFE -E").exit_code, 0);
  const std::string nofe = GetFile(root_ / "work/Export");
  EXPECT_EQ(nofe.find("2:5020/77"), std::string::npos);  // no tosser import in this run

  std::filesystem::create_directory(root_ / "other");
  PutFile(root_ / "other/squish.cfg", "Address 2:5020/88\n");
  const ProgramRun r = Velmora(root_ / "work2", "-FE" + Quote(root_ / "other"));
  ASSERT_EQ(r.exit_code, 0);  // no -E: the program says it is not complete and ends
  ASSERT_EQ(Velmora(root_ / "work2", Quote("-FE" + root_ / "other") + " -E").exit_code, 0);
  const std::string fe = GetFile(root_ / "work2/Export");
  EXPECT_NE(fe.find("FastEchoPath " + root_ / "other" + "/\n"), std::string::npos);
  EXPECT_NE(fe.find("\nAka 2:5020/88,,\n"), std::string::npos);
}

}  // namespace
}  // namespace velmora
