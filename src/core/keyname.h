// KeyName: the short text by which the key-macro dialogs show a 16-bit key code (scan
// code in the high byte, character in the low byte), such as "F1", "Alt-Up" or "Ctrl-A".
//
//   KeyName(0x3B00) -> "F1"      KeyName(0x9800) -> "Alt-Up"      KeyName(0) -> ""
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The name of `code`; empty for a code that no rule names.
std::string KeyName(uint16_t code);

}  // namespace velmora
