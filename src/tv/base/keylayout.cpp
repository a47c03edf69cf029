// Keyboard layout tables; see keylayout.h.
#include "tv/base/keylayout.h"

#include "tv/base/cp866.h"

namespace velmora {

// А Б В Г Д Е Ж З И Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я
const std::array<char, 32> kCyrillicKeyTable = {
    'F', ',', 'D', 'U', 'L', 'T', ';', 'P', 'B', 'Q', 'R', 'K', 'V', 'Y', 'J', 'G',
    'H', 'C', 'N', 'E', 'A', '[', 'W', 'X', 'I', 'O', ']', 'S', 'M', '\'', '.', 'Z'};

const std::array<KeyPair, 64> kKeyPairTable = {{
    // Й Ц У К Е Н Г Ш Щ З Х Ъ
    {'Q', '\x89'}, {'W', '\x96'}, {'E', '\x93'}, {'R', '\x8a'}, {'T', '\x85'}, {'Y', '\x8d'},
    {'U', '\x83'}, {'I', '\x98'}, {'O', '\x99'}, {'P', '\x87'}, {'{', '\x95'}, {'}', '\x9a'},
    // Ф Ы В А П Р О Л Д Ж Э
    {'A', '\x94'}, {'S', '\x9b'}, {'D', '\x82'}, {'F', '\x80'}, {'G', '\x8f'}, {'H', '\x90'},
    {'J', '\x8e'}, {'K', '\x8b'}, {'L', '\x84'}, {':', '\x86'}, {'"', '\x9d'},
    // Я Ч С М И Т Ь Б Ю
    {'Z', '\x9f'}, {'X', '\x97'}, {'C', '\x91'}, {'V', '\x8c'}, {'B', '\x88'}, {'N', '\x92'},
    {'M', '\x9c'}, {'<', '\x81'}, {'>', '\x9e'},
    // й ц у к е н г ш щ з х ъ
    {'q', '\xa9'}, {'w', '\xe6'}, {'e', '\xe3'}, {'r', '\xaa'}, {'t', '\xa5'}, {'y', '\xad'},
    {'u', '\xa3'}, {'i', '\xe8'}, {'o', '\xe9'}, {'p', '\xa7'}, {'[', '\xe5'}, {']', '\xea'},
    // ф ы в а п р о л д ж э
    {'a', '\xe4'}, {'s', '\xeb'}, {'d', '\xa2'}, {'f', '\xa0'}, {'g', '\xaf'}, {'h', '\xe0'},
    {'j', '\xae'}, {'k', '\xab'}, {'l', '\xa4'}, {';', '\xa6'}, {'\'', '\xed'},
    // я ч с м и т ь б ю
    {'z', '\xef'}, {'x', '\xe7'}, {'c', '\xe1'}, {'v', '\xac'}, {'b', '\xa8'}, {'n', '\xe2'},
    {'m', '\xec'}, {',', '\xa1'}, {'.', '\xee'},
}};

uint16_t KeyToLatin(uint16_t key_code) {
  char c = static_cast<char>(key_code & 0xFF);
  if (c == 0) return key_code;
  if (IsCyrillic(c)) {
    for (const KeyPair& pair : kKeyPairTable) {
      if (pair.cyrillic == c) {
        c = pair.latin;
        break;
      }
    }
  }
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  return static_cast<uint16_t>((key_code & 0xFF00) | static_cast<uint8_t>(c));
}

char HotKeyLatin(char c) {
  if (!IsCyrillic(c)) return c;
  return kCyrillicKeyTable[static_cast<uint8_t>(UpCaseChar(c)) - 0x80];
}

char MenuKeyChar(char c) { return HotKeyLatin(UpCaseChar(c)); }

char HotKey(std::string_view text) {
  size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return 0;
  return MenuKeyChar(text[tilde + 1]);
}

}  // namespace velmora
