// The small menu a command over messages asks first when the area has marked messages:
// the marked messages, the shown one, or nothing. Del, copying and the text export use it.
//
//   if (AskMarkedOrCurrent(ctx.ReaderWin, lngCopyMarked, lngCopyCurrent) == MarkedChoice::kNone)
//     return;
#pragma once

#include <cstdint>

namespace velmora {

class TView;

enum class MarkedChoice : uint8_t { kMarked, kCurrent, kNone };

// A pop-up menu at column 4, row 6 of `anchor` (of the screen when it is nullptr) with the
// language strings `markedText`, `currentText` and Cancel; Esc and Cancel give kNone.
MarkedChoice AskMarkedOrCurrent(const TView* anchor, uint8_t markedText, uint8_t currentText);

}  // namespace velmora
