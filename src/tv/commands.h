// Command codes of the UI library. They keep their classic values, because menus,
// status lines and dialogs stored in resource files carry them as numbers.
//
// Each group is a table of X(name, number) entries, so a test reads the same list the
// declarations come from and no code escapes its check:
//   #define SHOW(name, number) {#name, number},
//   VELMORA_TV_COMMANDS(SHOW)
#pragma once

#include <cstdint>

// Commands and the library's broadcasts; together with the program's codes
// (shell/commands.h) each of these numbers means one thing only.
#define VELMORA_TV_COMMANDS(X)                                                     \
  X(cmValid, 0)                                                                    \
  X(cmQuit, 1)                                                                     \
  X(cmError, 2)                                                                    \
  X(cmMenu, 3)                                                                     \
  X(cmClose, 4)                                                                    \
  X(cmZoom, 5)                                                                     \
  X(cmResize, 6)                                                                   \
  X(cmNext, 7)                                                                     \
  X(cmPrev, 8)                                                                     \
  X(cmHelp, 9)                                                                     \
  X(cmOK, 10)                                                                      \
  X(cmCancel, 11)                                                                  \
  X(cmYes, 12)                                                                     \
  X(cmNo, 13)                                                                      \
  X(cmDefault, 14)                                                                 \
  X(cmCut, 20)                                                                     \
  X(cmCopy, 21)                                                                    \
  X(cmPaste, 22)                                                                   \
  X(cmUndo, 23)                                                                    \
  X(cmClear, 24)                                                                   \
  X(cmTile, 25)                                                                    \
  X(cmCascade, 26)                                                                 \
  X(cmNew, 30)                                                                     \
  X(cmOpen, 31)                                                                    \
  X(cmSave, 32)                                                                    \
  X(cmSaveAs, 33)                                                                  \
  /* Starts the user's shell with the terminal released. */                       \
  X(cmDosShell, 36)                                                                \
  X(cmReceivedFocus, 50)                                                           \
  X(cmReleasedFocus, 51)                                                           \
  X(cmCommandSetChanged, 52)                                                       \
  X(cmScrollBarChanged, 53)                                                        \
  X(cmScrollBarClicked, 54)                                                        \
  X(cmSelectWindowNum, 55)                                                         \
  X(cmListItemSelected, 56)                                                        \
  /* The list box's editing commands (tv/listbox.h): remove the focused string, */ \
  /* insert one entered in dialog 31, edit the focused one in dialog 31, insert */ \
  /* one entered in dialog 33. */                                                  \
  X(cmListDelete, 301)                                                             \
  X(cmListInsert, 302)                                                             \
  X(cmListEdit, 303)                                                               \
  X(cmListInsertAlt, 304)                                                          \
  X(cmChangeDir, 803)                                                              \
  X(cmRevert, 804)                                                                 \
  /* Broadcast to the application when a window's own menu bar hands over to the */ \
  /* main bar (tv/menuview.h). */                                                  \
  X(cmMainMenu, 2000)

// Broadcasts among the controls of one dialog: buttons taking and giving up the default
// role, input lines recording their history, the colour dialog's selectors and lists
// talking to each other. They never leave the dialog, so their numbers may repeat
// program commands.
#define VELMORA_TV_CONTROL_BROADCASTS(X) \
  X(cmRecordHistory, 60)                 \
  X(cmGrabDefault, 61)                   \
  X(cmReleaseDefault, 62)                \
  X(cmColorForegroundChanged, 71)        \
  X(cmColorBackgroundChanged, 72)        \
  X(cmColorSet, 73)                      \
  X(cmNewColorItem, 74)                  \
  X(cmNewColorIndex, 75)                 \
  X(cmSaveColorIndex, 76)

namespace velmora {

#define VELMORA_DECLARE_COMMAND(name, number) inline constexpr uint16_t name = number;
VELMORA_TV_COMMANDS(VELMORA_DECLARE_COMMAND)
VELMORA_TV_CONTROL_BROADCASTS(VELMORA_DECLARE_COMMAND)

// Help contexts.
inline constexpr uint16_t hcNoContext = 0;
inline constexpr uint16_t hcDragging = 1;

}  // namespace velmora
