// Scan-code tables of the US keyboard layout, shared by the key decoder and the views
// that match Alt+letter hotkeys.
#include "tv/keys.h"

#include <cctype>
#include <cstring>

namespace velmora {

namespace {

// Alt+letter codes carry the scan code only; this is the letter order of the scan codes.
constexpr const char kLetterRows[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
// Scan code of the table's first letter. The zero entries fill the scan codes between the letter
// rows, so index plus 0x10 holds for each row: 'A' at index 14 gives 0x1E, as in kbAltA.
constexpr uint8_t kFirstLetterScan = 0x10;

}  // namespace

uint8_t ScanCodeOf(char c) {
  unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'Z') {
    // The bound is sizeof less the closing zero, because the gaps are zeros too and strlen would
    // stop after 'P'.
    for (size_t i = 0; i < sizeof(kLetterRows) - 1; ++i)
      if (static_cast<unsigned char>(kLetterRows[i]) == u) return static_cast<uint8_t>(kFirstLetterScan + i);
  }
  if (u >= '1' && u <= '9') return static_cast<uint8_t>(0x02 + (u - '1'));
  // Characters on one key share its scan code: '1' above and '!' here both give 0x02.
  static constexpr struct { char ch; uint8_t scan; } kOther[] = {
      {'0', 0x0B}, {'-', 0x0C}, {'_', 0x0C}, {'=', 0x0D}, {'+', 0x0D}, {'[', 0x1A}, {'{', 0x1A},
      {']', 0x1B}, {'}', 0x1B}, {';', 0x27}, {':', 0x27}, {'\'', 0x28}, {'"', 0x28},
      {'`', 0x29}, {'~', 0x29}, {'\\', 0x2B}, {'|', 0x2B}, {',', 0x33}, {'<', 0x33},
      {'.', 0x34}, {'>', 0x34}, {'/', 0x35}, {'?', 0x35}, {' ', 0x39}, {'!', 0x02},
      {'@', 0x03}, {'#', 0x04}, {'$', 0x05}, {'%', 0x06}, {'^', 0x07}, {'&', 0x08},
      {'*', 0x09}, {'(', 0x0A}, {')', 0x0B}};
  for (const auto& o : kOther)
    if (o.ch == static_cast<char>(u)) return o.scan;
  return 0;
}

uint16_t PlainCharKey(uint16_t keyCode) {
  const auto ch = static_cast<uint8_t>(keyCode & 0xFF);
  if (ch < 0x20 || ch >= 0x7F) return keyCode;
  // The character comes back alone only if the high byte is its own key: 0x2064 becomes 'd', while
  // kbGrayPlus 0x4E2B stays whole because '+' maps to 0x0D.
  return (keyCode >> 8) == ScanCodeOf(static_cast<char>(ch)) ? ch : keyCode;
}

char GetAltChar(uint16_t keyCode) {
  if ((keyCode & 0xFF) != 0) return 0;
  uint8_t scan = static_cast<uint8_t>(keyCode >> 8);
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  // A scan code in a gap between the rows, such as 0x1A, reads a zero from the table and so also
  // means no character.
  if (scan >= kFirstLetterScan && scan < kFirstLetterScan + sizeof(kLetterRows) - 1)
    return kLetterRows[scan - kFirstLetterScan];
  return 0;
}

uint16_t GetAltCode(char c) {
  unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= '1' && u <= '9') return static_cast<uint16_t>((0x78 + (u - '1')) << 8);
  if (u == '0') return kbAlt0;
  if (u >= 'A' && u <= 'Z') return static_cast<uint16_t>(ScanCodeOf(static_cast<char>(u)) << 8);
  return 0;
}

}  // namespace velmora
