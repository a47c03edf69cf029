// KeyCodeInput: a pressed key as its decimal code.
#include "core/ui/keycode_input.h"

#include <string>

#include "tv/base/keylayout.h"
#include "tv/menuview.h"

namespace velmora {

bool KeyCodeInput::HandleExtraKey(TEvent& event) {
  uint16_t key = event.keyDown.keyCode;
  if (key == kbTab || key == kbShiftTab || key == kbLoneAlt) return false;
  data = std::to_string(KeyToLatin(key));
  curPos = Len();
  selStart = selEnd = 0;
  firstPos = std::max(0, curPos - size.x + 2);
  DrawView();
  ClearEvent(event);
  return true;
}

TObject* KeyCodeInput::Build(TStream& s) {
  auto* line = new KeyCodeInput(TRect(), 0);
  line->Load(s);
  return line;
}

}  // namespace velmora
