// The order of the objects in velmora.dlg: object n is entry n.
#include "stored_objects.h"

#include "core/resid.h"

namespace velmora::dialogs {

// Pairs each object number with a role text and the function that builds the object, so one loop
// over the rows can produce the whole file. A row's index is its place in the file, while callers
// load by number, so row n must hold number n. Search is row 21 and attributes row 22; swapping
// them would still compile, yet a caller asking for 21 would get the attributes. Rows hold
// function pointers, so no object exists until build is called, and each call makes a new one.
const StoredObject kStoredObjects[] = {
    {dlgColors, "colours", &ColorsDialog},
    {dlgMainMenu, "main menu bar", &MainMenuBar},
    {dlgEditorMenu, "editor menu bar", &EditorMenuBar},
    {dlgReaderMenu, "reader menu bar", &ReaderMenuBar},
    {dlgStatusLine, "status line", &StatusLine},
    {dlgPanelColumns, "panel columns", &PanelColumnsDialog},
    {dlgAreaGroup, "area group", &AreaGroupDialog},
    {dlgArchiveName, "archive name", &ArchiveNameDialog},
    {dlgMarkMask, "mark areas", &MarkMaskDialog},
    {dlgUnmarkMask, "unmark areas", &UnmarkMaskDialog},
    {dlgAkaAreafix, "areafix data", &AkaAreafixDialog},
    {dlgArchiveSetup, "archive setup", &ArchiveSetupDialog},
    {dlgInterfaceSetup, "interface setup", &InterfaceSetupDialog},
    {dlgAreaColorGroups, "colour groups", &AreaColorGroupsDialog},
    {dlgSoundSetup, "sound setup", &SoundSetupDialog},
    {dlgAddressMacro, "address macro", &AddressMacroDialog},
    {dlgTemplateEntry, "template entry", &TemplateEntryDialog},
    {dlgRobotName, "robot name", &RobotNameDialog},
    {dlgMsgListSetup, "message list setup", &MsgListSetupDialog},
    {dlgUudecode, "uudecode", &UudecodeDialog},
    {dlgExportExists, "export file exists", &ExportExistsDialog},
    {dlgSearch, "search", &SearchDialog},
    {dlgAttributes, "attributes", &AttributesDialog},
    {dlgViewerSetup, "viewer setup", &ViewerSetupDialog},
    {dlgFind, "find", &FindDialog},
    {dlgReplace, "replace", &ReplaceDialog},
    {dlgGotoLine, "go to line", &GotoLineDialog},
    {dlgEditorOptions, "editor options", &EditorOptionsDialog},
    {dlgParagraph, "paragraph", &ParagraphDialog},
    {dlgKeyMacro, "key macro", &KeyMacroDialog},
    {dlgGotoMsg, "go to message", &GotoMsgDialog},
    {dlgListString, "list string", &ListStringDialog},
    {dlgFlagFiles, "flag files", &FlagFilesDialog},
    {dlgListInsertAlt, "list insert", &ListInsertAltDialog},
    {dlgViewerFlags, "viewer flags", &ViewerFlagsDialog},
    {dlgNewAka, "new address", &NewAkaDialog},
    {dlgAkaRouteMask, "route mask", &AkaRouteMaskDialog},
    {dlgWindowList, "window list", &WindowListDialog},
};
// Computed here because the header declares the array without a size, so other sources cannot
// apply sizeof to it.
const int kStoredObjectCount = sizeof kStoredObjects / sizeof kStoredObjects[0];
// Stops the build when a row is added or removed without changing kDialogCount to match. It
// compares counts only, not the order of the rows.
static_assert(sizeof kStoredObjects / sizeof kStoredObjects[0] == kDialogCount);

}  // namespace velmora::dialogs
