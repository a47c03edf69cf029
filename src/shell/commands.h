// Every command code of the program with its fixed number. Windows, dialogs, menus, the
// status line and the application talk through command and broadcast events carrying
// these codes, and the menus and the status line stored in velmora.dlg carry them as
// numbers, so a code never changes its number; a new command takes a number this list
// does not use. The UI library's own codes (cmQuit 1, cmMenu 3, cmOK 10, cmCut 20 ...)
// come from tv/commands.h, the codes of the program's widget classes from
// core/ui/ui_commands.h; both are included here.
//
// The codes are X(name, number) tables, one per part of the program, that declare the
// constants below and that the tests read, so a new code is checked as soon as it is
// added. VELMORA_COMMANDS is every program code whose number means one thing only. The
// codes of VELMORA_LOCAL_COMMANDS are used only among the controls of one dialog and
// may repeat a number that means something else outside it.
#pragma once

#include <cstdint>

#include "core/ui/ui_commands.h"
#include "tv/commands.h"

// Codes used only within one dialog.
#define VELMORA_LOCAL_COMMANDS(X)                                  \
  X(cmUnchooseItem, 7) /* only within the two-list dialog */       \
  X(cmChooseItem, 8) /* only within the two-list dialog */         \
  X(cmXlatNew, 30) /* only within the translation dialog */        \
  X(cmVgaDefault, 100) /* only within the VGA palette dialog */    \
  X(cmColourFocused, 300) /* only within the VGA palette dialog */ \
  X(cmImportColors, 2000) /* only within the colour dialog */

// Editor.
#define VELMORA_EDITOR_COMMANDS(X) \
  X(cmParagraphSetup, 45)          \
  X(cmInsertDate, 60)              \
  X(cmInsertTime, 61)              \
  X(cmDuplicateLine, 62)           \
  X(cmBoxMode, 64)                 \
  X(cmEditMacroSetup, 72)          \
  X(cmToggleCursorLine, 73)        \
  X(cmToggleCursorColumn, 74)      \
  X(cmEditCompletionSetup, 75)     \
  X(cmToggleHeader, 76)            \
  X(cmEditOptionsSetup, 79)        \
  X(cmFind, 82)                    \
  X(cmReplace, 83)                 \
  X(cmSearchAgain, 84)             \
  X(cmReadFile, 101)               \
  X(cmInsertUuFile, 102)           \
  X(cmSearchBack, 103)             \
  X(cmFormatJustify, 240)          \
  X(cmFormatRight, 241)            \
  X(cmFormatLeft, 242)             \
  X(cmFormatCentre, 243)           \
  X(cmMoveBlock, 250)              \
  X(cmCopyBlock, 251)              \
  X(cmIndentBlock, 252)            \
  X(cmUnindentBlock, 253)          \
  X(cmUpperBlock, 254)             \
  X(cmLowerBlock, 255)             \
  X(cmGotoLine, 333)               \
  X(cmCharPicker, 524)             \
  X(cmToggleColumnBlock, 700)      \
  X(cmDeleteQuotes, 701)           \
  X(cmLayoutPrefix, 792)           \
  X(cmDeleteLine, 2021)            \
  X(cmAutosaveTick, 2301)

// Application, setup dialogs and global commands.
#define VELMORA_APP_COMMANDS(X)                                            \
  X(cmAkaRoute, 85)                                                        \
  X(cmMinesweeper, 100)                                                    \
  X(cmScribletClosed, 107)                                                 \
  X(cmAbout, 111)                                                          \
  X(cmToggleLines, 112)                                                    \
  X(cmScreenGrab, 113)                                                     \
  X(cmAreafixRequest, 131)                                                 \
  X(cmViewerSetup, 132)                                                    \
  X(cmAkaSetup, 141)                                                       \
  X(cmArchiveSetup, 142)                                                   \
  X(cmSoundSetup, 146)                                                     \
  X(cmNodelistSetup, 147)                                                  \
  X(cmGroupsSetup, 150) /* also the Members button of the groups dialog */ \
  X(cmUsersSetup, 151)                                                     \
  X(cmAddressMacroSetup, 154)                                              \
  X(cmOriginTaglineSetup, 155)                                             \
  X(cmMsgListSetup, 156)                                                   \
  X(cmColorsSetup, 160)                                                    \
  X(cmScreenSaverSetup, 161)                                               \
  X(cmKludgeSetup, 180)                                                    \
  X(cmRobotNameSetup, 181)                                                 \
  X(cmInterfaceSetup, 191)                                                 \
  X(cmLoadPalette, 192)                                                    \
  X(cmSavePalette, 193)                                                    \
  X(cmKeyMacroSetup, 200)                                                  \
  X(cmMsgColorGroupSetup, 202)                                             \
  X(cmTemplateSetup, 203)                                                  \
  X(cmMacroRecord, 205)                                                    \
  X(cmScriblet, 209)                                                       \
  X(cmVgaPalette, 1000)                                                    \
  X(cmEchoAttrSetup, 1300)                                                 \
  X(cmNetAttrSetup, 1301)                                                  \
  X(cmShowMacroKeys, 2009)                                                 \
  X(cmFlagFileSetup, 2015)                                                 \
  X(cmShowTextPos, 2016)                                                   \
  X(cmViewerFlagsSetup, 2017)                                              \
  X(cmWindowList, 2023)                                                    \
  X(cmGetTitle, 2025)                                                      \
  X(cmXlatSetup, 2302)                                                     \
  /* User tools: cmUserTool + the tool's index, up to cmUserToolLast. */   \
  X(cmUserTool, 2400)                                                      \
  X(cmUserToolLast, 2500)                                                  \
  X(cmAddNodelist, 3200)

// Area list.
#define VELMORA_AREA_COMMANDS(X) \
  X(cmOpenArea, 106)             \
  X(cmPanelColumns, 120)         \
  X(cmPanelSort, 121)            \
  X(cmAreaMemberGroup, 122)      \
  X(cmMarkAreas, 123)            \
  X(cmUnmarkAreas, 124)          \
  X(cmInvertMarks, 125)          \
  X(cmPanelGroups, 126)          \
  X(cmTogglePanels, 130)         \
  X(cmImportArchive, 143)        \
  X(cmRecount, 144)              \
  X(cmExportArchive, 145)        \
  X(cmColorGroupSetup, 152)      \
  X(cmSortGroupSetup, 153)       \
  X(cmQuickAreaMenu, 208)        \
  X(cmScanAreas, 1202)           \
  X(cmNextUnreadArea, 2012)      \
  X(cmRecountAreas, 2013)        \
  X(cmPackArea, 2018)

// Reader, message list, thread tree and composing.
#define VELMORA_READER_COMMANDS(X)                                                   \
  X(cmGotoMsg, 115)                                                                  \
  X(cmSubjectOrder, 133)                                                             \
  X(cmNewMsg, 170)                                                                   \
  X(cmEditMsg, 171)                                                                  \
  X(cmReply, 172)                                                                    \
  X(cmComment, 173)                                                                  \
  X(cmForward, 174)                                                                  \
  X(cmReplyElsewhere, 175)                                                           \
  X(cmCommentElsewhere, 176)                                                         \
  /* The reader's preparation for composing alone (no composing command follows). */ \
  X(cmPrepareCompose, 177)                                                           \
  X(cmCopyMove, 178)                                                                 \
  X(cmToggleKludges, 182)                                                            \
  X(cmUudecode, 183)                                                                 \
  X(cmPostUue, 184)                                                                  \
  X(cmUudecodeFromHere, 185)                                                         \
  X(cmMsgList, 190)                                                                  \
  X(cmThreadTree, 194)                                                               \
  X(cmStartSearch, 195) /* also the nodelist browser's search button */              \
  X(cmRepeatSearch, 196)                                                             \
  X(cmExportText, 198)                                                               \
  X(cmChooseUser, 199)                                                               \
  X(cmRequestFiles, 204)                                                             \
  X(cmAddressBook, 206)                                                              \
  X(cmRobotBook, 207)                                                                \
  X(cmMsgComposed, 210)                                                              \
  X(cmPostText, 2010)                                                                \
  X(cmNodelistBrowse, 2011)                                                          \
  X(cmXltRecode, 2014)                                                               \
  X(cmTextWindow, 2019)                                                              \
  X(cmAttachFile, 2020)                                                              \
  X(cmToggleMsgHead, 2022)                                                           \
  X(cmTwitName, 4000)                                                                \
  X(cmTwitTo, 4001)                                                                  \
  X(cmTwitSubj, 4002)                                                                \
  X(cmAddSenderToBook, 4006)                                                         \
  X(cmAddRecipientToBook, 4007)

// Every program code whose number means one thing only.
#define VELMORA_COMMANDS(X)   \
  VELMORA_EDITOR_COMMANDS(X) \
  VELMORA_APP_COMMANDS(X)    \
  VELMORA_AREA_COMMANDS(X)   \
  VELMORA_READER_COMMANDS(X)

namespace velmora {

VELMORA_LOCAL_COMMANDS(VELMORA_DECLARE_COMMAND)
VELMORA_COMMANDS(VELMORA_DECLARE_COMMAND)

}  // namespace velmora
