// The reader's dialogs of velmora.dlg.
#include "dialog_kit.h"
#include "setup/dialogs/viewer_options_dialog.h"
#include "shell/commands.h"
#include "stored_objects.h"

namespace velmora::dialogs {

// 19. Record: the target directory (string[80]), the range (0 since the last scan, 1 from
// the first message, 2 from the current one).
TObject* UudecodeDialog() {
  TDialog* d = NewDialog(52, 12, "Uudecode");
  AddInput(d, 3, 2, 46, 80, "~D~irectory");
  AddRadioButtons(d, 3, 5, 32,
                  {"Since the ~l~ast scan", "From the ~f~irst message", "From the ~c~urrent one"},
                  "~S~can");
  AddOkCancel(d, 9);
  return Finish(d);
}

// 20. No record: Yes appends, No overwrites, Cancel stops.
TObject* ExportExistsDialog() {
  TDialog* d = NewDialog(44, 8, "The file exists");
  d->Insert(new TStaticText(TRect(2, 2, 42, 3), "\x03" "Append to it or overwrite it?"));
  // Buttons of 12 columns: "Overwrite" and the shadow do not fit in 10.
  AddButtons(d, 3, 4, {{"~A~ppend", cmYes, bfDefault}, {"~O~verwrite", cmNo}, {"Cancel", cmCancel}}, 12);
  return Finish(d);
}

// 21. Record: HeaderText (30), BodyText (30), SearchFlags, Direction, Scope (32-bit each).
TObject* SearchDialog() {
  TDialog* d = NewDialog(56, 15, "Search");
  AddInput(d, 3, 2, 32, 30, "~H~eader text");
  AddInput(d, 3, 4, 32, 30, "~B~ody text");
  AddCheckBoxes(d, 3, 7, 22, {"~C~ase matters", "~W~hole words"}, "~O~ptions");
  AddRadioButtons(d, 28, 7, 14, {"~F~orward", "Backwa~r~d"}, "~D~irection");
  AddRadioButtons(d, 3, 10, 36, {"From the c~u~rrent message", "The ~a~rea", "This ~m~essage"},
                  "~S~cope");
  AddButtons(d, 42, 9, {{"O~K~", cmOK, bfDefault}});
  AddButtons(d, 42, 11, {{"Cancel", cmCancel}});
  return Finish(d);
}

// 22. Record: the attribute word (32-bit), one check box per bit.
TObject* AttributesDialog() {
  TDialog* d = NewDialog(46, 13, "Attributes");
  auto* c = new TCheckBoxes(TRect(3, 2, 43, 10),
                            {"~P~rivate", "~C~rash", "Recei~v~ed", "~S~ent", "~A~ttach",
                             "~I~n transit", "~L~ocal", "~F~ile request", "~R~eturn receipt",
                             "Receipt re~q~uest", "A~u~dit request", "~D~irect", "~H~ub",
                             "I~m~mediate", "H~o~ld", "Kill file sen~t~"});
  d->Insert(c);
  AddOkCancel(d, 10);
  return Finish(d);
}

// 23, the viewer settings: its class (stream type 2154) comes with the viewer setup.
// 23. Record: WhoTo (30), CarbonCopy (40), LineUnderHeder (40), ViewerGate (20),
// CarbonCopyFlags (32-bit: the four carbon-copy rules); buttons for the viewer flags
// (34) and the default attributes of echomail and netmail (22).
TObject* ViewerSetupDialog() { return new ViewerOptionsDialog(); }

// 30. Record: the position (string[6]).
TObject* GotoMsgDialog() { return OneLineDialog("Go to message", "~P~osition", 6); }

// 34. Record: ViewerOptions (32-bit), CrossPostText (40).
TObject* ViewerFlagsDialog() {
  TDialog* d = NewDialog(56, 18, "Viewer flags");
  AddCheckBoxes(d, 3, 2, 50,
                {"~1~ Skip the lastread message", "~2~ Option 02h", "~3~ Esc goes to the next unread area",
                 "~4~ Option 08h", "~5~ Remember netmail recipients", "~6~ Ask at the end of an area",
                 "~7~ Option 40h", "~8~ Show the remaining count", "~9~ Show the arrival date"},
                "~F~lags");
  AddInput(d, 3, 13, 44, 40, "~C~rosspost text");
  AddOkCancel(d, 15);
  return Finish(d);
}

}  // namespace velmora::dialogs
