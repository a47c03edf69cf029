// A second process that may read a base but not write it, as a reader beside a tosser
// that runs as another user meets one: the files lose their write bits (and the
// directories too), and when the test runs as root, the child drops to the user
// nobody, for whom no permission bit is overridden.
//
//   WithoutWriteAccess lock_out(dir.path());
//   if (!lock_out.possible()) GTEST_SKIP() << lock_out.why();
//   EXPECT_EQ(lock_out.Run([&] { ...checks...; return failures; }), "");
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace velmora::testing {

class WithoutWriteAccess {
 public:
  // Takes the write bits of every file and directory under `dir` (and of `dir`).
  explicit WithoutWriteAccess(std::string dir) : dir_(std::move(dir)) { SetModes(0444, 0555); }
  ~WithoutWriteAccess() { SetModes(0644, 0755); }
  WithoutWriteAccess(const WithoutWriteAccess&) = delete;
  WithoutWriteAccess& operator=(const WithoutWriteAccess&) = delete;

  // Whether the child can be kept from writing; why not, when it cannot.
  bool possible() const { return ::geteuid() == 0 || ::access(dir_.c_str(), W_OK) != 0; }
  std::string why() const { return "the files stay writable for this user: no read-only test"; }

  // Runs `body` in a child process without write access; its text of failed checks
  // ("" when all held), or what went wrong with the child.
  std::string Run(const std::function<std::string()>& body) const {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
      ::close(pipe_fds[0]);
      std::string report;
      if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
        report = "could not become nobody";
      } else {
        report = body();
      }
      const char* p = report.data();
      for (size_t left = report.size(); left > 0;) {
        const ssize_t n = ::write(pipe_fds[1], p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
      }
      ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "the child died: " + report;
    return report;
  }

 private:
  static constexpr uid_t kNobody = 65534;

  void SetModes(unsigned file_mode, unsigned dir_mode) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      ::chmod(e.path().c_str(), e.is_directory() ? dir_mode : file_mode);
    }
    ::chmod(dir_.c_str(), dir_mode);
  }

  std::string dir_;
};

}  // namespace velmora::testing
