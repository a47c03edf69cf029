// The editor's setup dialogs.
#include "setup/dialogs/editor_setup_dialogs.h"

#include <memory>

#include "core/resid.h"
#include "core/strutil.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/setup_items.h"
#include "tv/base/keylayout.h"
#include "tv/button.h"
#include "tv/commands.h"
#include "tv/drawbuffer.h"
#include "tv/keys.h"
#include "tv/program.h"
#include "tv/statictext.h"

namespace velmora {
namespace {

// Edits the macro and completion lists row by row, and the numeric and text settings of the editor
// through stored dialogs. In the lists, Enter, a double click or Del reaches EditListViewer, which
// removes the entry or lays a one-row EditEntryDialog exactly over the focused row; the derived
// viewer then writes the result into the collection at once. The stored dialogs instead exchange a
// DialogRecord and change the settings only after cmOK. Column numbers are shared between row
// texts, list and entry dialog and must be changed together.
constexpr char kBar = '\xB3';
// The entry that AppColorGroups lists as "List normal".
constexpr uint8_t kEntryColourIndex = 57;
constexpr uint8_t lngMacroHeading = 128, lngCompletionHeading = 129;
// The row texts hold the bar at index 6 and 13; the list viewer draws a text one column in, which
// gives 7 and 14.
constexpr int kMacroSeparator = 7, kCompletionSeparator = 14;
// Must match the list's place in BuildEditListDialog, or the entry row would not cover the list
// row.
constexpr int kEntryWidth = 30, kEntryLeft = 3;  // columns 3-32 of the list dialog
constexpr int kListRows = 5;
constexpr size_t kEntryTextLength = 80, kKeyTextLength = 8;
constexpr uint8_t kScanDel = 0x53;
constexpr size_t kMarginFieldLength = 7, kShortFieldLength = 2, kLineNumberLength = 6;

// Also cuts a text longer than width.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// These keys stay with the dialog, so the user can still move between fields, accept or cancel; a
// macro cannot be bound to them here.
bool IsKeptKey(uint16_t key) {
  return key == kbEnter || key == kbTab || key == kbShiftTab || key == kbEsc || key == kbUp ||
         key == kbDown || key == kbLeft || key == kbRight;
}

// The list dialog: heading, list with scroll bar, OK.
template <class Viewer>
Viewer* BuildEditListDialog(TDialog* d, TCollection& list, const std::string& heading, int headLeft,
                            int headRight) {
  d->options |= ofCentered;
  d->Insert(new TStaticText(TRect(headLeft, 1, headRight + 1, 2), heading));
  auto* bar = new TScrollBar(TRect(33, 2, 34, 2 + kListRows));
  auto* viewer = new Viewer(TRect(3, 2, 33, 2 + kListRows), bar, list);
  d->Insert(bar);
  d->Insert(viewer);
  d->Insert(new TButton(TRect(13, 8, 23, 10), LangStr(lngOK), cmOK, bfNormal));
  // Moves the focus on from the button, inserted last, to the list.
  d->SelectNext(false);
  return viewer;
}

// Runs `d` (owned) over the row; true on OK with a first field that is not empty.
bool RunEntry(EditEntryDialog* dialog, const std::string& first, const std::string& second,
              std::string& outFirst, std::string& outSecond) {
  // Callers pass the same strings as input and output. That works because the inputs are read for
  // the last time before the dialog runs, and the outputs are written only on success.
  std::unique_ptr<EditEntryDialog> d(dialog);
  d->first->data = first.substr(0, static_cast<size_t>(d->first->maxLen));
  d->second->data = second.substr(0, static_cast<size_t>(d->second->maxLen));
  // An empty first field counts as a cancel, so no entry without a key or abbreviation is stored.
  if (ExecModal(d.get()) != cmOK || d->first->data.empty()) return false;
  outFirst = d->first->data;
  outSecond = d->second->data;
  return true;
}

}  // namespace

void MacroKeyInput::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && (state & sfFocused) && !IsKeptKey(event.keyDown.keyCode)) {
    // F2, for example, has the code 3C00h and becomes "15360". The old text is replaced, not
    // extended.
    data = std::to_string(KeyToLatin(event.keyDown.keyCode));
    curPos = Len();
    selStart = selEnd = firstPos = 0;
    DrawView();
    ClearEvent(event);
    // The next key then goes to the text field instead of replacing the code just taken.
    if (owner != nullptr) owner->SelectNext(false);
    return;
  }
  TInputLine::HandleEvent(event);
}

// Keys are right-aligned to five places, enough for any 16-bit code, so the bar stays in line.
// With 20 characters of text a row is at most 28 long for such a key and fits the 30-column list.
std::string EditMacroRowText(int32_t key, const std::string& text) {
  std::string number = std::to_string(key);
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  return number + " " + kBar + " " + text.substr(0, 20);
}

std::string EditCompletionRowText(const std::string& abbreviation, const std::string& expansion) {
  return Padded(abbreviation.substr(0, 12), 12) + " " + kBar + " " + expansion.substr(0, 13);
}

bool ReadSettingNumber(const std::string& text, int& value) {
  // The length limit also keeps StrToInt from overflowing. Signs and blanks are refused, "07"
  // reads as 7, and value is untouched on failure.
  if (text.empty() || text.size() > kShortFieldLength) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = StrToInt(text);
  return true;
}

EditListViewer::EditListViewer(const TRect& bounds, TScrollBar* vScrollBar, TCollection& list, int separatorColumn)
    : TListViewer(bounds, 1, nullptr, vScrollBar), list_(list), separatorColumn_(separatorColumn) {
  // The viewer refers to the caller's collection, which must outlive it. The extra row means
  // GetText and EditEntry also get the index Count().
  SetRange(list_.Count() + 1);
}

void EditListViewer::ListChanged() {
  SetRange(list_.Count() + 1);
  // The range is at least 1, so range - 1 is a valid row, the empty one. Deleting the last of
  // three entries leaves the focus at 2, which is now that row.
  if (focused >= range) FocusItem(range - 1);
  DrawView();
}

// The column line runs on through the empty rows below the entries.
void EditListViewer::Draw() {
  TListViewer::Draw();
  const uint8_t attr = static_cast<uint8_t>(GetColor(1));
  for (int y = 0; y < size.y; ++y) {
    // Rows within the range have the bar in their text already. With two entries the range is 3,
    // so in an unscrolled list of five rows the bar is added to rows 3 and 4.
    if (topItem + y < range || separatorColumn_ >= size.x) continue;
    TDrawBuffer b;
    b.MoveChar(0, kBar, attr, 1);
    WriteLine(separatorColumn_, y, 1, 1, b);
  }
}

void EditListViewer::HandleEvent(TEvent& event) {
  // Enter is taken before the base class and the dialog can act on it.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
    ClearEvent(event);
    OpenEntry();
    return;
  }
  TListViewer::HandleEvent(event);
  // The scan code is the high byte, so Del is recognised whatever character the low byte holds.
  if (event.what == evKeyDown && (event.keyDown.keyCode >> 8) == kScanDel) {
    ClearEvent(event);
    // On the empty last row there is nothing to remove, but the key is still used up.
    if (focused < list_.Count()) {
      list_.AtFree(focused);
      ListChanged();
    }
  } else if (event.what == evBroadcast && event.message.command == cmListItemSelected &&
             event.message.infoPtr == this) {
    // The broadcast reaches every view of the dialog; infoPtr limits it to double clicks in this
    // list.
    ClearEvent(event);
    OpenEntry();
  }
}

// The entry dialog stands on the focused row itself: the list's own row, less the rows
// scrolled away above it.
void EditListViewer::OpenEntry() {
  // With the dialog at (20, 6), the list at its row 2, item 4 focused and topItem 1, the row is 6
  // + 2 + 3 = 11 and the entry starts at column 23.
  const TPoint row = MakeGlobal(TPoint{0, FocusedRow()});
  const TPoint dialog = owner != nullptr ? owner->MakeGlobal(TPoint{0, 0}) : row;
  TPoint at{dialog.x + kEntryLeft, row.y};
  // The entry dialog is run inside the application, so its bounds must be in the application's
  // coordinates.
  if (TProgram::application != nullptr) at = TProgram::application->MakeLocal(at);
  if (EditEntry(at, focused)) ListChanged();
}

EditMacroListViewer::EditMacroListViewer(const TRect& bounds, TScrollBar* vScrollBar, TCollection& macros)
    : EditListViewer(bounds, vScrollBar, macros, kMacroSeparator) {}

std::string EditMacroListViewer::GetText(int item, int maxLen) {
  // The empty last row gets six blanks and the bar, which keeps the column line unbroken.
  std::string row = item < list_.Count()
                        ? EditMacroRowText(velmora::ItemAt<NumberedString>(list_, item).Number, velmora::ItemAt<NumberedString>(list_, item).Text)
                        : std::string(6, ' ') + kBar;
  return row.substr(0, static_cast<size_t>(maxLen));
}

bool EditMacroListViewer::EditEntry(TPoint rowOrigin, int index) {
  const bool fresh = index >= list_.Count();
  std::string key = fresh ? std::string() : std::to_string(velmora::ItemAt<NumberedString>(list_, index).Number);
  std::string text = fresh ? std::string() : velmora::ItemAt<NumberedString>(list_, index).Text;
  if (!RunEntry(new EditMacroEntryDialog(rowOrigin), key, text, key, text)) return false;
  const int32_t code = StrToInt(key);
  // A new macro goes to the end and belongs to the collection from then on; an existing one is
  // overwritten in place and keeps its position.
  if (fresh) list_.AtInsert(list_.Count(), new NumberedString(text, code));
  else velmora::ItemAt<NumberedString>(list_, index) = NumberedString(text, code);
  return true;
}

EditCompletionListViewer::EditCompletionListViewer(const TRect& bounds, TScrollBar* vScrollBar,
                                                   TCollection& completions)
    : EditListViewer(bounds, vScrollBar, completions, kCompletionSeparator) {}

std::string EditCompletionListViewer::GetText(int item, int maxLen) {
  std::string row = item < list_.Count() ? EditCompletionRowText(velmora::ItemAt<StringPair>(list_, item).First,
                                                                 velmora::ItemAt<StringPair>(list_, item).Second)
                                         : std::string(13, ' ') + kBar;
  return row.substr(0, static_cast<size_t>(maxLen));
}

bool EditCompletionListViewer::EditEntry(TPoint rowOrigin, int index) {
  const bool fresh = index >= list_.Count();
  std::string first = fresh ? std::string() : velmora::ItemAt<StringPair>(list_, index).First;
  std::string second = fresh ? std::string() : velmora::ItemAt<StringPair>(list_, index).Second;
  // A cancelled or empty entry returns before the collection is touched.
  if (!RunEntry(new EditCompletionEntryDialog(rowOrigin), first, second, first, second)) return false;
  if (fresh) list_.AtInsert(list_.Count(), new StringPair(first, second));
  else velmora::ItemAt<StringPair>(list_, index) = StringPair(first, second);
  return true;
}

// The dialog owns both lines, so first and second are valid only while it lives; RunEntry copies
// their texts out before it is freed.
EditEntryDialog::EditEntryDialog(TPoint at, int separatorColumn, TInputLine* aFirst, TInputLine* aSecond)
    : TDialog(TRect(at.x, at.y, at.x + kEntryWidth, at.y + 1), std::string(), nullptr),
      first(aFirst), second(aSecond), separatorColumn_(separatorColumn) {
  state &= static_cast<uint16_t>(~sfShadow);
  Insert(first);
  Insert(second);
  SelectNext(false);
}

void EditEntryDialog::Draw() {
  uint8_t attr = 0x30;
  // The colour comes straight from the application palette, not through the dialog's own, so the
  // row looks like the list beneath it.
  if (TProgram::application != nullptr) attr = (*TProgram::application->GetPalette())[kEntryColourIndex];
  TDrawBuffer b;
  b.MoveChar(0, ' ', attr, size.x);
  b.MoveChar(separatorColumn_, kBar, attr, 1);
  WriteLine(0, 0, size.x, 1, b);
  // The line above has painted the full width, so the input lines must be drawn after it.
  DrawSubViews();
}

void EditEntryDialog::HandleEvent(TEvent& event) {
  // There is no default button to answer Enter, so it ends the dialog here, whichever field has
  // the focus; Esc is left to TDialog.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
    ClearEvent(event);
    EndModal(cmOK);
    return;
  }
  TDialog::HandleEvent(event);
}

// The fields take columns 0-6 and 8-29, leaving column 7 free for the bar.
EditMacroEntryDialog::EditMacroEntryDialog(TPoint at)
    : EditEntryDialog(at, kMacroSeparator, new MacroKeyInput(TRect(0, 0, 7, 1), kKeyTextLength),
                      new TInputLine(TRect(8, 0, 30, 1), kEntryTextLength)) {}

EditCompletionEntryDialog::EditCompletionEntryDialog(TPoint at)
    : EditEntryDialog(at, kCompletionSeparator, new TInputLine(TRect(0, 0, 14, 1), kEntryTextLength),
                      new TInputLine(TRect(15, 0, 30, 1), kEntryTextLength)) {}

EditMacroDialog::EditMacroDialog(TCollection& macros, std::string title)
    : TDialog(TRect(0, 0, 37, 11), std::move(title)) {
  list = BuildEditListDialog<EditMacroListViewer>(this, macros, LangStr(lngMacroHeading), 3, 23);
}

EditCompletionDialog::EditCompletionDialog(TCollection& completions, std::string title)
    : TDialog(TRect(0, 0, 37, 11), std::move(title)) {
  list = BuildEditListDialog<EditCompletionListViewer>(this, completions, LangStr(lngCompletionHeading), 5, 30);
}

void RunEditMacroSetup(SetupData& setup) {
  // The dialog works on the setup's own list, so each change counts at once; closing it with
  // cancel takes nothing back, and its result is not needed.
  EditMacroDialog d(*setup.Lists.EditMacros, LangStr(130));
  (void)ExecModal(&d);
}

void RunEditCompletionSetup(SetupData& setup) {
  EditCompletionDialog d(*setup.Lists.EditCompletions, LangStr(127));
  (void)ExecModal(&d);
}

uint16_t RunParagraphDialog(EditorSetup& editor) {
  DialogRecord rec;
  for (uint8_t margin : editor.Paragraph) rec.AddString(std::to_string(margin), kMarginFieldLength);
  const uint16_t result = RunStoredDialog(dlgParagraph, &rec);
  if (result != cmOK) return result;
  auto& p = editor.Paragraph;
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    // A field that is refused keeps the old margin, so the comparisons below run only after all
    // three are settled.
    if (ReadSettingNumber(rec.String(i), value)) p[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
  }
  // The second margin is the limit for the other two: 70, 60, 5 becomes 0, 60, 5 before the
  // clamping.
  if (p[0] > p[1]) p[0] = 0;
  if (p[2] > p[1]) p[2] = 0;
  ClampEditorSetup(editor);  // what the next start would make of it
  return result;
}

uint16_t RunEditOptionsDialog(EditorSetup& editor, SetupRecord& r) {
  DialogRecord rec;
  // The order of the Add calls gives the field numbers 0 to 4 used below and must match the stored
  // dialog.
  rec.AddNumber(editor.EditOptions);
  rec.AddString(editor.ImportBegin, kEntryTextLength);
  rec.AddString(editor.ImportEnd, kEntryTextLength);
  rec.AddString(editor.TabSize, kShortFieldLength);
  rec.AddString(std::to_string(r.AutosaveMinutes), kShortFieldLength);
  const uint16_t result = RunStoredDialog(dlgEditorOptions, &rec);
  if (result != cmOK) return result;
  editor.EditOptions = rec.Number(0);
  editor.ImportBegin = rec.String(1);
  editor.ImportEnd = rec.String(2);
  int value = 0;
  // The number serves only as a check here; the tab size is kept as the text typed.
  if (ReadSettingNumber(rec.String(3), value)) editor.TabSize = rec.String(3);
  if (ReadSettingNumber(rec.String(4), value)) r.AutosaveMinutes = value;
  ClampEditorSetup(editor);
  return result;
}

int32_t NumberInputCmd() {
  DialogRecord rec;
  rec.AddString("", kLineNumberLength);
  // Cancelling gives 0, so a caller cannot tell it from a typed 0.
  if (RunStoredDialog(dlgGotoLine, &rec) != cmOK) return 0;
  return StrToInt(rec.String(0));
}

}  // namespace velmora
