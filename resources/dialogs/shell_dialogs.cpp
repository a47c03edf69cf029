// The area list's and the application's settings dialogs of velmora.dlg.
#include "dialog_kit.h"
#include "setup/dialogs/colors_dialog.h"
#include "shell/commands.h"
#include "stored_objects.h"
#include "tv/history.h"

namespace velmora::dialogs {

namespace {
// The history list of member group names (filled by the area window before the run).
constexpr uint8_t kAreaGroupHistory = 9;
}  // namespace

// 0, the application palette: its class (stream type 2157) comes with the colours setup.
// 0. Record: the application palette as a counted string of 200 entries. The colour
// groups name the entries the views use; the buttons import a DN colour file and open
// the VGA palette.
TObject* ColorsDialog() { return new velmora::ColorsDialog(); }

// 5. Record: eight column widths (string[2] each, column codes 1 to 8), Columns
// (string[10]), NewMsgMark (string[1]), PersonalMsgMark (string[1]). cmYes: both panels.
TObject* PanelColumnsDialog() {
  TDialog* d = NewDialog(50, 16, "Panel columns");
  const char* names[8] = {"~1~ Tag", "~2~ Total", "~3~ Unread", "~4~ Group",
                          "~5~ Description", "~6~ New mark", "~7~ Number", "~8~ Personal"};
  for (int i = 0; i < 8; ++i) AddInputRow(d, 3, 2 + i, 17, 4, 2, names[i]);
  AddInputRow(d, 26, 2, 11, 12, 10, "~C~olumns");
  AddInputRow(d, 26, 4, 11, 3, 1, "Ne~w~ mark");
  AddInputRow(d, 26, 6, 11, 3, 1, "~P~ersonal");
  AddButtons(d, 3, 12, {{"O~K~", cmOK, bfDefault}, {"~B~oth", cmYes}, {"Cancel", cmCancel}});
  return Finish(d);
}

// 6. Record: the group name (string[40]); its history list is 9.
TObject* AreaGroupDialog() {
  TDialog* d = NewDialog(50, 8, "Member group");
  TInputLine* line = AddInput(d, 3, 2, 40, 40, "~G~roup");
  d->Insert(new THistory(TRect(43, 2, 46, 3), line, kAreaGroupHistory));
  AddOkCancel(d, 4);
  return Finish(d);
}

// 7. Record: the archive name (string[80]); the title is a format string for the tag.
TObject* ArchiveNameDialog() { return OneLineDialog("Export area %s", "~A~rchive name", 80); }

// 8 and 9. Record: the mask list (string[80]).
TObject* MarkMaskDialog() { return OneLineDialog("Mark areas", "~M~asks", 80); }
TObject* UnmarkMaskDialog() { return OneLineDialog("Unmark areas", "~M~asks", 80); }

// 10. Record: AreaListFile (string[80]), AreafixPassword (string[15]).
TObject* AkaAreafixDialog() {
  TDialog* d = NewDialog(50, 10, "Areafix");
  AddInput(d, 3, 2, 44, 80, "~A~rea list file");
  AddInput(d, 3, 4, 17, 15, "~P~assword");
  AddOkCancel(d, 6);
  return Finish(d);
}

// 11. Record: work directory, pack and unpack command lines (string[80] each).
TObject* ArchiveSetupDialog() {
  TDialog* d = NewDialog(54, 12, "Archiver");
  AddInput(d, 3, 2, 48, 80, "~W~ork directory");
  AddInput(d, 3, 4, 48, 80, "~P~ack command");
  AddInput(d, 3, 6, 48, 80, "~U~npack command");
  AddOkCancel(d, 8);
  return Finish(d);
}

// 12. Record: Interface (32-bit), Confirmation (32-bit).
TObject* InterfaceSetupDialog() {
  TDialog* d = NewDialog(56, 17, "Interface");
  AddCheckBoxes(d, 3, 2, 50,
                {"No ~p~rompt line", "~M~enu bar only while its menu runs",
                 "~F~ifth header row", "No ~s~tatus line", "~E~sc in the area list quits",
                 "No ~c~lock", "Alt ~t~aps only for the window menus", "~8~0h (reserved)",
                 "No status ~r~ows in the panels", "Remember ~w~indow positions"},
                "~I~nterface");
  AddCheckBoxes(d, 3, 13, 30, {"Confirm ~q~uit"}, "C~o~nfirmation");
  AddButtons(d, 34, 12, {{"O~K~", cmOK, bfDefault}});
  AddButtons(d, 34, 14, {{"Cancel", cmCancel}});
  return Finish(d);
}

// 13. Record: five mask lists (string[128] each): colour groups 1 to 5 of the area list,
// or the five message colour groups.
TObject* AreaColorGroupsDialog() {
  TDialog* d = NewDialog(56, 16, "Colour groups");
  const char* labels[5] = {"Group ~1~", "Group ~2~", "Group ~3~", "Group ~4~", "Group ~5~"};
  for (int i = 0; i < 5; ++i) AddInput(d, 3, 2 + 2 * i, 50, 128, labels[i]);
  AddOkCancel(d, 13);
  return Finish(d);
}

// 14. Record: SoundOptions (32-bit), then five pairs of frequency and length, each a
// text of at most 5 characters.
TObject* SoundSetupDialog() {
  TDialog* d = NewDialog(58, 14, "Sounds");
  AddCheckBoxes(d, 3, 2, 26,
                {"~A~ny message", "~U~nread", "~P~ersonal", "Unread p~e~rsonal", "E~n~d of area"},
                "~T~ones");
  const char* pairs[5] = {"Pair 1", "Pair 2", "Pair 3", "Pair 4", "Pair 5"};
  for (int i = 0; i < 5; ++i) {
    AddInputRow(d, 31, 2 + i, 8, 7, 5, pairs[i]);
    AddInput(d, 47, 2 + i, 7, 5, "");
  }
  AddOkCancel(d, 10);
  return Finish(d);
}

// 18. Record: MsgOptions (32-bit), MsgMark (string[1]), MsgDateSize (string[1]).
TObject* MsgListSetupDialog() {
  TDialog* d = NewDialog(50, 12, "Message list");
  AddCheckBoxes(d, 3, 2, 44,
                {"~O~pen areas in the message list", "~R~eader follows the list",
                 "~T~hread tree from the list"},
                "Option~s~");
  AddInputRow(d, 3, 6, 20, 3, 1, "Read ~m~ark");
  AddInputRow(d, 3, 7, 20, 3, 1, "~D~ate width (0-9)");
  AddOkCancel(d, 9);
  return Finish(d);
}

// 32. Record: InComeFlag, OutComeFlag (string[80] each).
TObject* FlagFilesDialog() {
  TDialog* d = NewDialog(54, 10, "Flag files");
  AddInput(d, 3, 2, 48, 80, "~I~ncoming mail flag");
  AddInput(d, 3, 4, 48, 80, "~O~utgoing mail flag");
  AddOkCancel(d, 6);
  return Finish(d);
}

// 37. The window list: buttons select (cmOK) and close a window (cmNo). The list, its
// scroll bar and label are inserted by the window list itself, in columns 2 to width - 13.
TObject* WindowListDialog() {
  TDialog* d = NewDialog(50, 14, "Windows");
  AddButtons(d, 38, 2, {{"~S~elect", cmOK, bfDefault}});
  AddButtons(d, 38, 4, {{"~C~lose", cmNo}});
  AddButtons(d, 38, 6, {{"Cancel", cmCancel}});
  return Finish(d);
}

}  // namespace velmora::dialogs
