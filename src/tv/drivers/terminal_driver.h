// The terminal driver: the screen through ncursesw (CP866 shown as Unicode, 16x16
// colours), keys and the xterm mouse decoded from the terminal's bytes, SIGWINCH, and
// the terminal restored on every way out, fatal signals included.
//
//   TApplication app(MakeTerminalDriver({.mouse = true}));
//   app.Run();
#pragma once

#include <memory>

#include "tv/drivers/driver.h"

namespace velmora {

struct TerminalOptions {
  bool mouse = true;
  // How long a lone ESC waits for the rest of a sequence (Alt is ESC before a key).
  int escapeDelayMs = 40;
};

// Takes over the terminal on stdin/stdout; it is given back when the driver goes.
std::unique_ptr<TDriver> MakeTerminalDriver(const TerminalOptions& options = {});

}  // namespace velmora
