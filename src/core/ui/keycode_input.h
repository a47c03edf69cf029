// KeyCodeInput: the line of a key binding. Pressing a key shows its 16-bit code in
// decimal (a Cyrillic letter counts as the Latin letter of its key, so й shows 4177,
// the code of Q); Tab and Shift+Tab move on as usual. Instances come from velmora.dlg.
#pragma once

#include "tv/inputline.h"

namespace velmora {

inline constexpr uint32_t kStreamKeyCodeInput = 2156;

class KeyCodeInput : public TInputLine {
 public:
  using TInputLine::TInputLine;

  // Every key but Tab, Shift+Tab and the lone Alt tap becomes the text.
  bool HandleExtraKey(TEvent& event) override;

  uint32_t StreamType() const override { return kStreamKeyCodeInput; }
  // Stored as the input line, with no fields of its own.
  static TObject* Build(TStream& s);
};

}  // namespace velmora
