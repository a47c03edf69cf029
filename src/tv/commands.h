// Command codes of the UI library. They keep their classic values, because menus,
// status lines and dialogs stored in resource files carry them as numbers.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr uint16_t cmValid = 0;
inline constexpr uint16_t cmQuit = 1;
inline constexpr uint16_t cmError = 2;
inline constexpr uint16_t cmMenu = 3;
inline constexpr uint16_t cmClose = 4;
inline constexpr uint16_t cmZoom = 5;
inline constexpr uint16_t cmResize = 6;
inline constexpr uint16_t cmNext = 7;
inline constexpr uint16_t cmPrev = 8;
inline constexpr uint16_t cmHelp = 9;
inline constexpr uint16_t cmOK = 10;
inline constexpr uint16_t cmCancel = 11;
inline constexpr uint16_t cmYes = 12;
inline constexpr uint16_t cmNo = 13;
inline constexpr uint16_t cmDefault = 14;
inline constexpr uint16_t cmCut = 20;
inline constexpr uint16_t cmCopy = 21;
inline constexpr uint16_t cmPaste = 22;
inline constexpr uint16_t cmUndo = 23;
inline constexpr uint16_t cmClear = 24;
inline constexpr uint16_t cmTile = 25;
inline constexpr uint16_t cmCascade = 26;
inline constexpr uint16_t cmNew = 30;
inline constexpr uint16_t cmOpen = 31;
inline constexpr uint16_t cmSave = 32;
inline constexpr uint16_t cmSaveAs = 33;
// Starts the user's shell with the terminal released.
inline constexpr uint16_t cmDosShell = 36;
inline constexpr uint16_t cmReceivedFocus = 50;
inline constexpr uint16_t cmReleasedFocus = 51;
inline constexpr uint16_t cmCommandSetChanged = 52;
inline constexpr uint16_t cmScrollBarChanged = 53;
inline constexpr uint16_t cmScrollBarClicked = 54;
inline constexpr uint16_t cmSelectWindowNum = 55;
inline constexpr uint16_t cmListItemSelected = 56;

// Dialog and control broadcasts: buttons taking and giving up the default role, input
// lines recording their history, the colour dialog's selectors and lists talking to each
// other, and the change-directory dialog's buttons.
inline constexpr uint16_t cmRecordHistory = 60;
inline constexpr uint16_t cmGrabDefault = 61;
inline constexpr uint16_t cmReleaseDefault = 62;
inline constexpr uint16_t cmColorForegroundChanged = 71;
inline constexpr uint16_t cmColorBackgroundChanged = 72;
inline constexpr uint16_t cmColorSet = 73;
inline constexpr uint16_t cmNewColorItem = 74;
inline constexpr uint16_t cmNewColorIndex = 75;
inline constexpr uint16_t cmSaveColorIndex = 76;
inline constexpr uint16_t cmChangeDir = 803;
inline constexpr uint16_t cmRevert = 804;

// Help contexts.
inline constexpr uint16_t hcNoContext = 0;
inline constexpr uint16_t hcDragging = 1;

}  // namespace velmora
