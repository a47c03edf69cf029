// Every command code of the program with its fixed number. Windows, dialogs, menus, the
// status line and the application talk through command and broadcast events carrying
// these codes, and the menus and the status line stored in velmora.dlg carry them as
// numbers, so a code never changes its number; a new command takes a number this list
// does not use. The UI library's own codes (cmQuit 1, cmMenu 3, cmOK 10, cmCut 20 ...)
// come from tv/commands.h, the codes of the program's widget classes from
// core/ui/ui_commands.h; both are included here.
//
// A few codes are used only among the controls of one dialog and may repeat a number
// that means something else outside it; they are marked "only within".
#pragma once

#include <cstdint>

#include "core/ui/ui_commands.h"
#include "tv/commands.h"
#include "tv/menuview.h"  // cmMainMenu 2000

namespace velmora {

// ---- Codes local to one dialog -----------------------------------------------------
inline constexpr uint16_t cmUnchooseItem = 7;    // only within the two-list dialog
inline constexpr uint16_t cmChooseItem = 8;      // only within the two-list dialog
inline constexpr uint16_t cmXlatNew = 30;        // only within the translation dialog
inline constexpr uint16_t cmVgaDefault = 100;    // only within the VGA palette dialog
inline constexpr uint16_t cmColourFocused = 300; // only within the VGA palette dialog
inline constexpr uint16_t cmImportColors = 2000; // only within the colour dialog

// ---- Editor ------------------------------------------------------------------------
inline constexpr uint16_t cmParagraphSetup = 45;
inline constexpr uint16_t cmInsertDate = 60;
inline constexpr uint16_t cmInsertTime = 61;
inline constexpr uint16_t cmDuplicateLine = 62;
inline constexpr uint16_t cmBoxMode = 64;
inline constexpr uint16_t cmEditMacroSetup = 72;
inline constexpr uint16_t cmToggleCursorLine = 73;
inline constexpr uint16_t cmToggleCursorColumn = 74;
inline constexpr uint16_t cmEditCompletionSetup = 75;
inline constexpr uint16_t cmToggleHeader = 76;
inline constexpr uint16_t cmEditOptionsSetup = 79;
inline constexpr uint16_t cmFind = 82;
inline constexpr uint16_t cmReplace = 83;
inline constexpr uint16_t cmSearchAgain = 84;
inline constexpr uint16_t cmReadFile = 101;
inline constexpr uint16_t cmInsertUuFile = 102;
inline constexpr uint16_t cmSearchBack = 103;
inline constexpr uint16_t cmFormatJustify = 240;
inline constexpr uint16_t cmFormatRight = 241;
inline constexpr uint16_t cmFormatLeft = 242;
inline constexpr uint16_t cmFormatCentre = 243;
inline constexpr uint16_t cmMoveBlock = 250;
inline constexpr uint16_t cmCopyBlock = 251;
inline constexpr uint16_t cmIndentBlock = 252;
inline constexpr uint16_t cmUnindentBlock = 253;
inline constexpr uint16_t cmUpperBlock = 254;
inline constexpr uint16_t cmLowerBlock = 255;
inline constexpr uint16_t cmGotoLine = 333;
inline constexpr uint16_t cmCharPicker = 524;
inline constexpr uint16_t cmToggleColumnBlock = 700;
inline constexpr uint16_t cmDeleteQuotes = 701;
inline constexpr uint16_t cmLayoutPrefix = 792;
inline constexpr uint16_t cmDeleteLine = 2021;
inline constexpr uint16_t cmAutosaveTick = 2301;

// ---- Application, setup dialogs and global commands --------------------------------
inline constexpr uint16_t cmAkaRoute = 85;
inline constexpr uint16_t cmMinesweeper = 100;
inline constexpr uint16_t cmScribletClosed = 107;
inline constexpr uint16_t cmAbout = 111;
inline constexpr uint16_t cmToggleLines = 112;
inline constexpr uint16_t cmScreenGrab = 113;
inline constexpr uint16_t cmAreafixRequest = 131;
inline constexpr uint16_t cmViewerSetup = 132;
inline constexpr uint16_t cmAkaSetup = 141;
inline constexpr uint16_t cmArchiveSetup = 142;
inline constexpr uint16_t cmSoundSetup = 146;
inline constexpr uint16_t cmNodelistSetup = 147;
inline constexpr uint16_t cmGroupsSetup = 150;  // also the Members button of the groups dialog
inline constexpr uint16_t cmUsersSetup = 151;
inline constexpr uint16_t cmAddressMacroSetup = 154;
inline constexpr uint16_t cmOriginTaglineSetup = 155;
inline constexpr uint16_t cmMsgListSetup = 156;
inline constexpr uint16_t cmColorsSetup = 160;
inline constexpr uint16_t cmScreenSaverSetup = 161;
inline constexpr uint16_t cmKludgeSetup = 180;
inline constexpr uint16_t cmRobotNameSetup = 181;
inline constexpr uint16_t cmInterfaceSetup = 191;
inline constexpr uint16_t cmLoadPalette = 192;
inline constexpr uint16_t cmSavePalette = 193;
inline constexpr uint16_t cmKeyMacroSetup = 200;
inline constexpr uint16_t cmMsgColorGroupSetup = 202;
inline constexpr uint16_t cmTemplateSetup = 203;
inline constexpr uint16_t cmMacroRecord = 205;
inline constexpr uint16_t cmScriblet = 209;
inline constexpr uint16_t cmVgaPalette = 1000;
inline constexpr uint16_t cmEchoAttrSetup = 1300;
inline constexpr uint16_t cmNetAttrSetup = 1301;
inline constexpr uint16_t cmShowMacroKeys = 2009;
inline constexpr uint16_t cmFlagFileSetup = 2015;
inline constexpr uint16_t cmShowTextPos = 2016;
inline constexpr uint16_t cmViewerFlagsSetup = 2017;
inline constexpr uint16_t cmWindowList = 2023;
inline constexpr uint16_t cmGetTitle = 2025;
inline constexpr uint16_t cmXlatSetup = 2302;
// User tools: cmUserTool + the tool's index, up to cmUserToolLast.
inline constexpr uint16_t cmUserTool = 2400;
inline constexpr uint16_t cmUserToolLast = 2500;
inline constexpr uint16_t cmAddNodelist = 3200;

// ---- Area list ---------------------------------------------------------------------
inline constexpr uint16_t cmOpenArea = 106;
inline constexpr uint16_t cmPanelColumns = 120;
inline constexpr uint16_t cmPanelSort = 121;
inline constexpr uint16_t cmAreaMemberGroup = 122;
inline constexpr uint16_t cmMarkAreas = 123;
inline constexpr uint16_t cmUnmarkAreas = 124;
inline constexpr uint16_t cmInvertMarks = 125;
inline constexpr uint16_t cmPanelGroups = 126;
inline constexpr uint16_t cmTogglePanels = 130;
inline constexpr uint16_t cmImportArchive = 143;
inline constexpr uint16_t cmRecount = 144;
inline constexpr uint16_t cmExportArchive = 145;
inline constexpr uint16_t cmColorGroupSetup = 152;
inline constexpr uint16_t cmSortGroupSetup = 153;
inline constexpr uint16_t cmQuickAreaMenu = 208;
inline constexpr uint16_t cmScanAreas = 1202;
inline constexpr uint16_t cmNextUnreadArea = 2012;
inline constexpr uint16_t cmRecountAreas = 2013;
inline constexpr uint16_t cmPackArea = 2018;

// ---- Reader, message list, thread tree and composing -------------------------------
inline constexpr uint16_t cmGotoMsg = 115;
inline constexpr uint16_t cmSubjectOrder = 133;
inline constexpr uint16_t cmNewMsg = 170;
inline constexpr uint16_t cmEditMsg = 171;
inline constexpr uint16_t cmReply = 172;
inline constexpr uint16_t cmComment = 173;
inline constexpr uint16_t cmForward = 174;
inline constexpr uint16_t cmReplyElsewhere = 175;
inline constexpr uint16_t cmCommentElsewhere = 176;
// The reader's preparation for composing alone (no composing command follows).
inline constexpr uint16_t cmPrepareCompose = 177;
inline constexpr uint16_t cmCopyMove = 178;
inline constexpr uint16_t cmToggleKludges = 182;
inline constexpr uint16_t cmUudecode = 183;
inline constexpr uint16_t cmPostUue = 184;
inline constexpr uint16_t cmUudecodeFromHere = 185;
inline constexpr uint16_t cmMsgList = 190;
inline constexpr uint16_t cmThreadTree = 194;
inline constexpr uint16_t cmStartSearch = 195;  // also the nodelist browser's search button
inline constexpr uint16_t cmRepeatSearch = 196;
inline constexpr uint16_t cmExportText = 198;
inline constexpr uint16_t cmChooseUser = 199;
inline constexpr uint16_t cmRequestFiles = 204;
inline constexpr uint16_t cmAddressBook = 206;
inline constexpr uint16_t cmRobotBook = 207;
inline constexpr uint16_t cmMsgComposed = 210;
inline constexpr uint16_t cmPostText = 2010;
inline constexpr uint16_t cmNodelistBrowse = 2011;
inline constexpr uint16_t cmXltRecode = 2014;
inline constexpr uint16_t cmTextWindow = 2019;
inline constexpr uint16_t cmAttachFile = 2020;
inline constexpr uint16_t cmToggleMsgHead = 2022;
inline constexpr uint16_t cmTwitName = 4000;
inline constexpr uint16_t cmTwitTo = 4001;
inline constexpr uint16_t cmTwitSubj = 4002;
inline constexpr uint16_t cmAddSenderToBook = 4006;
inline constexpr uint16_t cmAddRecipientToBook = 4007;

}  // namespace velmora
