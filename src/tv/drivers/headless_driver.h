// THeadlessDriver: a screen and input without a terminal, for tests. Events are
// scripted in advance; the shown screen can be read back as UTF-8 text and attributes.
// When the script runs dry while the program waits for input, it throws
// HeadlessInputExhausted, so a test that forgets to end its loop fails instead of hanging.
#pragma once

#include <deque>
#include <utility>
#include <vector>
#include <stdexcept>
#include <string>

#include "tv/drivers/driver.h"

namespace velmora {

struct HeadlessInputExhausted : std::runtime_error {
  HeadlessInputExhausted() : std::runtime_error("headless driver: scripted input exhausted") {}
};

class THeadlessDriver : public TDriver {
 public:
  explicit THeadlessDriver(TPoint size = {80, 25}) : size_(size) {}

  // Script.
  void PushKey(uint16_t keyCode, uint16_t modifiers = 0);
  void PushMouse(uint16_t what, TPoint where, uint8_t buttons = mbLeftButton,
                 bool doubleClick = false);
  // A press at `from`, moves to `to` (one step), release at `to`.
  void PushDrag(TPoint from, TPoint to);
  void PushClick(TPoint where) { PushMouse(evMouseDown, where); PushMouse(evMouseUp, where); }
  void PushPaste(std::string cp866);
  void PushEvent(const TEvent& event) { script_.push_back(event); }
  // The screen becomes `size` before the next event is taken.
  void PushResize(TPoint size);
  // Scripted events not yet taken.
  size_t Pending() const { return script_.size(); }
  // Idle polls allowed with an empty script before HeadlessInputExhausted.
  int idleBudget = 200;

  // The shown screen.
  std::string Line(int y) const;  // UTF-8
  std::string Text() const;       // all lines, '\n' after each
  uint8_t AttrAt(int x, int y) const { return shown_.At(x, y).attr; }
  uint8_t CharAt(int x, int y) const { return shown_.At(x, y).ch; }
  const TScreenBuffer& Shown() const { return shown_; }
  int FlushCount() const { return flushes_; }
  // How often the program waited for input (a GetEvent with a timeout).
  int WaitCount() const { return waits_; }
  bool Suspended() const { return suspended_; }
  int PaletteSets() const { return paletteSets_; }

  TPoint ScreenSize() const override { return size_; }
  void Flush(const TScreenBuffer& screen) override;
  bool GetEvent(TEvent& event, int timeoutMs) override;
  bool TakeResize() override;
  void Suspend() override { suspended_ = true; }
  void Resume() override { suspended_ = false; }
  void SetPaletteColor(int, uint8_t, uint8_t, uint8_t) override { ++paletteSets_; }
  void RequestRows(int rows) override { requestedRows = rows; }
  int requestedRows = 0;
  bool LiveModifiers(uint16_t& modifiers) override {
    if (liveModifiers < 0) return false;
    modifiers = static_cast<uint16_t>(liveModifiers);
    return true;
  }
  // The held modifier keys a test sets; -1: the driver cannot tell (as a terminal).
  int liveModifiers = -1;
  // The tones asked for, as (hertz, milliseconds), in order.
  void Tone(int hz, int ms) override { tones.emplace_back(hz, ms); }
  std::vector<std::pair<int, int>> tones;

 private:
  TPoint size_;
  std::deque<TEvent> script_;
  std::deque<TPoint> resizes_;  // resize markers: an evNothing event in the script
  TScreenBuffer shown_;
  int flushes_ = 0;
  int emptyPolls_ = 0;
  int paletteSets_ = 0;
  int waits_ = 0;
  bool suspended_ = false;
};

}  // namespace velmora
