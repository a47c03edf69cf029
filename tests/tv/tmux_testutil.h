// A private tmux server with one pane running sh, for tests that drive a program in a
// real terminal: send keys, read the pane back, wait (bounded) for a text to show.
// Header-only, so that test programs in other folders can use it as well.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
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
  // The shell's prompt is "P> ", so a test can wait for the shell to be ready.
  explicit TmuxPane(int width = 80, int height = 25) {
    char tmpl[] = "/tmp/velmora-tmux-test-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    dir_ = tmpl;
    socket_ = dir_ + "/sock";
    Tmux("-f /dev/null new-session -d -s t -x " + std::to_string(width) + " -y " +
         std::to_string(height) + " " +
         Quote("env PS1='P> ' LANG=C.UTF-8 TERM=xterm-256color sh"));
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
  // Bytes typed into the pane as they stand (escape sequences included).
  void Raw(const std::string& bytes) const {
    std::string hex;
    char two[4];
    for (unsigned char c : bytes) {
      std::snprintf(two, sizeof two, " %02x", c);
      hex += two;
    }
    Tmux("send-keys -t t -H" + hex);
  }
  // What a tmux command prints, for example capture-pane or a display format.
  std::string Output(const std::string& args) const {
    std::string out = dir_ + "/output";
    if (std::system(("tmux -u -S " + Quote(socket_) + " " + args + " > " + Quote(out)).c_str()) != 0)
      return std::string();
    return ReadFile(out);
  }
  std::string Capture() const { return Output("capture-pane -p -t t"); }
  // The pane's mouse modes as the program left them: "button sgr", 1 when on.
  std::string MouseModes() const {
    return Output("display-message -p -t t " + Quote("#{mouse_button_flag} #{mouse_sgr_flag}"));
  }
  // How long a wait for the screen lasts at most: generous, since tests run many at a
  // time on a loaded machine (a wait that succeeds returns as soon as the text shows).
  static constexpr std::chrono::seconds kWaitLimit{45};
  // Waits until the pane shows `text`, or no longer shows it (the wait is bounded; the
  // check is the text).
  bool WaitFor(const std::string& text, bool shown = true,
               std::chrono::milliseconds limit = kWaitLimit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if ((Capture().find(text) != std::string::npos) == shown) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  bool WaitGone(const std::string& text) const { return WaitFor(text, false); }

 private:
  std::string dir_;
  std::string socket_;
};

}  // namespace velmora::testing
