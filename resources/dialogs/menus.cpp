// The menu bars and the status line of velmora.dlg: the hidden main menu bar (1), the
// editor window's bar (2), the reader window's bar (3) and the status line (4). Every
// command a user gives from a menu is here; the commands that windows send among
// themselves (disposal, titles, ticks, list buttons) are not.
#include "core/ui/menus.h"
#include "shell/commands.h"
#include "stored_objects.h"
#include "tv/keys.h"
#include "tv/statusline.h"

namespace velmora::dialogs {

namespace {

// The state flag of a bar that a lone Alt tap opens and closes.
constexpr uint16_t kLoneAltBar = 0x2000;
// Function keys the library names no constant for.
constexpr uint16_t kbCtrlF5 = 0x6200;
// Both codes hold the keyboard scan code in the high byte and zero in the low byte, as function
// keys do. Shifted function keys start at 0x54 for F1, so F6 is 0x54 + 5 = 0x59. Ctrl ones start
// at 0x5E, so F5 is 0x5E + 4 = 0x62.
constexpr uint16_t kbShiftF6 = 0x5900;

// The right and bottom edges lie outside the rectangle, so this is row 0 over columns 0 to 79. All
// three bars use it.
const TRect kBarRect(0, 0, 80, 1);

// Carries no key of its own, so the item is chosen from the open menu. The list is built from its
// end: the innermost call runs first and its result becomes the next of the item around it.
// Leaving next out ends the list. The letter between tildes is the item's shortcut inside its menu
// and should occur once there, since the first match wins.
TMenuItem* Item(const char* name, uint16_t command, TMenuItem* next = nullptr) {
  return NewItem(name, "", kbNoKey, command, hcNoContext, next);
}

// An item that also shows the key giving the same command.
TMenuItem* Keyed(const char* name, const char* key_text, uint16_t key, uint16_t command,
                 TMenuItem* next = nullptr) {
  // key_text is only drawn, while key is what gets matched against the keyboard. Nothing ties the
  // two together, so change them as a pair.
  return NewItem(name, key_text, key, command, hcNoContext, next);
}

// Two chains meet here: items hang below the title, while next is the title to its right on the
// bar. Swapping them would still compile, as both are TMenuItem pointers.
TMenuItem* Sub(const char* name, TMenuItem* items, TMenuItem* next = nullptr) {
  return NewSubMenu(name, hcNoContext, NewMenu(items), next);
}

// Each entry opens a parenthesis that closes at the end of the list, so adding an item here or in
// another menu needs one more closing parenthesis before next. One too few would pull next into
// the item list instead of leaving it to Sub.
TMenuItem* ProgramMenu(TMenuItem* next) {
  return Sub("~V~elmora",
      Item("~A~bout", cmAbout,
      Item("~N~otepad", cmScriblet,
      Item("~W~indow list", cmWindowList,
      Item("Screen ~g~rab", cmScreenGrab,
      Item("~L~oad palette", cmLoadPalette,
      Item("~S~ave palette", cmSavePalette,
      Item("~M~inesweeper", cmMinesweeper,
      Item("~D~OS shell", cmDosShell,
      Keyed("E~x~it", "Alt+X", kbAltX, cmQuit,
      // The user tools follow this separator; the program rebuilds that part.
      NewLine()))))))))), next);
}

// The three separators split the list into four groups: reading and counting, marking, panel
// layout, and base or archive work. NewLine takes the rest of the list as its argument, so a
// separator in the middle must wrap what follows or the later items are lost.
TMenuItem* AreasMenu(TMenuItem* next) {
  return Sub("~A~reas",
      Item("~O~pen", cmOpenArea,
      Item("~N~ext unread area", cmNextUnreadArea,
      Item("~Q~uick areas", cmQuickAreaMenu,
      Item("~S~can all areas", cmScanAreas,
      Item("~R~ecount this area", cmRecount,
      Item("Recount a~l~l areas", cmRecountAreas,
      NewLine(
      Item("~M~ark by mask", cmMarkAreas,
      Item("~U~nmark by mask", cmUnmarkAreas,
      Item("~I~nvert marks", cmInvertMarks,
      Item("Member ~g~roup", cmAreaMemberGroup,
      NewLine(
      Item("~C~olumns", cmPanelColumns,
      Item("Sor~t~ order", cmPanelSort,
      Item("S~h~own groups", cmPanelGroups,
      Item("Two ~p~anels", cmTogglePanels,
      NewLine(
      Item("~E~xport to archive", cmExportArchive,
      Item("Import from archi~v~e", cmImportArchive,
      Item("Sort the ~b~ase", cmPackArea,
      Item("Are~a~fix request", cmAreafixRequest))))))))))))))))))))), next);
}

TMenuItem* SetupMenu(TMenuItem* next) {
  return Sub("~S~etup",
      Item("~G~roups", cmGroupsSetup,
      Item("~U~sers", cmUsersSetup,
      Item("~O~wn addresses", cmAkaSetup,
      Item("Address ~m~acros", cmAddressMacroSetup,
      Item("Origins and ~t~aglines", cmOriginTaglineSetup,
      Item("T~e~mplates", cmTemplateSetup,
      Item("~K~ludges", cmKludgeSetup,
      Item("~R~obot names", cmRobotNameSetup,
      Item("Ke~y~s and tools", cmKeyMacroSetup,
      Item("~C~haracter sets", cmXlatSetup,
      NewLine(
      Item("~N~odelists", cmNodelistSetup,
      Item("~A~rchiver", cmArchiveSetup,
      Item("~F~lag files", cmFlagFileSetup)))))))))))))), next);
}

TMenuItem* OptionsMenu(TMenuItem* next) {
  return Sub("~O~ptions",
      Item("~V~iewer", cmViewerSetup,
      Item("Message ~l~ist", cmMsgListSetup,
      Item("~I~nterface", cmInterfaceSetup,
      Item("~C~olours", cmColorsSetup,
      Item("~A~rea colour groups", cmColorGroupSetup,
      Item("~M~essage colour groups", cmMsgColorGroupSetup,
      Item("~S~ort groups", cmSortGroupSetup,
      Item("Soun~d~s", cmSoundSetup,
      Item("Sc~r~een saver", cmScreenSaverSetup))))))))), next);
}

// The six keyed items repeat key and command pairs that StatusLine also binds. Change a key in
// both places, or the menu will show one key while the status line still answers to another.
TMenuItem* WindowMenu(TMenuItem* next) {
  return Sub("~W~indow",
      Item("~T~ile", cmTile,
      Item("C~a~scade", cmCascade,
      Keyed("~N~ext", "F6", kbF6, cmNext,
      Keyed("~P~revious", "Shift+F6", kbShiftF6, cmPrev,
      Keyed("~Z~oom", "F5", kbF5, cmZoom,
      Keyed("~S~ize/move", "Ctrl+F5", kbCtrlF5, cmResize,
      Keyed("~C~lose", "Alt+F3", kbAltF3, cmClose,
      Keyed("~L~ist", "Alt+0", kbAlt0, cmWindowList)))))))), next);
}

// Takes no next because it is the last title on the main bar; its Sub call leaves the chain ended.
TMenuItem* HelpMenu() {
  return Sub("~H~elp", Keyed("~C~ontents", "F1", kbF1, cmHelp, Item("~A~bout", cmAbout)));
}

// F2 has no entry in StatusLine, so this item is what ties the key to cmSave. Alt+F3 is bound in
// both.
TMenuItem* EditorFileMenu(TMenuItem* next) {
  return Sub("~F~ile",
      Keyed("~S~ave", "F2", kbF2, cmSave,
      Item("Save ~a~s", cmSaveAs,
      Item("~R~ead a file in", cmReadFile,
      Item("Insert ~u~uencoded file", cmInsertUuFile,
      NewLine(
      Keyed("~C~lose", "Alt+F3", kbAltF3, cmClose)))))), next);
}

TMenuItem* EditorEditMenu(TMenuItem* next) {
  return Sub("~E~dit",
      Item("~U~ndo", cmUndo,
      Item("Cu~t~", cmCut,
      Item("~C~opy", cmCopy,
      Item("~P~aste", cmPaste,
      Item("C~l~ear", cmClear,
      NewLine(
      Item("~D~uplicate line", cmDuplicateLine,
      Item("D~e~lete line", cmDeleteLine,
      Item("Delete ~q~uotes", cmDeleteQuotes,
      Item("Insert d~a~te", cmInsertDate,
      Item("Insert t~i~me", cmInsertTime,
      Item("C~h~aracter table", cmCharPicker,
      Item("~K~eyboard layout prefix", cmLayoutPrefix))))))))))))), next);
}

// Copy here sends cmCopyBlock, not the cmCopy of the Edit menu. Both use the letter C without a
// clash, because a letter is looked up only in the menu that is open.
TMenuItem* EditorBlockMenu(TMenuItem* next) {
  return Sub("~B~lock",
      Item("~M~ove", cmMoveBlock,
      Item("~C~opy", cmCopyBlock,
      Item("~I~ndent", cmIndentBlock,
      Item("~U~nindent", cmUnindentBlock,
      Item("Up~p~er case", cmUpperBlock,
      Item("~L~ower case", cmLowerBlock,
      NewLine(
      Item("Colum~n~ block", cmToggleColumnBlock,
      Item("~B~ox drawing", cmBoxMode))))))))), next);
}

TMenuItem* EditorSearchMenu(TMenuItem* next) {
  return Sub("~S~earch",
      Item("~F~ind", cmFind,
      Item("~R~eplace", cmReplace,
      Item("Search ~a~gain", cmSearchAgain,
      Item("Search ~b~ack", cmSearchBack,
      Item("~G~o to line", cmGotoLine))))), next);
}

// The title's letter is O because F already opens File on this bar. That in turn leaves T for
// Options.
TMenuItem* EditorFormatMenu(TMenuItem* next) {
  return Sub("F~o~rmat",
      Item("~J~ustify", cmFormatJustify,
      Item("~R~ight", cmFormatRight,
      Item("~L~eft", cmFormatLeft,
      Item("~C~entre", cmFormatCentre)))), next);
}

TMenuItem* EditorOptionsMenu() {
  return Sub("Op~t~ions",
      Item("~E~ditor options", cmEditOptionsSetup,
      Item("~P~aragraph", cmParagraphSetup,
      Item("~M~acros", cmEditMacroSetup,
      Item("Word ~c~ompletion", cmEditCompletionSetup,
      NewLine(
      Item("Message ~h~eader", cmToggleHeader,
      Item("Cursor ~l~ine", cmToggleCursorLine,
      Item("Cursor col~u~mn", cmToggleCursorColumn)))))))));
}

TMenuItem* ReaderMessageMenu(TMenuItem* next) {
  return Sub("~M~essage",
      Item("~N~ew", cmNewMsg,
      Item("~R~eply", cmReply,
      Item("~C~omment", cmComment,
      Item("Reply ~e~lsewhere", cmReplyElsewhere,
      Item("Comment else~w~here", cmCommentElsewhere,
      Item("~F~orward", cmForward,
      Item("E~d~it", cmEditMsg,
      Item("Co~p~y or move", cmCopyMove,
      NewLine(
      Item("E~x~port as text", cmExportText,
      Item("Post a ~t~ext file", cmPostText,
      Item("Post a file ~u~uencoded", cmPostUue,
      Item("Re~q~uest mentioned files", cmRequestFiles))))))))))))), next);
}

// cmNextUnreadArea and cmRecountAreas are also sent from AreasMenu, so a handler for either must
// expect it from both bars.
TMenuItem* ReaderViewMenu(TMenuItem* next) {
  return Sub("~V~iew",
      Item("Message ~l~ist", cmMsgList,
      Item("~T~hread tree", cmThreadTree,
      Item("~S~ubject order", cmSubjectOrder,
      Item("~K~ludges", cmToggleKludges,
      Item("Te~x~t window", cmTextWindow,
      Item("~R~ecode", cmXltRecode,
      Item("~G~o to message", cmGotoMsg,
      Item("Re~c~ount", cmRecountAreas,
      Item("Next ~u~nread area", cmNextUnreadArea))))))))), next);
}

TMenuItem* ReaderSearchMenu(TMenuItem* next) {
  // Alt+S belongs to the reader's marking menu, so the bar's hotkey is R.
  return Sub("Sea~r~ch",
      Item("~S~earch", cmStartSearch,
      Item("~R~epeat search", cmRepeatSearch)), next);
}

TMenuItem* ReaderToolsMenu(TMenuItem* next) {
  return Sub("~T~ools",
      Item("~U~udecode", cmUudecode,
      Item("Uudecode ~f~rom here", cmUudecodeFromHere,
      Item("~N~odelist", cmNodelistBrowse,
      Item("~A~ddress book", cmAddressBook,
      Item("~R~obot book", cmRobotBook,
      Item("~C~hoose a user", cmChooseUser,
      Item("Add ~s~ender to the book", cmAddSenderToBook,
      Item("Add reci~p~ient to the book", cmAddRecipientToBook,
      NewLine(
      Item("~T~wit the sender", cmTwitName,
      Item("Twit the recip~i~ent", cmTwitTo,
      Item("Twit the su~b~ject", cmTwitSubj)))))))))))), next);
}

// The letter is E because S is taken in the reader, as for Search. cmViewerSetup is the same
// command that OptionsMenu sends.
TMenuItem* ReaderSetupMenu() {
  return Sub("S~e~tup",
      Item("~V~iewer", cmViewerSetup,
      Item("Viewer ~f~lags", cmViewerFlagsSetup)));
}

}  // namespace

// 1. The main menu bar, hidden but for while its menu runs; a lone Alt tap opens it.
TObject* MainMenuBar() {
  // The nesting gives the order on screen: the outermost call is the leftmost title, and HelpMenu,
  // evaluated first, ends up rightmost. To move a title, move its call.
  auto* bar = new HideableMenuBar(
      kBarRect, NewMenu(ProgramMenu(AreasMenu(SetupMenu(OptionsMenu(WindowMenu(HelpMenu())))))));
  // Or-ed in so that the state bits set by the constructors stay. It must happen before the bar is
  // returned for storing. The other two bars are built without this flag.
  bar->state |= kLoneAltBar;
  return bar;
}

// 2. The editor window's bar (each editor window gets a copy).
TObject* EditorMenuBar() {
  // Built from left to right as File, Edit, Block, Search, Format and Options. The last builder
  // takes no next, so it has to stay innermost.
  return new OptionMenuBar(kBarRect, NewMenu(EditorFileMenu(EditorEditMenu(EditorBlockMenu(
                                         EditorSearchMenu(EditorFormatMenu(EditorOptionsMenu())))))));
}

// 3. The reader window's bar (each reader window gets a copy).
TObject* ReaderMenuBar() {
  return new OptionMenuBar(kBarRect, NewMenu(ReaderMessageMenu(ReaderViewMenu(
                                         ReaderSearchMenu(ReaderToolsMenu(ReaderSetupMenu()))))));
}

// 4. The status line: F10 opens the main menu; the usual window keys.
TObject* StatusLine() {
  // One definition is enough, since 0 to 0xFFFF covers every help context. Entries with empty text
  // take no room on the line, but their keys still turn into commands: F5 gives cmZoom although
  // nothing on the line says so. Only the first three are visible.
  TStatusDef* defs = NewStatusDef(
      0, 0xFFFF,
      NewStatusKey("~F1~ Help", kbF1, cmHelp,
      NewStatusKey("~F10~ Menu", kbF10, cmMenu,
      NewStatusKey("~Alt+X~ Exit", kbAltX, cmQuit,
      NewStatusKey("", kbAltF3, cmClose,
      NewStatusKey("", kbF5, cmZoom,
      NewStatusKey("", kbCtrlF5, cmResize,
      NewStatusKey("", kbF6, cmNext,
      NewStatusKey("", kbShiftF6, cmPrev,
      NewStatusKey("", kbAlt0, cmWindowList))))))))));
  // Row 24 is the last of a 25-row screen, and with a menu bar on row 0 it leaves rows 1 to 23
  // between them. The line takes over defs, so they must not be freed here.
  return new TStatusLine(TRect(0, 24, 80, 25), defs);
}

}  // namespace velmora::dialogs
