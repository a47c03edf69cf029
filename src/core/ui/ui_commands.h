// The command codes that the program's own widget classes send and answer (list dialogs,
// the file dialog, the character picker, posted disposal). They sit here, below the
// shell, because these classes need them; shell/commands.h includes this header and
// holds every other code, so that one include gives the whole list. Stored menus and
// dialogs carry the numbers, so they never change. The tables are X(name, number) lists
// as in tv/commands.h.
#pragma once

#include <cstdint>

#include "tv/commands.h"

// Each number means one thing only, among all the program's commands.
#define VELMORA_UI_COMMANDS(X)                                                      \
  /* A window asks the application to dispose it (PostCommand), the pointer being */ \
  /* the view. */                                                                   \
  X(cmDisposeView, 114)                                                             \
  /* The file dialog: broadcast with the chosen file's directory (the pointer */  \
  /* is a const std::string*, valid during the broadcast). */                       \
  X(cmFileChosen, 104)                                                              \
  /* The character picker: broadcast by its grid with the current code as the */   \
  /* pointer value. */                                                              \
  X(cmCharFocused, 910)

// Used only among the controls of one dialog. The list box itself obeys cmListDelete
// 301 to cmListInsertAlt 304 (tv/commands.h).
#define VELMORA_UI_LOCAL_COMMANDS(X) \
  X(cmInsertAtFocus, 300) /* only within a list dialog */

namespace velmora {

VELMORA_UI_COMMANDS(VELMORA_DECLARE_COMMAND)
VELMORA_UI_LOCAL_COMMANDS(VELMORA_DECLARE_COMMAND)

}  // namespace velmora
