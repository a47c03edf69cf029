// Key codes of the UI library: the BIOS 16-bit codes (scan code in the high byte,
// character in the low byte), plus the modifier bits that come with every key event.
#pragma once

#include <cstdint>

namespace velmora {

// Modifier mask (the BIOS shift-state bits).
inline constexpr uint16_t kbRightShift = 0x0001;
inline constexpr uint16_t kbLeftShift = 0x0002;
inline constexpr uint16_t kbShift = kbLeftShift | kbRightShift;
inline constexpr uint16_t kbCtrlShift = 0x0004;
inline constexpr uint16_t kbAltShift = 0x0008;

inline constexpr uint16_t kbNoKey = 0x0000;
inline constexpr uint16_t kbEsc = 0x011B;
inline constexpr uint16_t kbAltEsc = 0x0100;
inline constexpr uint16_t kbAltSpace = 0x0200;
inline constexpr uint16_t kbCtrlIns = 0x0400;
inline constexpr uint16_t kbShiftIns = 0x0500;
inline constexpr uint16_t kbCtrlDel = 0x0600;
inline constexpr uint16_t kbShiftDel = 0x0700;
inline constexpr uint16_t kbAltBack = 0x0800;
inline constexpr uint16_t kbAltShiftBack = 0x0900;
inline constexpr uint16_t kbBack = 0x0E08;
inline constexpr uint16_t kbCtrlBack = 0x0E7F;
inline constexpr uint16_t kbTab = 0x0F09;
inline constexpr uint16_t kbShiftTab = 0x0F00;
inline constexpr uint16_t kbCtrlTab = 0x9400;
inline constexpr uint16_t kbAltTab = 0xA500;
inline constexpr uint16_t kbEnter = 0x1C0D;
inline constexpr uint16_t kbCtrlEnter = 0x1C0A;
inline constexpr uint16_t kbAltEnter = 0xA600;
inline constexpr uint16_t kbSpace = 0x3920;

inline constexpr uint16_t kbF1 = 0x3B00, kbF2 = 0x3C00, kbF3 = 0x3D00, kbF4 = 0x3E00,
                          kbF5 = 0x3F00, kbF6 = 0x4000, kbF7 = 0x4100, kbF8 = 0x4200,
                          kbF9 = 0x4300, kbF10 = 0x4400, kbF11 = 0x8500, kbF12 = 0x8600;
inline constexpr uint16_t kbShiftF1 = 0x5400, kbShiftF10 = 0x5D00, kbShiftF11 = 0x8700,
                          kbShiftF12 = 0x8800;
inline constexpr uint16_t kbCtrlF1 = 0x5E00, kbCtrlF10 = 0x6700, kbCtrlF11 = 0x8900,
                          kbCtrlF12 = 0x8A00;
inline constexpr uint16_t kbAltF1 = 0x6800, kbAltF3 = 0x6A00, kbAltF10 = 0x7100,
                          kbAltF11 = 0x8B00, kbAltF12 = 0x8C00;

inline constexpr uint16_t kbHome = 0x4700, kbUp = 0x4800, kbPgUp = 0x4900,
                          kbGrayMinus = 0x4A2D, kbLeft = 0x4B00, kbRight = 0x4D00,
                          kbGrayPlus = 0x4E2B, kbEnd = 0x4F00, kbDown = 0x5000,
                          kbPgDn = 0x5100, kbIns = 0x5200, kbDel = 0x5300;
inline constexpr uint16_t kbCtrlLeft = 0x7300, kbCtrlRight = 0x7400, kbCtrlEnd = 0x7500,
                          kbCtrlPgDn = 0x7600, kbCtrlHome = 0x7700, kbCtrlPgUp = 0x8400,
                          kbCtrlUp = 0x8D00, kbCtrlDown = 0x9100;
inline constexpr uint16_t kbAltHome = 0x9700, kbAltUp = 0x9800, kbAltPgUp = 0x9900,
                          kbAltLeft = 0x9B00, kbAltRight = 0x9D00, kbAltEnd = 0x9F00,
                          kbAltDown = 0xA000, kbAltPgDn = 0xA100, kbAltIns = 0xA200,
                          kbAltDel = 0xA300;
inline constexpr uint16_t kbAlt1 = 0x7800, kbAlt9 = 0x8000, kbAlt0 = 0x8100,
                          kbAltMinus = 0x8200, kbAltEqual = 0x8300;
inline constexpr uint16_t kbAltA = 0x1E00, kbAltX = 0x2D00;
inline constexpr uint16_t kbCtrlA = 0x1E01;

// The character of an Alt+letter or Alt+digit code ('A'..'Z', '0'..'9'), or 0.
char GetAltChar(uint16_t keyCode);
// The Alt code of a letter or digit, or 0.
uint16_t GetAltCode(char c);
// The scan code of a Latin letter, digit or punctuation key of the US layout, or 0.
uint8_t ScanCodeOf(char c);
// A plain printable key as its character alone ('d', ' '): the terminal reports it
// with the key's scan code in the high byte, a key table names the character. Any
// other code comes back unchanged (grey + keeps its own scan code, Alt and Ctrl keys
// have no printable low byte).
uint16_t PlainCharKey(uint16_t keyCode);

}  // namespace velmora
