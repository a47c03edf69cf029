// Parts of the terminal driver shared by its files: the ncurses output, the input
// reader with its mouse synthesis, and the restore-on-signal session.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "tv/event.h"
#include "tv/screen.h"

namespace velmora::terminal {

using Clock = std::chrono::steady_clock;

// The colour pair and ncurses attribute of a CGA attribute byte.
struct CellStyle {
  short pair;
  unsigned attrs;  // A_BOLD etc. (ncurses attr_t)
};

// CGA colour number to ANSI colour number: bits 0 and 2 swap.
inline int CgaToAnsi(int c) { return (c & 0x0A) | ((c & 1) << 2) | ((c >> 2) & 1); }

class Output {
 public:
  bool Start();
  void Stop();
  void Flush(const TScreenBuffer& screen);
  void Invalidate() { shown_ = TScreenBuffer(); }
  TPoint Size() const;
  void Resize(TPoint size);
  void SetPaletteColor(int index, uint8_t r, uint8_t g, uint8_t b);

 private:
  // Sends the colours set so far again: Stop gave the terminal its own ones back.
  void ResendPalette() const;
  CellStyle StyleOf(uint8_t attr) const;
  int PairOf(int fg, int bg) const;
  void InitColours();
  TScreenBuffer shown_;
  int colours_ = 0;  // 16, 8 or 0
  bool paletteChanged_ = false;
  std::string paletteSet_[16];  // the OSC 4 sequence of each colour set, or empty
  bool initialised_ = false;
};

// Double clicks and auto-repeat made from plain presses and releases.
class MouseSynth {
 public:
  static constexpr auto kDoubleClick = std::chrono::milliseconds(400);
  static constexpr auto kRepeatDelay = std::chrono::milliseconds(400);
  static constexpr auto kRepeatRate = std::chrono::milliseconds(100);
  // Adds the double-click mark and tracks the held button.
  void Note(TEvent& event, Clock::time_point now);
  // While a button is held: when the next auto event is due.
  bool Held() const { return held_; }
  Clock::time_point NextAuto() const { return nextAuto_; }
  TEvent TakeAuto(Clock::time_point now);

 private:
  bool held_ = false;
  TEvent last_;
  Clock::time_point lastDown_{};
  TPoint lastDownWhere_{-1, -1};
  uint8_t lastDownButton_ = 0;
  Clock::time_point nextAuto_{};
};

// Writes bytes straight to the terminal (for modes ncurses does not know).
void WriteRaw(const char* s);
// Mode strings sent on start and on the way out.
extern const char kEnterModes[];
extern const char kLeaveModes[];

}  // namespace velmora::terminal
