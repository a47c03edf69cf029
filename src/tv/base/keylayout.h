// Keyboard layouts: a user with the Russian (ЙЦУКЕН) layout switched on still reaches
// Latin hotkeys and key bindings, because a Cyrillic letter counts as the Latin
// character of the same key of a US keyboard.
//
//   KeyToLatin(0x10A9) -> 0x1051   (й on the Q key: scan code kept, 'Q')
//   HotKeyLatin('\x94') -> 'A'     (Ф sits on the A key)
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

// For each upper-case Cyrillic letter 80h-9Fh (А..Я), the character of its key on a US
// keyboard without Shift.
extern const std::array<char, 32> kCyrillicKeyTable;

// One (Latin key character, Cyrillic letter) pair: the character of the same key with the
// same Shift state.
struct KeyPair {
  char latin;
  char cyrillic;
};
// 64 pairs: the 32 upper-case letters with upper-case Latin letters and the shifted
// punctuation, then the 32 lower-case letters with lower-case Latin letters and the
// unshifted punctuation; each half in keyboard order (Й Ц У К Е Н Г Ш Щ З Х Ъ,
// Ф Ы В А П Р О Л Д Ж Э, Я Ч С М И Т Ь Б Ю).
extern const std::array<KeyPair, 64> kKeyPairTable;

// A 16-bit key code (scan code high, character low) with a Cyrillic character turned
// into the Latin character of its key pair, then a-z upper-cased. The scan code is kept;
// extended keys (character 0), Ё and ё are unchanged.
uint16_t KeyToLatin(uint16_t key_code);

// A Cyrillic letter (either case) becomes the character of its key from
// kCyrillicKeyTable; any other character comes back unchanged.
char HotKeyLatin(char c);

// A typed character or hotkey letter as menus compare them: upper-cased, then on the
// Latin key (HotKeyLatin of UpCaseChar).
char MenuKeyChar(char c);

// The hotkey of a control's text: the character after the first '~', as MenuKeyChar
// gives it; 0 when the text has no '~'.
char HotKey(std::string_view text);

}  // namespace velmora
