// The command codes that the program's own widget classes send and answer (list dialogs,
// the file dialog, the character picker, posted disposal; the menus' cmMainMenu, 2000,
// lives with the menu views in tv/menuview.h). They sit here, below the shell, because
// these classes need them; shell/commands.h includes this header and holds every other
// code, so that one include gives the whole list. Stored menus and dialogs carry the
// numbers, so they never change.
#pragma once

#include <cstdint>

#include "tv/commands.h"

namespace velmora {

// A window asks the application to dispose it (PostCommand), the pointer being the view.
inline constexpr uint16_t cmDisposeView = 114;

// The file dialog: broadcast with the chosen file's directory.
inline constexpr uint16_t cmFileChosen = 104;
// The character picker: broadcast by its grid with the current code as the pointer value.
inline constexpr uint16_t cmCharFocused = 910;

// The editable list dialogs and their buttons.
inline constexpr uint16_t cmInsertAtFocus = 300;  // only within a list dialog
inline constexpr uint16_t cmListDelete = 301;
inline constexpr uint16_t cmListInsert = 302;
inline constexpr uint16_t cmListEdit = 303;
inline constexpr uint16_t cmListInsertAlt = 304;

}  // namespace velmora
