// Outside programs: the start directory and the screen come back, values pass the
// quoting helper unchanged, the interpreter is $COMSPEC or /bin/sh; posted disposal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ui/runcommand.h"
#include "core/ui/ui_commands.h"
#include "core/ui/ui_paths.h"
#include "platform/paths.h"
#include "platform/temp_dir_testutil.h"
#include "tv/program.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

// The current directory and the start directory put back after each test.
class RunCommandTest : public ::testing::Test {
 protected:
  // Running a command and ChangeDirectory move the whole test process, so the place to go back to
  // is noted before the body can change it.
  void SetUp() override { here_ = CurrentDirectory(); }
  // This runs before the fixture's members are destroyed, so the process has already left dir_
  // when that member goes.
  void TearDown() override {
    (void)ChangeDirectory(here_);
    SetUiPaths("", "");
    // A test's hook may capture its own locals by reference; they are gone by now, so the hook
    // must not outlive the test.
    SetAfterRunHook({});
  }
  std::string here_;
  TempDir dir_;
};

// An environment variable set for one scope, restored after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv may not survive the setenv below. An
    // empty old_ means the variable was not set, which differs from set to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the scope; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(RunCommandTest, TheStartDirectoryIsCurrentAgainAfterTheRun) {
  TempDir elsewhere;
  SetUiPaths(dir_.path(), dir_.path());
  ASSERT_TRUE(ChangeDirectory(elsewhere.path()));
  // The cd happens in the child, so it cannot move this process. The output path is absolute and
  // still lands in dir_ after it.
  RunCommand("cd / && pwd > " + QuoteForShell(dir_ / "child_dir"), false);
  EXPECT_EQ(GetFile(dir_ / "child_dir"), "/\n");
  // The process stood in elsewhere before the run, so this shows a move to the start directory,
  // not a return to the previous one.
  EXPECT_EQ(CurrentDirectory(), dir_.path());
  // A relative name now resolves in the start directory.
  RunCommand("echo x > relative.txt", false);
  EXPECT_EQ(GetFile(dir_ / "relative.txt"), "x\n");
}

TEST_F(RunCommandTest, QuotedValuesReachTheProgramUnchanged) {
  const std::vector<std::string> values = {
      "plain", "two words", "a;echo injected", "$(echo subst)", "`echo back`",
      "it's", "\"double\"", "'single'", "", "new\nline", "back\\slash", "*", "$HOME",
      "-n", "a > b | c & d"};
  for (const std::string& v : values) {
    std::string out = dir_ / "args";
    RunCommand(std::string(PRINT_ARGS) + " " + QuoteForShell(v) + " > " + QuoteForShell(out),
               false);
    // The empty value must still arrive as a word and print "[]"; unquoted it would vanish and
    // print no brackets.
    EXPECT_EQ(GetFile(out), "[" + v + "]\n") << v;
  }
}

TEST_F(RunCommandTest, AValueWithANulByteReachesTheProgramUpToTheNul) {
  // Text from a message may hold a NUL; the quoted word must stay closed.
  struct Case {
    std::string value;
    std::string received;
  };
  // The lengths are explicit because a string built from a bare literal would stop at the first
  // NUL.
  const Case cases[] = {{std::string("a\0b", 3), "a"},
                        {std::string("x\0'; echo injected", 19), "x"},
                        {std::string("\0", 1), ""}};
  for (const Case& c : cases) {
    std::string out = dir_ / "args";
    // The extra word shows that the quote was closed: an open one would swallow "after" and the
    // redirection.
    RunCommand(std::string(PRINT_ARGS) + " " + QuoteForShell(c.value) + " after > " +
                   QuoteForShell(out),
               false);
    EXPECT_EQ(GetFile(out), "[" + c.received + "]\n[after]\n") << c.received;
  }
}

TEST_F(RunCommandTest, TheInterpreterIsComspecWhenSetElseTheShell) {
  std::string script = dir_ / "interp";
  // The script writes beside itself through $0, whatever the current directory is, one line per
  // argument, so a command split into words would show as more lines.
  PutFile(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"<$a>\"; done > \"$(dirname \"$0\")/seen\"\n");
  ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
  {
    ScopedEnv comspec("COMSPEC", script.c_str());
    EXPECT_EQ(CommandInterpreterArgs("x y"), (std::vector<std::string>{script, "-c", "x y"}));
    RunCommand("tool @FILE", false);
    EXPECT_EQ(GetFile(dir_ / "seen"), "<-c>\n<tool @FILE>\n");
  }
  // Null unsets the variable and "" sets it empty; both must fall back. The cast gives the list a
  // single element type.
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv comspec("COMSPEC", unset);
    EXPECT_EQ(CommandInterpreterArgs("x")[0], "/bin/sh");
  }
  // A wrong interpreter fails quietly; the directory still comes back.
  ScopedEnv comspec("COMSPEC", "/nonexistent/shell");
  SetUiPaths("", dir_.path());
  RunCommand("true", false);
  EXPECT_EQ(CurrentDirectory(), dir_.path());
}

// A stand-in terminal that records what is done to it.
class RecordingDriver : public TDriver {
 public:
  explicit RecordingDriver(std::vector<std::string>* log) : log_(log) {}
  TPoint ScreenSize() const override { return {80, 25}; }
  void Flush(const TScreenBuffer&) override { log_->push_back("flush"); }
  bool GetEvent(TEvent&, int) override { return false; }
  bool TakeResize() override { return false; }
  void Suspend() override { log_->push_back("suspend"); }
  void Resume() override { log_->push_back("resume"); }

 private:
  std::vector<std::string>* log_;
};

TEST_F(RunCommandTest, TheTerminalIsReleasedOnlyWhenAskedAndTheScreenRedrawnAfter) {
  // Declared before the program, so it outlives the driver and the hook that write to it.
  std::vector<std::string> log;
  TProgram program(std::make_unique<RecordingDriver>(&log));
  SetAfterRunHook([&log] { log.push_back("colours"); });
  std::string mark = dir_ / "ran";
  for (bool release : {true, false}) {
    // Drops what start-up or the previous pass logged, so front and back belong to this run alone.
    log.clear();
    RunCommand("echo ran >> " + QuoteForShell(mark), release);
    ASSERT_FALSE(log.empty());
    if (release) {
      EXPECT_EQ(log.front(), "suspend");
      EXPECT_NE(std::find(log.begin(), log.end(), "resume"), log.end());
    } else {
      EXPECT_EQ(std::find(log.begin(), log.end(), "suspend"), log.end());
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "flush"), log.end()) << release;
    EXPECT_EQ(log.back(), "colours") << release;
  }
  // Both passes append, so two lines prove that the command ran with and without the release.
  EXPECT_EQ(GetFile(mark), "ran\nran\n");
}

TEST_F(RunCommandTest, ABackgroundProgramHasNoTerminal) {
  std::string out = dir_ / "fds";
  // Descriptor 1 goes to the file, so only input and error output can be checked here.
  RunCommand("readlink /proc/self/fd/0 /proc/self/fd/2 > " + QuoteForShell(out), false);
  EXPECT_EQ(GetFile(out), "/dev/null\n/dev/null\n");
}

TEST(PostCommandTest, QueuesTheDisposalOfTheViewThroughTheApplication) {
  std::vector<std::string> log;
  TProgram program(std::make_unique<RecordingDriver>(&log));
  // The event is only fetched, not handled, so nothing disposes of this stack object.
  TView view(TRect(0, 0, 1, 1));
  PostCommand(&view);
  TEvent event;
  // The driver never delivers input, so the event can only be the posted one.
  program.GetEvent(event);
  EXPECT_EQ(event.what, evCommand);
  EXPECT_EQ(event.message.command, cmDisposeView);
  EXPECT_EQ(event.message.infoPtr, &view);
}

}  // namespace
}  // namespace velmora
