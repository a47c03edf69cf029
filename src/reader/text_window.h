// The reader's text window (cmTextWindow): a window over the whole desktop with a copy of
// the shown lines, scrolled where the reader stands; it stays open beside the reader and
// closes with Esc or Ctrl+O.
//
//   OpenTextWindow(*ctx.TextLines, reader->TextView->delta.y);
#pragma once

#include <cstdint>

namespace velmora {

class TDialog;
class TextLineCollection;

// Inserts the window into the desktop and returns it (nullptr without a desktop).
TDialog* OpenTextWindow(const TextLineCollection& lines, int32_t top);

}  // namespace velmora
