// The rules of KeyName, tried in order: whole special codes, the digit row with Ctrl,
// the function keys (a provisional name later rules may replace), Alt with the digit
// row, the cursor block with Alt and Ctrl, the cursor block alone, then the letter row
// with Alt and the keys with characters.
#include "core/keyname.h"

#include <array>

namespace velmora {
namespace {

struct SpecialCode {
  uint16_t code;
  const char* text;
};
constexpr std::array<SpecialCode, 7> kSpecialCodes{{{0x0200, "Alt-Space"},
                                                    {0x0400, "Ctrl-Ins"},
                                                    {0x0500, "Shift-Ins"},
                                                    {0x0600, "Ctrl-Del"},
                                                    {0x0700, "Shift-Del"},
                                                    {0x0900, "Alt-Shift-BkSp"},
                                                    {0x0800, "Alt-BkSp"}}};

// The cursor block by scan code 47h to 53h, with the scan codes the same key gives with
// Alt and with Ctrl (0: none).
struct CursorKey {
  const char* name;
  uint8_t alt;
  uint8_t ctrl;
};
constexpr uint8_t kCursorFirst = 0x47;
constexpr uint8_t kCursorLast = 0x53;
constexpr std::array<CursorKey, 13> kCursorKeys{{{"Home", 0x97, 0x77},
                                                 {"Up", 0x98, 0x8D},
                                                 {"Pg Up", 0x99, 0x84},
                                                 {"-", 0x4A, 0x8E},
                                                 {"Left", 0x9B, 0x73},
                                                 {"Center", 0x00, 0x8F},
                                                 {"Right", 0x9D, 0x74},
                                                 {"+", 0x4E, 0x90},
                                                 {"End", 0x9F, 0x75},
                                                 {"Down", 0xA0, 0x91},
                                                 {"Pg Dn", 0xA1, 0x76},
                                                 {"Ins", 0xA2, 0x92},
                                                 {"Del", 0xA3, 0x93}}};

// The letter rows by scan code from 0Eh to 34h (empty: no name of its own).
constexpr uint8_t kLetterFirst = 0x0E;
constexpr std::array<const char*, 0x34 - 0x0E + 1> kLetterKeys{
    "BkSp", "",  "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]",
    "",     "",  "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "\"", "`",
    "",     "\\", "Z", "X", "C", "V", "B", "N", "M", ",", "."};

bool IsLetterRowScan(uint8_t s) {
  return s == 0x0E || (s >= 0x10 && s <= 0x1B) || (s >= 0x1D && s <= 0x34);
}

// The digit-row key's own symbol for scan codes 2 to 13 ("1" ... "9", "0", "-", "+").
std::string DigitRowSymbol(int index) {
  static constexpr std::array<const char*, 12> kSymbols{"1", "2", "3", "4", "5", "6",
                                                        "7", "8", "9", "0", "-", "+"};
  return kSymbols.at(static_cast<size_t>(index));
}

// "F", "Shift-F", "Ctrl-F" or "Alt-F" with the key's number; empty for other scan codes.
std::string FunctionKeyName(uint8_t s) {
  static constexpr std::array<const char*, 4> kPrefixes{"F", "Shift-F", "Ctrl-F", "Alt-F"};
  for (int p = 0; p < 4; ++p) {
    int low = 0x3B + 10 * p;
    if (p > 0) low = 0x54 + 10 * (p - 1);
    if (s >= low && s < low + 10) return kPrefixes[p] + std::to_string(s - low + 1);
    int eleven = 0x85 + 2 * p;
    if (s == eleven || s == eleven + 1) return kPrefixes[p] + std::to_string(s - eleven + 11);
  }
  return {};
}

// The text of a key that carries a character (rule 8's last step).
std::string CharacterKeyName(uint16_t code, uint8_t c) {
  if (c == 0x09) return "Tab";
  if (code == 0x1C0D) return "Enter";
  if (code == 0x1C0A || code == 0xE00A) return "Ctrl-Enter";
  if (code == 0x0E08) return "BkSp";
  if (code == 0x0E7F) return "Ctrl-BkSp";
  if (code == 0x3920) return "Space";
  if (c < 0x20) return std::string("Ctrl-") + static_cast<char>(c + 0x40);
  return std::string(1, static_cast<char>(c));
}

// Rule 8: the letter row with Alt, the grey keys, Esc and the keys with characters.
std::string OtherKeyName(uint16_t code, uint8_t s, uint8_t c, std::string text) {
  if (code == 0xA600) {
    text = "Alt+Enter";
  } else if (c == 0 && IsLetterRowScan(s)) {
    text = std::string("Alt-") + kLetterKeys[s - kLetterFirst];
  } else if (code == 0xA400) {
    text = "Alt-/";
  }
  if (code == 0x9500) text = "Ctrl-/";
  if (code == 0x3700) text = "Alt-*";
  if (code == 0x9600) text = "Ctrl-*";
  if (code == 0x9400) {
    text = "Ctrl-Tab";
  } else if (code == 0x011B) {
    text = "Esc";
  } else if (c != 0) {
    text = CharacterKeyName(code, c);
  }
  return text;
}

}  // namespace

std::string KeyName(uint16_t code) {
  const auto s = static_cast<uint8_t>(code >> 8);
  const auto c = static_cast<uint8_t>(code & 0xFF);
  for (const SpecialCode& special : kSpecialCodes)
    if (special.code == code) return special.text;
  if (code == 0x0F00) return "Shift+Tab";
  if (s >= 2 && s <= 13) {
    if (c == 0) return "Ctrl-" + DigitRowSymbol(s - 2);
    if (code == 0x0C1F) return "Ctrl--";
  }
  std::string text = FunctionKeyName(s);
  if (s >= 0x78 && s <= 0x83 && c == 0) return "Alt-" + DigitRowSymbol(s - 0x78);
  if (c == 0) {
    for (const CursorKey& key : kCursorKeys) {
      if (key.alt != 0 && key.alt == s) return std::string("Alt-") + key.name;
      if (key.ctrl == s) return std::string("Ctrl-") + key.name;
    }
  }
  if (s >= kCursorFirst && s <= kCursorLast) return kCursorKeys[s - kCursorFirst].name;
  return OtherKeyName(code, s, c, std::move(text));
}

}  // namespace velmora
