// The numbers the program reads its resource files by: the stored objects of
// velmora.dlg (LoadDialog) and the one-byte ids of the language strings of velmora.lng
// (GetLangStr, LangStr). Both files are built for exactly these numbers, so a number
// never changes its meaning; the language compiler refuses an id that is not listed in
// kLangStringTable and a text longer than the maximum given there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// ---- Stored objects of velmora.dlg -------------------------------------------------
inline constexpr int dlgColors = 0;            // ColorsDialog (2157): the application palette
inline constexpr int dlgMainMenu = 1;          // HideableMenuBar (2000): the hidden main menu bar
inline constexpr int dlgEditorMenu = 2;        // OptionMenuBar (2054): the editor window's bar
inline constexpr int dlgReaderMenu = 3;        // OptionMenuBar (2054): the reader window's bar
inline constexpr int dlgStatusLine = 4;        // the status line
inline constexpr int dlgPanelColumns = 5;      // column setup of an area panel
inline constexpr int dlgAreaGroup = 6;         // member group of the marked or focused areas
inline constexpr int dlgArchiveName = 7;       // archive name for an area export (title: %s tag)
inline constexpr int dlgMarkMask = 8;          // mask list for marking areas
inline constexpr int dlgUnmarkMask = 9;        // mask list for unmarking areas
inline constexpr int dlgAkaAreafix = 10;       // areafix data of an own address
inline constexpr int dlgArchiveSetup = 11;     // archive settings
inline constexpr int dlgInterfaceSetup = 12;   // Interface and Confirmation flags
inline constexpr int dlgAreaColorGroups = 13;  // colour groups of the area list
inline constexpr int dlgSoundSetup = 14;       // sound settings
inline constexpr int dlgAddressMacro = 15;     // entry of an address macro
inline constexpr int dlgTemplateEntry = 16;    // entry of a template
inline constexpr int dlgRobotName = 17;        // entry of a robot name
inline constexpr int dlgMsgListSetup = 18;     // message list settings
inline constexpr int dlgUudecode = 19;         // uudecode target and range
inline constexpr int dlgExportExists = 20;     // the export file exists: append / overwrite
inline constexpr int dlgSearch = 21;           // search options
inline constexpr int dlgAttributes = 22;       // an attribute word
inline constexpr int dlgViewerSetup = 23;      // ViewerOptionsDialog (2154)
inline constexpr int dlgFind = 24;             // editor find
inline constexpr int dlgReplace = 25;          // editor replace
inline constexpr int dlgGotoLine = 26;         // editor go to line
inline constexpr int dlgEditorOptions = 27;    // editor options
inline constexpr int dlgParagraph = 28;        // paragraph margins
inline constexpr int dlgKeyMacro = 29;         // KeysDialog (2158): key of a macro or tool
inline constexpr int dlgGotoMsg = 30;          // go to the n-th message
inline constexpr int dlgListString = 31;       // one string (255) for an editable list
inline constexpr int dlgFlagFiles = 32;        // InComeFlag, OutComeFlag
inline constexpr int dlgListInsertAlt = 33;    // one string for the list command 304
inline constexpr int dlgViewerFlags = 34;      // ViewerOptions, CrossPostText
inline constexpr int dlgNewAka = 35;           // a new own address
inline constexpr int dlgAkaRouteMask = 36;     // the route mask of an own address
inline constexpr int dlgWindowList = 37;       // the window list
// Objects 0 .. kDialogCount - 1 are used.
inline constexpr int kDialogCount = 38;

// ---- Language strings of velmora.lng: ids shared by several callers ---------------
inline constexpr uint8_t lngCantOpen = 0;          // a file or directory cannot be opened
inline constexpr uint8_t lngYes = 13;              // message-box button (at most 8)
inline constexpr uint8_t lngOK = 16;               // OK of boxes and coded dialogs (at most 8)
inline constexpr uint8_t lngNo = 18;               // message-box button (at most 8)
inline constexpr uint8_t lngDelete = 20;           // Delete button of the list dialogs
inline constexpr uint8_t lngCancel = 22;           // Cancel of boxes and coded dialogs (at most 8)
inline constexpr uint8_t lngTitleWarning = 132;    // message-box titles (at most 14)
inline constexpr uint8_t lngTitleInformation = 133;
inline constexpr uint8_t lngTitleConfirm = 134;
inline constexpr uint8_t lngTitleError = 135;
inline constexpr uint8_t lngOfWord = 144;          // the word between two numbers (at most 6)
inline constexpr uint8_t lngProgressExport = 145;  // progress: exporting messages
inline constexpr uint8_t lngProgressUnpack = 146;  // progress: unpacking or decoding
inline constexpr uint8_t lngProgressScan = 147;    // progress: scanning messages
inline constexpr uint8_t lngLockWait = 184;        // waiting for a lock; %s the file name

// Ids fetched once at start into ColumnLabels 1-6 and LabelTexts 0-26, in order.
inline constexpr uint8_t kColumnLabelIds[6] = {7, 8, 9, 10, 11, 12};
inline constexpr uint8_t kLabelTextIds[27] = {2,   3,   4,   5,   6,   24,  25,  26,  27,
                                              87,  88,  89,  90,  91,  109, 110, 111, 93,
                                              94,  112, 113, 114, 115, 116, 117, 120, 157};

// The highest id and the most ids a language file holds.
inline constexpr int kLangIdLimit = 188;
// The longest text a language string may hold.
inline constexpr size_t kLangTextMax = 255;

// The ids fetched nowhere: the language file holds no text for them.
// Id 168 holds the reader's error box for a message still there after its delete.
inline constexpr uint8_t kUnusedLangIds[] = {1,   21,  49,  84,  100, 136, 137,
                                             138, 139, 140, 141, 143, 163};

// The stated maximum length of id, or 0 when the id is not used.
constexpr int LangMaxLength(int id) {
  if (id < 0 || id >= kLangIdLimit) return 0;
  for (uint8_t unused : kUnusedLangIds)
    if (unused == id) return 0;
  switch (id) {
    case lngYes:
    case lngNo:
    case lngOK:
    case lngCancel:
      return 8;
    case lngTitleWarning:
    case lngTitleInformation:
    case lngTitleConfirm:
    case lngTitleError:
      return 14;
    case lngOfWord:
      return 6;
    default:
      return static_cast<int>(kLangTextMax);
  }
}

// The number of used ids (175).
constexpr int UsedLangIdCount() {
  int n = 0;
  for (int id = 0; id < kLangIdLimit; ++id)
    if (LangMaxLength(id) > 0) ++n;
  return n;
}
static_assert(UsedLangIdCount() == 175);

// ---- Help contexts of velmora.hlp ---------------------------------------------------
// Every context a view of the program carries, listed once: the help compiler's texts
// give each a topic (a test checks it), and F1 shows the topic of the focused view's.
struct HelpContextInfo {
  uint16_t context;
  const char* name;  // the topic name the help texts use
};
inline constexpr uint16_t hcContents = 2;           // the contents (cmDefault in help)
inline constexpr uint16_t hcKeyBindingViews = 6;    // the views key bindings flag 10h names
inline constexpr uint16_t hcAreaList = 1100;        // the area window
inline constexpr uint16_t hcEditorWindow = 1101;    // the message editor
inline constexpr uint16_t hcMsgListWindow = 1102;   // the message list and thread tree
inline constexpr uint16_t hcReaderWindow = 1103;    // the reader
inline constexpr uint16_t hcAreafixPicker = 3010;   // the areafix request list
inline constexpr uint16_t hcArchiveDialogs = 3011;  // area export name and import list
inline constexpr uint16_t hcPanelSortMenu = 3012;   // the sort modes of a panel
inline constexpr uint16_t hcSortGroups = 3013;      // sort groups
inline constexpr uint16_t hcAreaMemberGroup = 3015; // member group of areas
inline constexpr uint16_t hcQuickAreas = 3017;      // the quick areas menu
inline constexpr uint16_t hcOwnAddresses = 3018;    // own addresses
inline constexpr uint16_t hcGroups = 3020;          // the groups dialog
inline constexpr uint16_t hcTemplates = 3022;       // the template list
inline constexpr uint16_t hcColorGroups = 3023;     // colour groups of the area list
inline constexpr uint16_t hcUsers = 3024;           // the users dialog
inline constexpr uint16_t hcKeyMacros = 3029;       // key macros and user tools
inline constexpr uint16_t hcMsgColors = 3030;       // message colour groups
inline constexpr uint16_t hcHelpOnHelp = 48049;     // the help viewer itself
inline constexpr HelpContextInfo kHelpContexts[] = {
    {hcContents, "Contents"},          {hcKeyBindingViews, "Lists"},
    {hcAreaList, "AreaList"},          {hcEditorWindow, "Editor"},
    {hcMsgListWindow, "MessageList"},  {hcReaderWindow, "Reader"},
    {hcAreafixPicker, "Areafix"},      {hcArchiveDialogs, "Archives"},
    {hcPanelSortMenu, "SortModes"},    {hcSortGroups, "SortGroups"},
    {hcAreaMemberGroup, "MemberGroup"}, {hcQuickAreas, "QuickAreas"},
    {hcOwnAddresses, "OwnAddresses"},  {hcGroups, "Groups"},
    {hcTemplates, "Templates"},        {hcColorGroups, "ColorGroups"},
    {hcUsers, "Users"},                {hcKeyMacros, "KeyMacros"},
    {hcMsgColors, "MessageColors"},    {hcHelpOnHelp, "HelpOnHelp"},
};

}  // namespace velmora
