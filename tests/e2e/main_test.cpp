// The built program run as a user would run it, without a terminal: the usage switch
// prints its text with LF line ends and exit code 0 without a byte for the terminal, and
// a home without the resource files gives the fatal line and 0. The full-screen run is
// tested in a real terminal (application_e2e_test.cpp).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

struct RunResult {
  std::string out;
  std::string err;
  int exit_code = -1;
};

std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

// Runs build/velmora with the arguments (and $VELMORA when `home` is not empty); stdin
// is /dev/null, stdout and stderr are pipes.
RunResult RunProgram(const std::vector<std::string>& args, const std::string& home = "") {
  const std::string program = std::string(VELMORA_BUILD_DIR) + "/velmora";
  int out[2], err[2];
  RunResult r;
  if (::pipe(out) != 0 || ::pipe(err) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (!home.empty()) ::setenv("VELMORA", home.c_str(), 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  r.out = ReadAll(out[0]);   // the outputs are small: one pipe after the other is safe
  r.err = ReadAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

constexpr char kUsage[] =
    " Velmora 1.52/D32\n"
    " Usage: Velmora [-uN] [-e] [-i [file]]\n"
    "        N - number of user in common MsgBase\n"
    "        e - For export Config to file\n"
    "        i - For import Config from file\n";

TEST(MainProgramTest, UsageSwitchPrintsTheTextAndEndsWithZero) {
  const std::vector<std::vector<std::string>> runs = {
      {"-?"}, {"/?"}, {"-U5", "-cx.cfg", "-?"}, {"-NOMOUSE", "-?", "-E"}};
  for (const auto& args : runs) {
    const RunResult r = RunProgram(args);
    EXPECT_EQ(r.exit_code, 0) << args[0];
    EXPECT_EQ(r.out, kUsage) << args[0];   // LF only, and no escape sequence at all
    EXPECT_EQ(r.err, "") << args[0];
  }
}

TEST(MainProgramTest, WithoutTheResourceFilesTheFatalLineComesBeforeTheTerminalIsTaken) {
  testing::TempDir home;
  const RunResult r = RunProgram({"-U3"}, home.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "FATAL: Could not open resource file\n");
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(MainProgramTest, TheUsageRunLeavesBlockTmpAlone) {
  testing::TempDir home;
  testing::PutFile(home / "Block.tmp", "clipboard");
  EXPECT_EQ(RunProgram({"-?"}, home.path()).exit_code, 0);
  EXPECT_EQ(testing::GetFile(home / "Block.tmp"), "clipboard");   // the usage run stops first
}

}  // namespace
}  // namespace velmora
