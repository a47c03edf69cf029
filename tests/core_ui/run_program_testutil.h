// Runs a program through the shell with its output caught in files of a scratch
// directory, for tests that look at how a process ends.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/temp_dir_testutil.h"

namespace velmora::testing {

struct ProgramRun {
  int exit_code = -1;  // -1 when it did not end normally
  std::string out;
  std::string err;
};

// `command` is a shell command line; its standard output and error are collected.
inline ProgramRun RunProgram(const std::string& command) {
  TempDir scratch;
  std::string out = scratch / "out";
  std::string err = scratch / "err";
  int status = std::system((command + " >'" + out + "' 2>'" + err + "' </dev/null").c_str());
  ProgramRun run;
  if (status != -1 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = GetFile(out);
  run.err = GetFile(err);
  return run;
}

}  // namespace velmora::testing
