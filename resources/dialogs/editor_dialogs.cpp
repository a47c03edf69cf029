// The editor's dialogs of velmora.dlg.
#include "dialog_kit.h"
#include "shell/commands.h"
#include "stored_objects.h"

namespace velmora::dialogs {

// 24. Record: FindText (80), options (32-bit: 01h case, 02h whole words, 20h from the
// cursor, 40h forward).
TObject* FindDialog() {
  TDialog* d = NewDialog(52, 12, "Find");
  AddInput(d, 3, 2, 46, 80, "~T~ext to find");
  AddCheckBoxes(d, 3, 5, 30, {"~C~ase sensitive", "~W~hole words"}, "~O~ptions");
  AddOkCancel(d, 9);
  return Finish(d);
}

// 25. Record: FindText (80), ReplaceText (80), options (32-bit: 01h case, 02h whole words,
// 04h ask each time, 08h every occurrence).
TObject* ReplaceDialog() {
  TDialog* d = NewDialog(52, 15, "Replace");
  AddInput(d, 3, 2, 46, 80, "~T~ext to find");
  AddInput(d, 3, 4, 46, 80, "~N~ew text");
  AddCheckBoxes(d, 3, 7, 30,
                {"~C~ase sensitive", "~W~hole words", "~P~rompt on replace", "Replace ~a~ll"},
                "~O~ptions");
  AddOkCancel(d, 12);
  return Finish(d);
}

// 26. Record: the line number (string[6]).
TObject* GotoLineDialog() { return OneLineDialog("Go to line", "~L~ine number", 6); }

// 27. Record: EditOptions (32-bit), ImportBegin (80), ImportEnd (80), TabSize (2),
// AutosaveMinutes (2).
TObject* EditorOptionsDialog() {
  TDialog* d = NewDialog(54, 16, "Editor options");
  AddCheckBoxes(d, 3, 2, 40,
                {"~A~uto indent", "~S~mart tab", "Cursor ~m~oves clear the block"}, "~O~ptions");
  AddInput(d, 3, 7, 48, 80, "File ~b~egins with");
  AddInput(d, 3, 9, 48, 80, "File ~e~nds with");
  AddInputRow(d, 3, 11, 16, 4, 2, "~T~ab size");
  AddInputRow(d, 26, 11, 18, 4, 2, "A~u~tosave (min)");
  AddOkCancel(d, 13);
  return Finish(d);
}

// 28. Record: left margin, right margin, first-line indent (string[7] each).
TObject* ParagraphDialog() {
  TDialog* d = NewDialog(36, 10, "Paragraph");
  AddInputRow(d, 3, 2, 20, 8, 7, "~L~eft margin");
  AddInputRow(d, 3, 3, 20, 8, 7, "~R~ight margin");
  AddInputRow(d, 3, 4, 20, 8, 7, "~F~irst-line indent");
  AddOkCancel(d, 6);
  return Finish(d);
}

}  // namespace velmora::dialogs
