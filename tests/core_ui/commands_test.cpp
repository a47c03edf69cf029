// The command codes: every code outside the dialog-local ones means one thing only, and
// the numbers other programs' stored files and the windows rely on stay where they are.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell/commands.h"

namespace velmora {
namespace {

#define CODE(c) {#c, c}

TEST(CommandCodes, NoTwoCommandsShareANumber) {
  const std::pair<const char*, uint16_t> kCodes[] = {
      CODE(cmQuit), CODE(cmMenu), CODE(cmClose), CODE(cmZoom), CODE(cmResize), CODE(cmNext),
      CODE(cmPrev), CODE(cmHelp), CODE(cmOK), CODE(cmCancel), CODE(cmYes), CODE(cmNo),
      CODE(cmCut), CODE(cmCopy), CODE(cmPaste), CODE(cmUndo), CODE(cmClear), CODE(cmTile),
      CODE(cmCascade), CODE(cmNew), CODE(cmSave), CODE(cmSaveAs), CODE(cmDosShell),
      CODE(cmReceivedFocus), CODE(cmCommandSetChanged), CODE(cmScrollBarChanged),
      CODE(cmListItemSelected), CODE(cmMainMenu), CODE(cmFileChosen), CODE(cmCharFocused),
      CODE(cmDisposeView), CODE(cmListDelete), CODE(cmListInsert), CODE(cmListEdit),
      CODE(cmListInsertAlt), CODE(cmParagraphSetup), CODE(cmInsertDate), CODE(cmInsertTime),
      CODE(cmDuplicateLine), CODE(cmBoxMode), CODE(cmEditMacroSetup), CODE(cmToggleCursorLine),
      CODE(cmToggleCursorColumn), CODE(cmEditCompletionSetup), CODE(cmToggleHeader),
      CODE(cmEditOptionsSetup), CODE(cmFind), CODE(cmReplace), CODE(cmSearchAgain),
      CODE(cmReadFile), CODE(cmInsertUuFile), CODE(cmSearchBack), CODE(cmFormatJustify),
      CODE(cmFormatRight), CODE(cmFormatLeft), CODE(cmFormatCentre), CODE(cmMoveBlock),
      CODE(cmCopyBlock), CODE(cmIndentBlock), CODE(cmUnindentBlock), CODE(cmUpperBlock),
      CODE(cmLowerBlock), CODE(cmGotoLine), CODE(cmCharPicker), CODE(cmToggleColumnBlock),
      CODE(cmDeleteQuotes), CODE(cmLayoutPrefix), CODE(cmDeleteLine), CODE(cmAutosaveTick),
      CODE(cmAkaRoute), CODE(cmMinesweeper), CODE(cmScribletClosed), CODE(cmAbout),
      CODE(cmToggleLines), CODE(cmScreenGrab), CODE(cmAreafixRequest), CODE(cmViewerSetup),
      CODE(cmAkaSetup), CODE(cmArchiveSetup), CODE(cmSoundSetup), CODE(cmNodelistSetup),
      CODE(cmGroupsSetup), CODE(cmUsersSetup), CODE(cmAddressMacroSetup),
      CODE(cmOriginTaglineSetup), CODE(cmMsgListSetup), CODE(cmColorsSetup),
      CODE(cmScreenSaverSetup), CODE(cmKludgeSetup), CODE(cmRobotNameSetup),
      CODE(cmInterfaceSetup), CODE(cmLoadPalette), CODE(cmSavePalette), CODE(cmKeyMacroSetup),
      CODE(cmMsgColorGroupSetup), CODE(cmTemplateSetup), CODE(cmMacroRecord), CODE(cmScriblet),
      CODE(cmVgaPalette), CODE(cmEchoAttrSetup), CODE(cmNetAttrSetup), CODE(cmShowMacroKeys),
      CODE(cmFlagFileSetup), CODE(cmShowTextPos), CODE(cmViewerFlagsSetup),
      CODE(cmWindowList), CODE(cmGetTitle), CODE(cmXlatSetup), CODE(cmUserTool),
      CODE(cmUserToolLast), CODE(cmAddNodelist), CODE(cmOpenArea), CODE(cmPanelColumns),
      CODE(cmPanelSort), CODE(cmAreaMemberGroup), CODE(cmMarkAreas), CODE(cmUnmarkAreas),
      CODE(cmInvertMarks), CODE(cmPanelGroups), CODE(cmTogglePanels), CODE(cmImportArchive),
      CODE(cmRecount), CODE(cmExportArchive), CODE(cmColorGroupSetup), CODE(cmSortGroupSetup),
      CODE(cmQuickAreaMenu), CODE(cmScanAreas), CODE(cmNextUnreadArea), CODE(cmRecountAreas),
      CODE(cmPackArea), CODE(cmGotoMsg), CODE(cmSubjectOrder), CODE(cmNewMsg), CODE(cmEditMsg),
      CODE(cmReply), CODE(cmComment), CODE(cmForward), CODE(cmReplyElsewhere),
      CODE(cmCommentElsewhere), CODE(cmPrepareCompose), CODE(cmCopyMove),
      CODE(cmToggleKludges), CODE(cmUudecode), CODE(cmPostUue), CODE(cmUudecodeFromHere),
      CODE(cmMsgList), CODE(cmThreadTree), CODE(cmStartSearch), CODE(cmRepeatSearch),
      CODE(cmExportText), CODE(cmChooseUser), CODE(cmRequestFiles), CODE(cmAddressBook),
      CODE(cmRobotBook), CODE(cmMsgComposed), CODE(cmPostText), CODE(cmNodelistBrowse),
      CODE(cmXltRecode), CODE(cmTextWindow), CODE(cmAttachFile), CODE(cmToggleMsgHead),
      CODE(cmTwitName), CODE(cmTwitTo), CODE(cmTwitSubj), CODE(cmAddSenderToBook),
      CODE(cmAddRecipientToBook)};
  std::map<uint16_t, std::string> seen;
  for (const auto& [name, code] : kCodes) {
    auto [it, fresh] = seen.emplace(code, name);
    EXPECT_TRUE(fresh) << name << " has the number of " << it->second;
  }
  // No program code lands inside the user tools' range.
  for (const auto& [name, code] : kCodes)
    if (code > cmUserTool && code < cmUserToolLast) ADD_FAILURE() << name;
}

TEST(CommandCodes, TheNumbersOthersRelyOnStayPut) {
  // Stored menus, the status line and the windows' messages carry these numbers.
  EXPECT_EQ(cmMenu, 3);
  EXPECT_EQ(cmDisposeView, 114);
  EXPECT_EQ(cmMsgComposed, 210);
  EXPECT_EQ(cmMainMenu, 2000);
  EXPECT_EQ(cmGetTitle, 2025);
  EXPECT_EQ(cmUserTool, 2400);
  EXPECT_EQ(cmUserToolLast, 2500);
  // The dialog-local codes repeat numbers on purpose.
  EXPECT_EQ(cmImportColors, cmMainMenu);
  EXPECT_EQ(cmInsertAtFocus, cmColourFocused);
  EXPECT_EQ(cmVgaDefault, cmMinesweeper);
  EXPECT_EQ(cmXlatNew, cmNew);
  EXPECT_EQ(cmChooseItem, cmPrev);
  EXPECT_EQ(cmUnchooseItem, cmNext);
}

}  // namespace
}  // namespace velmora
