// The command codes that the program's own widget classes send and answer (list dialogs,
// the file dialog, the character picker, posted disposal; the menus' cmMainMenu, 2000,
// lives with the menu views in tv/menuview.h). They sit here, below the shell, because
// these classes need them; shell/commands.h includes this header and holds every other
// code, so that one include gives the whole list. Stored menus and dialogs carry the
// numbers, so they never change.
#pragma once

#include <cstdint>

#include "tv/commands.h"
#include "tv/listbox.h"

namespace velmora {

// A window asks the application to dispose it (PostCommand), the pointer being the view.
inline constexpr uint16_t cmDisposeView = 114;

// The file dialog: broadcast with the chosen file's directory.
inline constexpr uint16_t cmFileChosen = 104;
// The character picker: broadcast by its grid with the current code as the pointer value.
inline constexpr uint16_t cmCharFocused = 910;

// The editable list dialogs and their buttons. The list box itself obeys cmListDelete
// 301, cmListInsert 302, cmListEdit 303 and cmListInsertAlt 304 (tv/listbox.h).
inline constexpr uint16_t cmInsertAtFocus = 300;  // only within a list dialog

}  // namespace velmora
