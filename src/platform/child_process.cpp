// Spawning a child with optional pipes, and waiting with the keyboard signals ignored.
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// RunChild builds any pipes it needs, describes the child's standard streams as spawn file
// actions, starts it, feeds its input, drains its output and then waits for it. That order
// matters: input is written and closed first, output is read to its end next, and the exit status
// is collected last. The Pipe and signal objects undo their work on leaving scope, so early
// returns need no cleanup of their own. ProgramInPath stands apart and only searches PATH.
extern char** environ;

namespace velmora {

namespace {

// A pipe whose two ends close themselves.
struct Pipe {
  // -1 marks an end that is not open, so closing twice, or closing a pipe never opened, does
  // nothing.
  int fd[2] = {-1, -1};
  bool Open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
  void Close(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
};

// The interrupt and quit signals ignored while it lives (as system() does), so that
// Ctrl+C in the child does not end the program that waits for it.
class IgnoreKeyboardSignals {
 public:
  IgnoreKeyboardSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &int_);
    ::sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~IgnoreKeyboardSignals() {
    ::sigaction(SIGINT, &int_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }
  // A copy would put the saved signal actions back a second time, perhaps while another guard is
  // still alive.
  IgnoreKeyboardSignals(const IgnoreKeyboardSignals&) = delete;
  IgnoreKeyboardSignals& operator=(const IgnoreKeyboardSignals&) = delete;

 private:
  struct sigaction int_ {};
  struct sigaction quit_ {};
};

int WaitFor(pid_t pid) {
  int status = 0;
  // A signal handled here can interrupt the wait; the child is still running then, so the wait is
  // repeated.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Exit code 3 gives 3; a child killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the child stopped reading
    done += static_cast<size_t>(n);
  }
}

void ReadAll(int fd, ChildIo& io) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // Data past the limit is read and dropped, so the child never blocks on a full pipe. With a
    // limit of 65535 and 65000 bytes held, room is 535. The inner min keeps the subtraction from
    // wrapping when the caller's output is already longer than the limit.
    size_t room = io.output_limit - std::min(io.output_limit, io.output.size());
    io.output.append(buf, std::min(room, static_cast<size_t>(n)));
  }
}

}  // namespace

int RunChild(const std::vector<std::string>& argv, ChildIo& io) {
  if (argv.empty()) return -1;
  Pipe in, out;
  if ((io.input && !in.Open()) || (io.capture_output && !out.Open())) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 survives exec, while the original pipe ends close there. A child holding
  // the write end of its own input would never see end of file.
  if (io.input) posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  else if (io.quiet) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (io.capture_output) posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  else if (io.quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (io.quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The child starts with the keyboard signals at their defaults.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  // Ignored signals stay ignored across exec, so they are reset by name for the child.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  // These pointers borrow the strings of argv, which must stay unchanged until the spawn returns.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Set before the spawn, so a Ctrl+C just after the child starts is already ignored here; it
  // lasts until the return after WaitFor.
  IgnoreKeyboardSignals keys;
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent drops the child's ends. If it kept the write end of the output pipe, ReadAll would
  // never reach end of file.
  in.Close(0);
  out.Close(1);
  if (rc != 0) return -1;
  if (io.input) {
    // A child that ends without reading must not end us with SIGPIPE.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    WriteAll(in.fd[1], *io.input);
    // Closing is what tells the child that its input is complete; one that reads to the end would
    // otherwise never finish.
    in.Close(1);
    ::sigaction(SIGPIPE, &old, nullptr);
  }
  if (io.capture_output) ReadAll(out.fd[0], io);
  return WaitFor(pid);
}

bool ProgramInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || program.empty() || program.find('/') != std::string::npos) return false;
  std::string dirs = path;
  size_t start = 0;
  // The test includes the size itself, so an empty entry after a trailing ':' is still tried; an
  // empty entry means the current directory.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string file = (dir.empty() ? "." : dir) + "/" + program;
    if (::access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace velmora
