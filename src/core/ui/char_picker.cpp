// The character picker: grid, report line, the dialog's keys and the modal run.
#include "core/ui/char_picker.h"

#include <algorithm>
#include <cstdint>

#include "core/ui/resource.h"
#include "core/ui/ui_commands.h"
#include "tv/base/formatstr.h"
#include "tv/program.h"

namespace velmora {

namespace {

// The picker's title.
constexpr uint8_t kLngPickerTitle = 131;
// Black on light grey, for the grid and the report.
constexpr uint8_t kPickerAttr = 0x70;
// "%0#" goes back to the first parameter, so one value is printed three times: for 65 as the
// character A, as decimal 65 and as hexadecimal 41.
constexpr char kReportFormat[] = "  Char: %c Decimal: %0#%3d Hex: %0#%02x  ";
// The first picker of a run opens on column 16, row 3: code 112.
constexpr TPoint kFirstPosition{16, 3};
// The code that cannot be picked.
constexpr int kNulCode = 0;

// The code travels in the pointer value itself. It points to no memory, and the receiver must cast
// it back, never dereference it.
void* CodeInfo(int code) { return reinterpret_cast<void*>(static_cast<intptr_t>(code)); }

}  // namespace

// Shared by all pickers of a run: a grid copies it when built and writes its own position back
// when destroyed, so the next picker opens where the last one closed.
TPoint& CharPickerPosition() {
  static TPoint position = kFirstPosition;
  return position;
}

// ---- CharTableView -----------------------------------------------------------------

CharTableView::CharTableView(const TRect& bounds) : TView(bounds), cursor_(CharPickerPosition()) {
  // With ofFirstClick the click that selects the grid is also handled as a click on a character.
  options |= ofSelectable | ofFirstClick;
  state |= sfCursorVis | sfCursorIns;  // the block cursor marks the current character
  // The shared position can be written through its reference by other code, so it is brought into
  // the grid before use.
  cursor_.x = std::clamp(cursor_.x, 0, kCharGridColumns - 1);
  cursor_.y = std::clamp(cursor_.y, 0, kCharGridRows - 1);
  SetCursor(cursor_.x, cursor_.y);
}

// Runs however the dialog ends, so the position is kept after a cancel too.
CharTableView::~CharTableView() { CharPickerPosition() = cursor_; }

void CharTableView::Draw() {
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.MoveChar(0, ' ', kPickerAttr, size.x);
    if (y < kCharGridRows)
      for (int x = 0; x < kCharGridColumns && x < size.x; ++x)
        b.PutChar(x, static_cast<char>(CharCodeAt({x, y})));
    WriteLine(0, y, size.x, 1, b);
  }
  SetCursor(cursor_.x, cursor_.y);
}

// Keys and mouse both move through here. Clamping makes the arrows stop at the edges. The cursor
// is set before the broadcast, as Code() must already give the new character that the report will
// show.
void CharTableView::MoveTo(TPoint p) {
  cursor_ = {std::clamp(p.x, 0, kCharGridColumns - 1), std::clamp(p.y, 0, kCharGridRows - 1)};
  SetCursor(cursor_.x, cursor_.y);
  DrawView();
  message(owner, evBroadcast, cmCharFocused, CodeInfo(Code()));
}

void CharTableView::TrackMouse(TEvent& event) {
  // The press itself is handled before waiting for movement, so a plain click moves the cursor.
  // While the button is held outside the view, the last character stays current.
  do {
    if (MouseInView(event.mouse.where)) {
      TPoint p = MakeLocal(event.mouse.where);
      if (p.x != cursor_.x || p.y != cursor_.y) MoveTo(p);
    }
  } while (MouseEvent(event, evMouseMove));
}

bool CharTableView::HandleKey(const TEvent& event) {
  switch (event.keyDown.keyCode) {
    case kbHome: MoveTo({0, 0}); return true;
    case kbEnd: MoveTo({kCharGridColumns - 1, kCharGridRows - 1}); return true;
    case kbLeft: MoveTo({cursor_.x - 1, cursor_.y}); return true;
    case kbRight: MoveTo({cursor_.x + 1, cursor_.y}); return true;
    case kbUp: MoveTo({cursor_.x, cursor_.y - 1}); return true;
    case kbDown: MoveTo({cursor_.x, cursor_.y + 1}); return true;
    default: break;
  }
  int code = event.keyDown.charScan.charCode;
  // A key without a character (F1, Tab's neighbours) is left to the others.
  if (code == 0) return false;
  // The inverse of the grid layout with 32 columns: 'A' is 65, so column 65 % 32 = 1 and row 65 /
  // 32 = 2.
  MoveTo({code % kCharGridColumns, code / kCharGridColumns});
  return true;
}

void CharTableView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown) {
    if (event.mouse.doubleClick)
      message(owner, evCommand, cmOK, nullptr);  // the dialog picks the current code
    else
      TrackMouse(event);
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    if (HandleKey(event)) ClearEvent(event);
  }
}

// ---- CharReportView ----------------------------------------------------------------

CharReportView::CharReportView(const TRect& bounds, int32_t aValue) : TView(bounds), value(aValue) {
  // Views do not receive broadcasts by default; without this bit cmCharFocused would not arrive
  // and the report would keep its first value.
  eventMask |= evBroadcast;
}

void CharReportView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', kPickerAttr, size.x);
  b.MoveStr(0, FormatStr(kReportFormat, {value}), kPickerAttr);
  WriteLine(0, 0, size.x, size.y, b);
}

void CharReportView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmCharFocused) {
    // The dialog picks this value on Enter and on cmOK, so it must follow the grid's cursor and is
    // more than display text.
    value = static_cast<int32_t>(reinterpret_cast<intptr_t>(event.message.infoPtr));
    DrawView();
  }
}

// ---- CharPickerDialog --------------------------------------------------------------

CharPickerDialog::CharPickerDialog() : TDialog(TRect(0, 0, 34, 12), LangStr(kLngPickerTitle)) {
  options |= ofCentered;
  flags = wfMove | wfClose;  // no grow or zoom icons
  palette = wpCyanWindow;
  table = new CharTableView(TRect(1, 1, 1 + kCharGridColumns, 1 + kCharGridRows));
  Insert(table);
  // The grid has sent no broadcast yet, so the starting code is passed in directly.
  report = new CharReportView(TRect(1, 10, 1 + kCharGridColumns, 11), table->Code());
  Insert(report);
  SelectNext(false);
}

// The library's cyan window palette rather than a dialog palette.
const TPalette* CharPickerDialog::GetPalette() const { return TWindow::GetPalette(); }

// Ends the dialog with the code in the high byte, which keeps picks apart from ordinary commands
// below 256: 'A' gives 65 * 256 = 16640, and the largest, 255 * 256 = 65280, still fits 16 bits.
// Code 0 beeps and leaves the dialog open.
void CharPickerDialog::Pick(int code) {
  if (code == kNulCode) {
    if (TProgram::application != nullptr) TProgram::application->Driver().Beep();
    return;
  }
  EndModal(static_cast<uint16_t>(code * 256));
}

// Keys are examined before the base class passes them to the grid. Enter and Esc are tested first
// because they carry character codes (13 and 27) and would otherwise be picked as characters.
// Arrows have no character and go on to the grid.
void CharPickerDialog::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    uint16_t key = event.keyDown.keyCode;
    uint8_t c = event.keyDown.charScan.charCode;
    if (key == kbEnter) {
      Pick(report->value);
    } else if (key == kbEsc) {
      EndModal(cmCancel);
    } else if (c != 0) {
      Pick(c);  // typing a character picks it
    } else {
      TDialog::HandleEvent(event);
      return;
    }
    ClearEvent(event);
    return;
  }
  // Sent by a double click in the grid. It is caught before TDialog, which would close the dialog
  // with plain cmOK and lose the code.
  if (event.what == evCommand && event.message.command == cmOK) {
    Pick(report->value);
    ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
}

std::optional<char> RunCharPicker() {
  if (TProgram::application == nullptr) return std::nullopt;
  CharPickerDialog dialog;
  uint16_t result = TProgram::application->ExecView(&dialog);
  // Only a pick carries a code in the high byte.
  if (result == cmCancel || result < 256) return std::nullopt;
  // Undoes the shift made by Pick: 16640 >> 8 = 65, 'A'.
  return static_cast<char>(result >> 8);
}

}  // namespace velmora
