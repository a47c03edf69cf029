// The one CP866 table. 20h-7Eh are ASCII; 80h-FFh follow the CP866 code page as glibc's
// iconv converts it; 00h-1Fh and 7Fh are the glyphs the PC video ROM showed for them.
#include "tv/base/cp866_unicode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora {

namespace {

constexpr char32_t kLow[32] = {
    0x0020,  // 00h: NUL has no glyph of its own and shows as a blank
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 01h-07h: faces, suits, bullet
    0x25D8, 0x25CB, 0x25D9,  // 08h-0Ah: inverse bullet, circle, inverse circle (BS, TAB, LF)
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0Bh-0Fh: male, female, notes (0Dh is CR), sun
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h-17h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h-1Fh: arrows (1Bh is ESC)
};

constexpr char32_t kDel = 0x2302;  // 7Fh: the "house" glyph

constexpr char32_t kHigh[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80h: А-З
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88h: И-П
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90h: Р-Ч
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98h: Ш-Я
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0h: а-з
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8h: и-п
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h: shades, box lines
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h: blocks
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0h: р-ч
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8h: ш-я
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0h: Ё ё Є є Ї ї Ў ў
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0,          // F8h: ° ∙ · √ № ¤ ■
    0x00A0,  // FFh: no-break space
};

// Unicode -> CP866 for 80h-FFh, sorted by code point for a binary search.
const std::array<std::pair<char32_t, uint8_t>, 128>& ReverseTable() {
  static const auto table = [] {
    std::array<std::pair<char32_t, uint8_t>, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = {kHigh[i], static_cast<uint8_t>(0x80 + i)};
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp866ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return kDel;
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

bool UnicodeToCp866(char32_t cp, uint8_t& byte) {
  if (cp < 0x80) {
    byte = static_cast<uint8_t>(cp);
    return true;
  }
  const auto& t = ReverseTable();
  auto it = std::lower_bound(t.begin(), t.end(), std::make_pair(cp, uint8_t{0}));
  if (it != t.end() && it->first == cp) {
    byte = it->second;
    return true;
  }
  // The glyphs of the low bytes, as a paste of screen text brings them back.
  for (int i = 1; i < 32; ++i)
    if (kLow[i] == cp) {
      byte = static_cast<uint8_t>(i);
      return true;
    }
  if (cp == kDel) {
    byte = 0x7F;
    return true;
  }
  return false;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) AppendUtf8(out, Cp866ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

int DecodeUtf8(std::string_view in, char32_t& cp) {
  if (in.empty()) return 0;
  auto b0 = static_cast<uint8_t>(in[0]);
  int len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : -1;
  if (len < 0) return -1;
  if (static_cast<int>(in.size()) < len) {
    for (size_t i = 1; i < in.size(); ++i)
      if ((static_cast<uint8_t>(in[i]) & 0xC0) != 0x80) return -1;
    return 0;
  }
  char32_t v = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int i = 1; i < len; ++i) {
    auto b = static_cast<uint8_t>(in[i]);
    if ((b & 0xC0) != 0x80) return -1;
    v = (v << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are not valid text.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return -1;
  cp = v;
  return len;
}

std::string Utf8ToCp866(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    char32_t cp = 0;
    int n = DecodeUtf8(utf8, cp);
    if (n <= 0) {
      out += '?';
      utf8.remove_prefix(1);
      continue;
    }
    uint8_t b = 0;
    out += UnicodeToCp866(cp, b) ? static_cast<char>(b) : '?';
    utf8.remove_prefix(n);
  }
  return out;
}

}  // namespace velmora
