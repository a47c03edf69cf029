// Key helpers shared by the controls: the hotkey of a "~"-marked text, matching a key
// event against a hotkey, and the classic translation of control keys to the cursor
// keys (Ctrl+S left, Ctrl+D right, Ctrl+E up, Ctrl+X down, ...).
#pragma once

#include <cstdint>
#include <string_view>

#include "tv/base/keylayout.h"
#include "tv/event.h"

namespace velmora {

// HotKey(text) of tv/base/keylayout.h gives a control's hotkey: the character after the
// first "~", upper-cased by the CP866 rule and taken to the Latin key it sits on.

// True when the key event presses hotkey `hot`: Alt with its key, or, when
// `plainLetterCounts`, the character typed alone (compared after UpCaseChar).
bool HotKeyPressed(const TEvent& event, char hot, bool plainLetterCounts);

// Ctrl+S, D, E, X, A, F, G, V, R, C, H become Left, Right, Up, Down, Home, End, Del,
// Ins, PgUp, PgDn, Backspace; every other code is returned as it is.
uint16_t CtrlToArrow(uint16_t keyCode);

}  // namespace velmora
