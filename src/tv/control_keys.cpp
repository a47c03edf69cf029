// Hotkeys and control-key translation for the controls.
#include "tv/control_keys.h"

#include "tv/base/cp866.h"
#include "tv/keys.h"

namespace velmora {

// Matches key events against hotkeys and maps control characters to cursor keys, keeping no state.
// The Alt code is tried first, then the typed character if allowed; only the typed side is
// upper-cased, so `hot` must already be upper case.
bool HotKeyPressed(const TEvent& event, char hot, bool plainLetterCounts) {
  if (event.what != evKeyDown || hot == 0) return false;
  uint16_t alt = GetAltCode(hot);
  if (alt != 0 && event.keyDown.keyCode == alt) return true;
  if (!plainLetterCounts) return false;
  char typed = UpCaseChar(static_cast<char>(event.keyDown.charScan.charCode));
  return event.keyDown.charScan.charCode != 0 && typed == hot;
}

uint16_t CtrlToArrow(uint16_t keyCode) {
  struct Map { uint8_t ctrl; uint16_t key; };
  static constexpr Map kMap[] = {
      {0x13, kbLeft}, {0x04, kbRight}, {0x05, kbUp},   {0x18, kbDown},
      {0x01, kbHome}, {0x06, kbEnd},   {0x07, kbDel},  {0x16, kbIns},
      {0x12, kbPgUp}, {0x03, kbPgDn},  {0x08, kbBack}};
  // Only the low byte is compared: 0x13 there gives kbLeft whatever the high byte holds.
  uint8_t ch = static_cast<uint8_t>(keyCode & 0xFF);
  for (const Map& m : kMap)
    if (ch == m.ctrl) return m.key;
  return keyCode;
}

}  // namespace velmora
