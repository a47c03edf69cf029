// The terminal driver: the session (raw mode, modes on and off, restore on exit and on
// fatal signals, SIGWINCH through a self-pipe), reading and decoding input with the
// escape timeout, and the mouse synthesis.
#include "tv/drivers/terminal_driver.h"

#include <fcntl.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tv/drivers/key_decoder.h"
#include "tv/drivers/terminal_internal.h"
#include "tv/keys.h"

namespace velmora {

namespace {

using terminal::Clock;

// State the signal handlers may touch: the saved terminal mode and the wake-up pipe.
struct termios savedTermios;
volatile sig_atomic_t sessionActive = 0;
int winchPipe[2] = {-1, -1};
std::atomic<bool> winchPending{false};

constexpr int kFatalSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction oldActions[sizeof(kFatalSignals) / sizeof(int)];

// Async-signal-safe: only write(2) and tcsetattr(3).
void RestoreTerminalNow() {
  if (!sessionActive) return;
  sessionActive = 0;
  static const char kReset[] = "\x1b[?1002l\x1b[?1006l\x1b[?2004l\x1b]104\x07\x1b[0m\x1b[?25h\x1b[?1049l\r\n";
  ssize_t ignored = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
}

void OnFatalSignal(int sig) {
  RestoreTerminalNow();
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnWinch(int) {
  winchPending = true;
  char b = 'w';
  ssize_t ignored = ::write(winchPipe[1], &b, 1);
  (void)ignored;
}

void InstallSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < sizeof(kFatalSignals) / sizeof(int); ++i)
    sigaction(kFatalSignals[i], &sa, &oldActions[i]);
  struct sigaction winch {};
  winch.sa_handler = OnWinch;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, nullptr);
}

void RemoveSignals() {
  for (size_t i = 0; i < sizeof(kFatalSignals) / sizeof(int); ++i)
    sigaction(kFatalSignals[i], &oldActions[i], nullptr);
  signal(SIGWINCH, SIG_DFL);
}

void RestoreAtExit() { RestoreTerminalNow(); }

TPoint QuerySize() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  return {80, 25};
}

class TTerminalDriver : public TDriver {
 public:
  explicit TTerminalDriver(const TerminalOptions& options) : options_(options) { Start(); }
  ~TTerminalDriver() override { Stop(); }

  TPoint ScreenSize() const override { return size_; }
  void Flush(const TScreenBuffer& screen) override {
    if (started_ && !suspended_) output_.Flush(screen);
  }
  bool GetEvent(TEvent& event, int timeoutMs) override;
  bool TakeResize() override;
  void Suspend() override;
  void Resume() override;
  void Beep() override { terminal::WriteRaw("\x07"); }
  // The Linux console takes the bell's pitch and length before the BEL (console_codes:
  // ESC [ 10 ; n ] and ESC [ 11 ; n ]); other terminals only ring.
  void Tone(int hz, int ms) override {
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::string_view(term).starts_with("linux") && hz > 0 && ms > 0) {
      const std::string codes = "\x1b[10;" + std::to_string(hz) + "]\x1b[11;" + std::to_string(ms) + "]";
      terminal::WriteRaw(codes.c_str());
    }
    Beep();
  }
  // The Linux console tells the held modifier keys (TIOCLINUX, subcode 6: the shift
  // state bits Shift 0, Ctrl 2, Alt 3); other terminals cannot.
  bool LiveModifiers(uint16_t& modifiers) override {
    char state = TIOCL_GETSHIFTSTATE;
    if (!started_ || ::ioctl(STDIN_FILENO, TIOCLINUX, &state) != 0) return false;
    modifiers = 0;
    if (state & 0x01) modifiers |= kbLeftShift;
    if (state & 0x04) modifiers |= kbCtrlShift;
    if (state & 0x08) modifiers |= kbAltShift;
    return true;
  }
  // The xterm window-size request (CSI 8 ; rows ; columns t); the new size comes back
  // as a SIGWINCH when the terminal follows it.
  void RequestRows(int rows) override {
    if (!started_ || suspended_ || rows <= 0) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[8;%d;%dt", rows, ScreenSize().x);
    std::fflush(stdout);
    terminal::WriteRaw(buf);
  }
  void SetPaletteColor(int index, uint8_t r, uint8_t g, uint8_t b) override {
    output_.SetPaletteColor(index, r, g, b);
  }

 private:
  void Start();
  void Stop();
  // Reads what is there, waiting at most `timeoutMs`; false on timeout.
  bool ReadInput(int timeoutMs);
  bool DecodeOne(TEvent& event, bool timedOut);

  TerminalOptions options_;
  terminal::Output output_;
  terminal::MouseSynth mouse_;
  std::string input_;
  TPoint size_{80, 25};
  bool started_ = false;
  bool suspended_ = false;
};


void TTerminalDriver::Start() {
  if (tcgetattr(STDIN_FILENO, &savedTermios) != 0) return;
  if (winchPipe[0] < 0 && pipe2(winchPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  sessionActive = 1;
  static bool atExitSet = false;
  if (!atExitSet) {
    std::atexit(RestoreAtExit);
    atExitSet = true;
  }
  InstallSignals();
  if (!output_.Start()) {
    RestoreTerminalNow();
    return;
  }
  if (!options_.mouse) terminal::WriteRaw("\x1b[?1002l\x1b[?1006l");
  size_ = output_.Size();
  started_ = true;
}

void TTerminalDriver::Stop() {
  if (!started_) return;
  started_ = false;
  if (!suspended_) output_.Stop();
  RemoveSignals();
  RestoreTerminalNow();
}

bool TTerminalDriver::ReadInput(int timeoutMs) {
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {winchPipe[0], POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  if (n <= 0) return false;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (::read(winchPipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (!(fds[0].revents & (POLLIN | POLLHUP))) return false;
  char buf[4096];
  ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
  if (got <= 0) return false;
  input_.append(buf, static_cast<size_t>(got));
  return true;
}

bool TTerminalDriver::DecodeOne(TEvent& event, bool timedOut) {
  while (!input_.empty()) {
    size_t used = 0;
    DecodeResult r = DecodeInput(input_, timedOut, event, used);
    if (r == DecodeResult::kNeedMore) return false;
    if (r == DecodeResult::kNotMine) used = 1;
    input_.erase(0, used);
    if (r == DecodeResult::kComplete && event.what != evNothing) return true;
  }
  return false;
}

bool TTerminalDriver::GetEvent(TEvent& event, int timeoutMs) {
  if (!started_ || suspended_) {
    // No terminal to read: the wait is kept all the same, so the loop above idles.
    if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
    return false;
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    if (DecodeOne(event, false)) break;
    if (!input_.empty()) {
      // An incomplete sequence: wait the escape time for the rest, then take it as is.
      if (ReadInput(options_.escapeDelayMs)) continue;
      if (DecodeOne(event, true)) break;
      // Still incomplete (a paste under way, a character cut short): it stays for the
      // next read, but the caller gets its turn for a resize and once its wait is over.
      if (winchPending || Clock::now() >= deadline) return false;
      continue;
    }
    auto now = Clock::now();
    if (mouse_.Held() && now >= mouse_.NextAuto()) {
      event = mouse_.TakeAuto(now);
      return true;
    }
    if (winchPending) return false;
    auto until = mouse_.Held() ? std::min(deadline, mouse_.NextAuto()) : deadline;
    int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count());
    if (wait < 0) wait = 0;
    if (!ReadInput(wait) && input_.empty()) {
      if (mouse_.Held() && Clock::now() >= mouse_.NextAuto()) continue;
      if (Clock::now() >= deadline) return false;
    }
  }
  if (event.what & evMouse) mouse_.Note(event, Clock::now());
  return true;
}

bool TTerminalDriver::TakeResize() {
  if (!winchPending.exchange(false)) return false;
  TPoint s = QuerySize();
  output_.Resize(s);
  size_ = s;
  return true;
}

void TTerminalDriver::Suspend() {
  if (!started_ || suspended_) return;
  output_.Stop();
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
  suspended_ = true;
}

void TTerminalDriver::Resume() {
  if (!started_ || !suspended_) return;
  suspended_ = false;
  output_.Start();
  if (!options_.mouse) terminal::WriteRaw("\x1b[?1002l\x1b[?1006l");
  output_.Invalidate();
  TPoint s = QuerySize();
  if (s != size_) {
    output_.Resize(s);
    size_ = s;
    winchPending = true;
  }
  input_.clear();
}

}  // namespace

std::unique_ptr<TDriver> MakeTerminalDriver(const TerminalOptions& options) {
  return std::make_unique<TTerminalDriver>(options);
}

}  // namespace velmora
