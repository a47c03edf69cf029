// Terminal input decoding: a table of escape sequences (CSI and SS3 forms of xterm,
// rxvt and the Linux console), SGR mouse reports, bracketed paste, control bytes,
// ESC-prefixed Alt keys and UTF-8 text.
#include "tv/drivers/key_decoder.h"

#include <cctype>
#include <cstring>
#include <string>

#include "tv/base/cp866_unicode.h"
#include "tv/keys.h"

namespace velmora {

namespace {

// The named keys of the cursor block and the function row, with their BIOS codes
// plain, with Shift, with Ctrl and with Alt.
enum NamedKey { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
                kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12 };
struct NamedCodes { uint16_t plain, shift, ctrl, alt; };
constexpr NamedCodes kNamed[] = {
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x0500, 0x0400, 0xA200},  // Ins: Shift+Ins and Ctrl+Ins have codes of their own
    {0x5300, 0x0700, 0x0600, 0xA300},  // Del: likewise
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},
    {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00},
};

// Final bytes of CSI/SS3 sequences that name a key by letter.
struct LetterKey { char final; NamedKey key; };
constexpr LetterKey kLetterKeys[] = {
    {'A', kUp}, {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'P', kF1}, {'Q', kF2}, {'R', kF3}, {'S', kF4}};

// CSI n ~ numbers.
struct TildeKey { int number; NamedKey key; };
constexpr TildeKey kTildeKeys[] = {
    {1, kHome}, {2, kIns}, {3, kDel}, {4, kEnd}, {5, kPgUp}, {6, kPgDn}, {7, kHome},
    {8, kEnd}, {11, kF1}, {12, kF2}, {13, kF3}, {14, kF4}, {15, kF5}, {17, kF6},
    {18, kF7}, {19, kF8}, {20, kF9}, {21, kF10}, {23, kF11}, {24, kF12}};

// The Latin key under each Cyrillic letter of the ЙЦУКЕН layout (lower case а-я, ё).
constexpr char kCyrillicKeys[] = "f,dult;pbqrkvyjghcnea[wxio]sm'.z";  // а..я
constexpr char kYoKey = '`';

// xterm modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta) to our mask.
uint16_t ModifiersOf(int param) {
  if (param < 2) return 0;
  int bits = param - 1;
  uint16_t m = 0;
  if (bits & 1) m |= kbLeftShift;
  if (bits & (2 | 8)) m |= kbAltShift;
  if (bits & 4) m |= kbCtrlShift;
  return m;
}

TEvent NamedKeyEvent(NamedKey key, uint16_t mods) {
  const NamedCodes& c = kNamed[key];
  uint16_t code = (mods & kbAltShift) ? c.alt : (mods & kbCtrlShift) ? c.ctrl : (mods & kbShift) ? c.shift : c.plain;
  return TEvent::Key(code, mods);
}

TEvent Nothing() { return TEvent{}; }

bool IsUpperPunct(char c) { return std::strchr("~!@#$%^&*()_+{}|:\"<>?", c) != nullptr && c != 0; }

// The Latin key of a Cyrillic letter, or 0.
char CyrillicKey(char32_t cp) {
  if (cp >= U'А' && cp <= U'Я') return kCyrillicKeys[cp - U'А'];
  if (cp >= U'а' && cp <= U'я') return kCyrillicKeys[cp - U'а'];
  if (cp == U'Ё' || cp == U'ё') return kYoKey;
  return 0;
}

bool IsCyrillicUpper(char32_t cp) { return (cp >= U'А' && cp <= U'Я') || cp == U'Ё'; }

// CSI parameters: up to four numbers split by ';'.
struct CsiParams {
  int values[4] = {0, 0, 0, 0};
  int count = 0;
  char prefix = 0;  // '<', '?', '[' ...
};

// Finds the end of a CSI sequence that starts at in[0] == ESC, in[1] == '['.
DecodeResult ScanCsi(std::string_view in, CsiParams& p, char& final, size_t& length) {
  size_t i = 2;
  if (i < in.size() && (in[i] == '<' || in[i] == '?' || in[i] == '[' || in[i] == '>')) p.prefix = in[i++];
  if (p.prefix == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (i >= in.size()) return DecodeResult::kNeedMore;
    final = in[i];
    length = i + 1;
    return DecodeResult::kComplete;
  }
  bool inNumber = false;
  for (; i < in.size(); ++i) {
    char c = in[i];
    if (c >= '0' && c <= '9') {
      if (!inNumber) {
        if (p.count < 4) ++p.count;
        inNumber = true;
      }
      int& v = p.values[p.count - 1];
      if (v < 100000) v = v * 10 + (c - '0');
    } else if (c == ';') {
      if (!inNumber && p.count < 4) ++p.count;
      inNumber = false;
    } else if (c >= 0x40 && c <= 0x7E) {
      final = c;
      length = i + 1;
      return DecodeResult::kComplete;
    } else if (c < 0x20 || c > 0x7E) {
      return DecodeResult::kNotMine;
    }
  }
  return DecodeResult::kNeedMore;
}

TEvent MouseEvent(const CsiParams& p, char final) {
  TEvent e;
  int b = p.values[0];
  e.mouse.where = {p.values[1] - 1, p.values[2] - 1};
  e.mouse.modifiers = static_cast<uint16_t>(((b & 4) ? kbLeftShift : 0) | ((b & 8) ? kbAltShift : 0) |
                                            ((b & 16) ? kbCtrlShift : 0));
  if (b & 64) return Nothing();  // the wheel is not used by the views
  static constexpr uint8_t kButtons[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
  uint8_t button = kButtons[b & 3];
  if (final == 'm') {
    e.what = evMouseUp;
  } else if (b & 32) {
    e.what = evMouseMove;
    e.mouse.buttons = button;
  } else {
    e.what = evMouseDown;
    e.mouse.buttons = button;
  }
  return e;
}

TEvent CsiKey(const CsiParams& p, char final) {
  if (p.prefix == '[') {
    if (final >= 'A' && final <= 'E') return NamedKeyEvent(static_cast<NamedKey>(kF1 + (final - 'A')), 0);
    return Nothing();
  }
  if (p.prefix != 0) return Nothing();
  if (final == 'Z') return TEvent::Key(kbShiftTab, kbLeftShift);
  if (final == '~') {
    for (const TildeKey& t : kTildeKeys)
      if (t.number == p.values[0]) return NamedKeyEvent(t.key, ModifiersOf(p.values[1]));
    return Nothing();
  }
  for (const LetterKey& l : kLetterKeys)
    if (l.final == final) return NamedKeyEvent(l.key, ModifiersOf(p.count >= 2 ? p.values[1] : 0));
  return Nothing();
}

// The old mouse report, ESC [ M and three bytes (button, column, row, each plus 32),
// which terminals without SGR reports send for the tracking mode asked for.
DecodeResult DecodeOldMouse(std::string_view in, TEvent& event, size_t& consumed) {
  if (in.size() < 6) return DecodeResult::kNeedMore;
  CsiParams p;
  int b = static_cast<uint8_t>(in[3]) - 32;
  p.values[0] = b;
  p.values[1] = static_cast<uint8_t>(in[4]) - 32;
  p.values[2] = static_cast<uint8_t>(in[5]) - 32;
  // Button number 3 without motion is a release, of whichever button was down.
  event = MouseEvent(p, (b & 3) == 3 && !(b & 32) ? 'm' : 'M');
  consumed = 6;
  return DecodeResult::kComplete;
}

DecodeResult DecodeCsi(std::string_view in, TEvent& event, size_t& consumed) {
  if (in.size() >= 3 && in[2] == 'M') return DecodeOldMouse(in, event, consumed);
  CsiParams p;
  char final = 0;
  size_t length = 0;
  DecodeResult r = ScanCsi(in, p, final, length);
  if (r != DecodeResult::kComplete) return r;
  consumed = length;
  if (p.prefix == '<' && (final == 'M' || final == 'm'))
    event = MouseEvent(p, final);
  else
    event = CsiKey(p, final);
  return DecodeResult::kComplete;
}

DecodeResult DecodeSs3(std::string_view in, TEvent& event, size_t& consumed) {
  size_t i = 2;
  int mod = 0;
  for (; i < in.size() && in[i] >= '0' && in[i] <= '9'; ++i) {
    if (mod < 100000) mod = mod * 10 + (in[i] - '0');  // bounded as in ScanCsi
  }
  if (i >= in.size()) return DecodeResult::kNeedMore;
  consumed = i + 1;
  event = Nothing();
  for (const LetterKey& l : kLetterKeys)
    if (l.final == in[i]) event = NamedKeyEvent(l.key, ModifiersOf(mod));
  // The keypad's grey plus and minus in application keypad mode.
  if (in[i] == 'k') event = TEvent::Key(kbGrayPlus);
  if (in[i] == 'm') event = TEvent::Key(kbGrayMinus);
  return DecodeResult::kComplete;
}

DecodeResult DecodePaste(std::string_view in, TEvent& event, size_t& consumed) {
  static constexpr std::string_view kStart = "\x1b[200~", kEnd = "\x1b[201~";
  size_t end = in.find(kEnd, kStart.size());
  if (end == std::string_view::npos) {
    if (in.size() < kMaxPasteBytes) return DecodeResult::kNeedMore;
    end = in.size();
  }
  event = TEvent{};
  event.what = evPaste;
  event.pasteText = Utf8ToCp866(in.substr(kStart.size(), end - kStart.size()));
  consumed = std::min(in.size(), end + kEnd.size());
  return DecodeResult::kComplete;
}

// A control byte typed alone (or after ESC, with Alt).
TEvent ControlKey(uint8_t c, uint16_t mods) {
  switch (c) {
    case 0x0D: return TEvent::Key((mods & kbAltShift) ? kbAltEnter : kbEnter, mods);
    case 0x0A: return TEvent::Key(kbCtrlEnter, mods | kbCtrlShift);
    case 0x09: return TEvent::Key((mods & kbAltShift) ? kbAltTab : kbTab, mods);
    case 0x7F: return TEvent::Key((mods & kbAltShift) ? kbAltBack : kbBack, mods);
    case 0x08: return TEvent::Key((mods & kbAltShift) ? kbAltBack : kbCtrlBack, mods | kbCtrlShift);
    case 0x00: return TEvent::Key(0x0300, mods | kbCtrlShift);
    case 0x1C: return TEvent::Key(0x2B1C, mods | kbCtrlShift);
    case 0x1D: return TEvent::Key(0x1B1D, mods | kbCtrlShift);
    case 0x1E: return TEvent::Key(0x071E, mods | kbCtrlShift);
    case 0x1F: return TEvent::Key(0x0C1F, mods | kbCtrlShift);
    default: break;
  }
  uint8_t scan = ScanCodeOf(static_cast<char>('a' + c - 1));
  mods |= kbCtrlShift;
  if (mods & kbAltShift) return TEvent::Key(static_cast<uint16_t>(scan << 8), mods);
  return TEvent::Key(static_cast<uint16_t>((scan << 8) | c), mods);
}

// A printable ASCII key with Alt: the scan code alone, or the classic Alt codes.
TEvent AltAscii(char c) {
  uint16_t mods = kbAltShift;
  if (std::isupper(static_cast<unsigned char>(c)) || IsUpperPunct(c)) mods |= kbLeftShift;
  if (c == ' ') return TEvent::Key(kbAltSpace, mods);
  uint8_t scan = ScanCodeOf(c);
  // The digit row (1-0, -, =) has Alt codes of its own, 7800h-8300h, with or without
  // Shift: its bare scan codes 02h-0Dh would read as Alt+Space, Ctrl+Ins, Shift+Del...
  if (scan >= 0x02 && scan <= 0x0D)
    return TEvent::Key(static_cast<uint16_t>(kbAlt1 + ((scan - 0x02) << 8)), mods);
  return TEvent::Key(static_cast<uint16_t>(scan << 8), mods);
}

TEvent PlainAscii(char c) {
  uint16_t mods = (std::isupper(static_cast<unsigned char>(c)) || IsUpperPunct(c)) ? kbLeftShift : 0;
  return TEvent::Key(static_cast<uint16_t>((ScanCodeOf(c) << 8) | static_cast<uint8_t>(c)), mods);
}

// One character (ASCII, control or UTF-8), with Alt when it followed ESC.
DecodeResult DecodeChar(std::string_view in, bool alt, TEvent& event, size_t& consumed) {
  uint16_t altMod = alt ? kbAltShift : 0;
  auto c = static_cast<uint8_t>(in[0]);
  if (c < 0x20 || c == 0x7F) {
    event = ControlKey(c, altMod);
    consumed = 1;
    return DecodeResult::kComplete;
  }
  if (c < 0x80) {
    event = alt ? AltAscii(static_cast<char>(c)) : PlainAscii(static_cast<char>(c));
    consumed = 1;
    return DecodeResult::kComplete;
  }
  char32_t cp = 0;
  int n = DecodeUtf8(in, cp);
  if (n == 0) return DecodeResult::kNeedMore;
  consumed = n < 0 ? 1 : static_cast<size_t>(n);
  event = Nothing();
  uint8_t byte = 0;
  if (n < 0 || !UnicodeToCp866(cp, byte)) return DecodeResult::kComplete;
  char key = CyrillicKey(cp);
  uint8_t scan = key != 0 ? ScanCodeOf(key) : 0;
  uint16_t mods = static_cast<uint16_t>(altMod | (IsCyrillicUpper(cp) ? kbLeftShift : 0));
  event = TEvent::Key(static_cast<uint16_t>(alt ? (scan << 8) : ((scan << 8) | byte)), mods);
  return DecodeResult::kComplete;
}

void AddAlt(TEvent& event) {
  if (event.what == evKeyDown) {
    event.keyDown.modifiers |= kbAltShift;
    // Keys with Alt codes of their own get them (ESC ESC [ A is Alt+Up on rxvt).
    for (const NamedCodes& c : kNamed)
      if (event.keyDown.keyCode == c.plain) event.keyDown.keyCode = c.alt;
  }
}

DecodeResult DecodeEscape(std::string_view in, bool timedOut, TEvent& event, size_t& consumed) {
  if (in.size() == 1) {
    if (!timedOut) return DecodeResult::kNeedMore;
    event = TEvent::Key(kbEsc);
    consumed = 1;
    return DecodeResult::kComplete;
  }
  if (in[1] == '[' || in[1] == 'O') {
    if (in.substr(0, 6) == std::string_view("\x1b[200~").substr(0, std::min<size_t>(in.size(), 6))) {
      if (in.size() < 6) {
        if (!timedOut) return DecodeResult::kNeedMore;
      } else {
        return DecodePaste(in, event, consumed);
      }
    }
    DecodeResult r = in[1] == '[' ? DecodeCsi(in, event, consumed) : DecodeSs3(in, event, consumed);
    if (r == DecodeResult::kComplete || (r == DecodeResult::kNeedMore && !timedOut)) return r;
    // Not a sequence after all: Alt with '[' or 'O'.
    return DecodeChar(in.substr(1), true, event, consumed) == DecodeResult::kComplete
               ? (consumed += 1, DecodeResult::kComplete)
               : DecodeResult::kNeedMore;
  }
  if (in[1] == '\x1b') {
    if (in.size() >= 3 && (in[2] == '[' || in[2] == 'O')) {
      DecodeResult r = DecodeEscape(in.substr(1), timedOut, event, consumed);
      if (r == DecodeResult::kComplete) {
        ++consumed;
        AddAlt(event);
      }
      return r;
    }
    if (in.size() == 2 && !timedOut) return DecodeResult::kNeedMore;
    event = TEvent::Key(kbAltEsc, kbAltShift);
    consumed = 2;
    return DecodeResult::kComplete;
  }
  DecodeResult r = DecodeChar(in.substr(1), true, event, consumed);
  if (r == DecodeResult::kComplete) ++consumed;
  return r;
}

}  // namespace

TEvent KeyOfCp866(uint8_t byte, bool alt) {
  char32_t cp = Cp866ToUnicode(byte);
  std::string utf8;
  AppendUtf8(utf8, byte < 0x20 || byte == 0x7F ? static_cast<char32_t>(byte) : cp);
  TEvent e;
  size_t used = 0;
  DecodeChar(utf8, alt, e, used);
  return e;
}

DecodeResult DecodeInput(std::string_view in, bool timedOut, TEvent& event, size_t& consumed) {
  if (in.empty()) return DecodeResult::kNotMine;
  if (in[0] == '\x1b') return DecodeEscape(in, timedOut, event, consumed);
  return DecodeChar(in, false, event, consumed);
}

}  // namespace velmora
