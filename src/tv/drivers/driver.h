// TDriver: what the UI library needs from a screen, keyboard and mouse. The terminal
// driver (ncursesw) and the headless driver of the tests implement it; nothing outside
// src/tv/drivers/ knows which one runs.
#pragma once

#include <cstdint>

#include "tv/event.h"
#include "tv/screen.h"

namespace velmora {

class TDriver {
 public:
  virtual ~TDriver() = default;

  // The screen size in cells.
  virtual TPoint ScreenSize() const = 0;
  // Shows the buffer, including its cursor; only changed cells need to be sent.
  virtual void Flush(const TScreenBuffer& screen) = 0;
  // Takes the next key, mouse or paste event, waiting at most `timeoutMs` (0: just
  // look). Returns false when nothing came.
  virtual bool GetEvent(TEvent& event, int timeoutMs) = 0;
  // True once after the screen size changed (the caller then resizes and redraws).
  virtual bool TakeResize() = 0;
  // Releases the terminal for an outside program, and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual void Beep() {}
  // A tone of `hz` for `ms` milliseconds where the terminal can set them (the Linux
  // console), else a plain Beep.
  virtual void Tone(int hz, int ms) {
    (void)hz; (void)ms;
    Beep();
  }
  // Asks the terminal for a screen of `rows` rows (the xterm resize request); a
  // terminal that does not follow keeps its size, and a change arrives as a resize.
  virtual void RequestRows(int rows) { (void)rows; }
  // The modifier keys held now (kbShift, kbCtrlShift, kbAltShift), where the terminal
  // can tell (the Linux console); false when it cannot, so no timing of held keys.
  virtual bool LiveModifiers(uint16_t& modifiers) {
    (void)modifiers;
    return false;
  }
  // Sets palette colour `index` (0-15, CGA numbering) to an RGB value; restored at exit.
  virtual void SetPaletteColor(int index, uint8_t r, uint8_t g, uint8_t b) {
    (void)index; (void)r; (void)g; (void)b;
  }
};

}  // namespace velmora
