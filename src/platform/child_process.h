// Starting an outside program and waiting for it: the one place that spawns, for the
// command interpreter of RunCommand and for the system clipboard's helpers. While the
// child runs, the interrupt and quit keys are the child's alone.
//
//   ChildIo io;
//   io.input = "text";            // written to its standard input, then closed
//   io.capture_output = true;     // its standard output is read into io.output
//   int code = RunChild({"xclip", "-selection", "clipboard", "-o"}, io);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct ChildIo {
  // Standard input: this text through a pipe, or (unset) the terminal / dev/null.
  std::optional<std::string> input;
  // Standard output read into `output` (at most output_limit bytes are kept).
  bool capture_output = false;
  std::size_t output_limit = 65535;
  std::string output;
  // True: standard input, output and error that are not piped go to /dev/null
  // (programs that run behind the program's own screen).
  bool quiet = false;
};

// Runs argv[0] (searched in PATH when it holds no '/') and waits for it. The exit code,
// 128 + the signal when it was killed, or -1 when it could not be started.
int RunChild(const std::vector<std::string>& argv, ChildIo& io);

// True when `program` is an executable file in one of the PATH directories.
bool ProgramInPath(const std::string& program);

}  // namespace velmora
