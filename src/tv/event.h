// TEvent: one keyboard, mouse, paste, command or broadcast event as it travels through
// the view tree, with the classic `What` values.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "tv/geometry.h"

namespace velmora {

inline constexpr uint16_t evNothing = 0x0000;
inline constexpr uint16_t evMouseDown = 0x0001;
inline constexpr uint16_t evMouseUp = 0x0002;
inline constexpr uint16_t evMouseMove = 0x0004;
inline constexpr uint16_t evMouseAuto = 0x0008;
inline constexpr uint16_t evKeyDown = 0x0010;
// A bracketed paste from the terminal: the whole text (CP866) in one event.
inline constexpr uint16_t evPaste = 0x0020;
inline constexpr uint16_t evCommand = 0x0100;
inline constexpr uint16_t evBroadcast = 0x0200;

inline constexpr uint16_t evMouse = 0x000F;
inline constexpr uint16_t evKeyboard = 0x0010;
inline constexpr uint16_t evMessage = 0xFF00;

// Events that go to the view under the mouse, and events that go to the focused view.
inline constexpr uint16_t positionalEvents = evMouse;
inline constexpr uint16_t focusedEvents = evKeyboard | evPaste | evCommand;

// Mouse buttons.
inline constexpr uint8_t mbLeftButton = 0x01;
inline constexpr uint8_t mbRightButton = 0x02;
inline constexpr uint8_t mbMiddleButton = 0x04;

static_assert(std::endian::native == std::endian::little,
              "charScan overlays the key code's low and high bytes");

struct MouseEventType {
  TPoint where;          // screen position (MakeLocal turns it into view coordinates)
  uint8_t buttons = 0;   // mbLeftButton...
  bool doubleClick = false;
  uint16_t modifiers = 0;  // kbShift, kbCtrlShift, kbAltShift
};

struct CharScanType {
  uint8_t charCode;
  uint8_t scanCode;
};

struct KeyDownEvent {
  union {
    uint16_t keyCode;
    CharScanType charScan;
  };
  uint16_t modifiers;
};

struct MessageEvent {
  uint16_t command;
  union {
    void* infoPtr;
    long infoLong;
    int infoInt;
  };
};

struct TEvent {
  uint16_t what = evNothing;
  MouseEventType mouse;
  KeyDownEvent keyDown{{0}, 0};
  MessageEvent message{0, {nullptr}};
  std::string pasteText;  // evPaste only

  static TEvent Key(uint16_t code, uint16_t modifiers = 0) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = code;
    e.keyDown.modifiers = modifiers;
    return e;
  }
  static TEvent Command(uint16_t what, uint16_t command, void* info = nullptr) {
    TEvent e;
    e.what = what;
    e.message.command = command;
    e.message.infoPtr = info;
    return e;
  }
};

}  // namespace velmora
