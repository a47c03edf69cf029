// A private tmux server with one pane running sh, for tests that drive a program in a
// real terminal: send keys, read the pane back, wait (bounded) for a text to show.
// Header-only, so that test programs in other folders can use it as well.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace velmora::testing {

// The text in single quotes for sh.
inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class TmuxPane {
 public:
  explicit TmuxPane(int width = 80, int height = 25) {
    char tmpl[] = "/tmp/velmora-tmux-test-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    dir_ = tmpl;
    socket_ = dir_ + "/sock";
    Tmux("-f /dev/null new-session -d -s t -x " + std::to_string(width) + " -y " +
         std::to_string(height) + " " +
         Quote("env LANG=C.UTF-8 TERM=xterm-256color sh"));
  }
  ~TmuxPane() {
    Tmux("kill-server");
    std::filesystem::remove_all(dir_);
  }
  const std::string& Dir() const { return dir_; }
  int Tmux(const std::string& args) const {
    return std::system(("tmux -u -S " + Quote(socket_) + " " + args + " >/dev/null 2>&1").c_str());
  }
  void Keys(const std::string& keys) const { Tmux("send-keys -t t " + keys); }
  void Literal(const std::string& text) const { Tmux("send-keys -t t -l " + Quote(text)); }
  std::string Capture() const {
    std::string out = dir_ + "/capture";
    if (std::system(("tmux -u -S " + Quote(socket_) + " capture-pane -p -t t > " + Quote(out)).c_str()) != 0)
      return std::string();
    return ReadFile(out);
  }
  // Waits until the pane shows `text`; the wait is bounded, the check is the text.
  bool WaitFor(const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string dir_;
  std::string socket_;
};

}  // namespace velmora::testing
