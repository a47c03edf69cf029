// EditorView: events, keys, cursor movement, Shift marking, box drawing keys and the mouse.
#include <algorithm>

#include "core/strutil.h"
#include "shell/commands.h"
#include "tv/base/cp866.h"
#include "tv/group.h"
#include "writer/editor/editor_view.h"

namespace velmora {

namespace {

// Key codes of the editor that the library has no name for.
constexpr uint16_t kbCtrlC = 0x2E03, kbCtrlV = 0x2F16, kbCtrlX = 0x2D18, kbCtrlL = 0x260C;
// The high byte is the scan code and the low byte the character: 0x1A1B is scan code 0x1A, the
// same value as kScanLeftBracket, with character 0x1B.
constexpr uint16_t kbCtrlLeftBracket = 0x1A1B, kbCtrlRightBracket = 0x1B1D;
constexpr uint16_t kbCtrlU = 0x1615, kbCtrlK = 0x250B;
// Shift with the keypad digits 4, 6, 8, 2: the arrows (they type digits without Shift).
constexpr uint16_t kbShiftPad4 = 0x4B34, kbShiftPad6 = 0x4D36, kbShiftPad8 = 0x4838,
                   kbShiftPad2 = 0x5032;
// HandleEditKey consumes this key without doing anything.
constexpr uint16_t kbLoneAltCode = 0x9900;

// Scan codes of the second key of Ctrl+K and of command 792.
constexpr uint8_t kScanH = 0x23, kScanR = 0x13, kScanK = 0x25, kScanB = 0x30, kScanI = 0x17,
                  kScanU = 0x16, kScanY = 0x15, kScanLeftBracket = 0x1A, kScanRightBracket = 0x1B,
                  kScanC = 0x2E, kScanV = 0x2F, kScanE = 0x12, kScanT = 0x14, kScanD = 0x20;

// Columns count from 0, so 254 is the last cell of a line of 255 characters. Right stops here, and
// Ctrl+Right does nothing from here on.
constexpr int32_t kRightLimit = 254;

bool Shifted(const TEvent& e) { return (e.keyDown.modifiers & kbShift) != 0; }

// The arrow a key stands for (the Shift+keypad codes only with Shift); 0 for none.
uint16_t ArrowOf(const TEvent& e) {
  // The codes carry the digit in their low byte: 0x4B34 holds '4'. Without Shift the result is 0,
  // IsMoveKey refuses it, and HandleEditKey types the digit.
  switch (e.keyDown.keyCode) {
    case kbShiftPad4: return Shifted(e) ? kbLeft : 0;
    case kbShiftPad6: return Shifted(e) ? kbRight : 0;
    case kbShiftPad8: return Shifted(e) ? kbUp : 0;
    case kbShiftPad2: return Shifted(e) ? kbDown : 0;
    default: return e.keyDown.keyCode;
  }
}

// This list must match the cases of MoveCursor: a key named only here would be consumed without
// moving, and one named only there would never reach it.
bool IsMoveKey(uint16_t key) {
  switch (key) {
    case kbPgDn: case kbPgUp: case kbCtrlPgUp: case kbCtrlPgDn: case kbHome: case kbEnd:
    case kbLeft: case kbRight: case kbUp: case kbDown: case kbCtrlUp: case kbCtrlDown:
    case kbCtrlRight: case kbCtrlLeft:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Events ---------------------------------------------------------------------------

void EditorView::HandleEvent(TEvent& event) {
  RefreshSettings();
  if (event.what == evCommand && event.message.command == cmSave) {
    // Modified is cleared before cmQuit is sent, so OnQuit finds it false after a save, whereas
    // Esc leaves it as it was.
    text_.Modified = false;
    message(this, evCommand, cmQuit, nullptr);
    ClearEvent(event);
    return;
  }
  HandleKey(event);
}

void EditorView::HandleKey(TEvent& event) {
  if (event.what == evKeyDown && KeyTools) KeyTools(event);
  // KeyTools and the base class may clear the event. The switch reads event.what afterwards, so a
  // cleared event falls through to the plain cursor update.
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      HandleMouse(event);
      ClearEvent(event);
      return;
    case evKeyDown:
      // Movement is tried first because the Shift+keypad arrows also carry a digit, which
      // HandleEditKey would type.
      if (HandleMoveKey(event) || HandleEditKey(event)) {
        ClearEvent(event);
        return;
      }
      break;
    case evPaste:
      // The terminal's text as the clipboard's would come: lines with a line end added.
      if (text_.PasteText(event.pasteText + "\r\n") == PasteResult::kPasted)
        RequestUpdate(kUpdateAll | kUpdateCentre);
      ClearEvent(event);
      return;
    case evCommand:
      // A command that nobody takes stays uncleared, so other views can still handle it.
      if (HandleCommand(event.message.command)) {
        ClearEvent(event);
        return;
      }
      break;
    case evBroadcast:
      // Only a change made while no update is running counts as the user's. RunUpdate sets the
      // same bars under its lock, and those broadcasts must not move the cursor.
      if (event.message.command == cmScrollBarChanged && UpdateLock == 0 &&
          (event.message.infoPtr == HScrollBar || event.message.infoPtr == VScrollBar)) {
        text_.EndUndoRun();
        if (event.message.infoPtr == HScrollBar)
          text_.CurCol = HScrollBar->value;
        else
          text_.CurLine = std::clamp(VScrollBar->value + 1, 1, text_.LineCount());
        RequestUpdate(kUpdateAll);
        ClearEvent(event);
        return;
      }
      break;
    default:
      break;
  }
  RequestUpdate(kUpdateCursor);
}

bool EditorView::HandleEditKey(TEvent& event) {
  const uint16_t key = event.keyDown.keyCode;
  switch (key) {
    case kbIns:
      text_.Overwrite = !text_.Overwrite;
      if (text_.Overwrite) BlockCursor(); else NormalCursor();
      return true;
    // Keys that have a command send it to this view instead of doing the work here, so key and
    // menu take the same path through HandleCommand.
    case kbEsc: message(this, evCommand, cmQuit, nullptr); return true;
    case kbF5: message(this, evCommand, cmToggleColumnBlock, nullptr); return true;
    case kbCtrlC: message(this, evCommand, cmCopy, nullptr); return true;
    case kbCtrlV: message(this, evCommand, cmPaste, nullptr); return true;
    case kbCtrlX: message(this, evCommand, cmCut, nullptr); return true;
    case kbCtrlL: message(this, evCommand, cmSearchAgain, nullptr); return true;
    case kbCtrlLeftBracket:
    case kbCtrlRightBracket:
      text_.CaseAtCursor(key == kbCtrlLeftBracket, Shifted(event));
      RequestUpdate(kUpdateLine);
      return true;
    case kbCtrlU: RequestUpdate(text_.RestoreDeletedLine()); return true;
    case kbCtrlK: CtrlKCommand(); return true;
    case kbDel: RequestUpdate(text_.DeleteChar()); return true;
    case kbBack: RequestUpdate(text_.Backspace()); return true;
    case kbCtrlBack: RequestUpdate(text_.DeleteWordLeft()); return true;
    case kbEnter: RequestUpdate(text_.SplitLine()); return true;
    case kbTab: RequestUpdate(text_.InsertTab()); return true;
    case kbLoneAltCode: return true;
    default: break;
  }
  const uint8_t c = event.keyDown.charScan.charCode;
  // The code is held unsigned so that characters from 0x80 up compare correctly. Control codes and
  // 0x7F are refused, and the key is left for others.
  if ((c >= 0x20 && c <= 0x7E) || c >= 0x80) {
    RequestUpdate(text_.TypeChar(static_cast<char>(c)));
    return true;
  }
  return false;
}

// ---- Movement, marking and drawing ----------------------------------------------------

bool EditorView::HandleMoveKey(const TEvent& event) {
  const uint16_t key = ArrowOf(event);
  if (!IsMoveKey(key)) return false;
  const bool shift = Shifted(event);
  const bool drawing = BoxMode != kBoxModeNone;
  // In box mode Shift with an arrow draws. DrawKey refuses the other movement keys, which then
  // move the cursor without marking.
  if (drawing && shift && DrawKey(key)) return true;
  text_.EndUndoRun();
  // The position before the move tells which end of the block the cursor is dragging.
  const TextPos old{text_.CurCol, text_.CurLine};
  int flags = MoveCursor(key);
  const TextPos now{text_.CurCol, text_.CurLine};
  if (shift && !drawing) {
    BlockVisible = true;
    // With a block from 3 to 6 and the cursor at 6, Shift+Right moves the end to 7; with the
    // cursor at 3 it moves the start to 4. From anywhere else a new block begins at the old
    // position.
    if (text_.HasBlock() && old == text_.BlockStart) {
      text_.BlockStart = now;
    } else if (text_.HasBlock() && old == text_.BlockEnd) {
      text_.BlockEnd = now;
    } else {
      text_.BlockStart = old;
      text_.BlockEnd = now;
    }
    flags |= kUpdateAll;
  } else if ((text_.Settings.EditOptions & kEditMoveClearsBlock) && text_.HasBlock()) {
    text_.ClearBlock();
    flags |= kUpdateAll;
  }
  RequestUpdate(flags);
  return true;
}

bool EditorView::DrawKey(uint16_t key) {
  BoxDirection d;
  switch (key) {
    case kbUp: d = BoxDirection::kUp; break;
    case kbRight: d = BoxDirection::kRight; break;
    case kbDown: d = BoxDirection::kDown; break;
    case kbLeft: d = BoxDirection::kLeft; break;
    default: return false;
  }
  BlockVisible = true;
  RequestUpdate(text_.DrawBox(d, BoxMode - 1));
  return true;
}

// PgDn, PgUp, Ctrl+PgUp, Ctrl+PgDn: the cursor and the view move together.
void EditorView::PageMove(uint16_t key) {
  EditorText& t = text_;
  const int32_t h = size.y;
  const int32_t last = t.LineCount();
  switch (key) {
    case kbPgDn:
      t.CurLine += h;
      ScrollY += h;
      if (t.CurLine > last) {
        t.CurLine = last;
        ScrollY = std::max(last - 1, 0);
      }
      break;
    case kbPgUp:
      t.CurLine -= h;
      ScrollY = std::max(ScrollY - h, 0);
      if (t.CurLine < 2) {
        t.CurLine = 1;
        ScrollY = 0;
      }
      break;
    case kbCtrlPgUp:
      t.CurLine = 1;
      t.CurCol = 0;
      break;
    default:  // kbCtrlPgDn
      t.CurLine = last;
      // The view starts at the left edge, and ScrollToCursor shifts it again if the last line ends
      // beyond the right edge.
      ScrollX = 0;
      ScrollY = std::max(last - h, 0);
      t.CurCol = static_cast<int32_t>(TrimRightBlanks(t.LineAt(last)).size());
      break;
  }
}

// Returns the update flags for the caller. Cases that change ScrollY themselves must return
// kUpdateAll, because ScrollToCursor asks for a full redraw only when it scrolls itself.
int EditorView::MoveCursor(uint16_t key) {
  EditorText& t = text_;
  const int32_t last = t.LineCount();
  switch (key) {
    case kbPgDn: case kbPgUp: case kbCtrlPgUp: case kbCtrlPgDn:
      PageMove(key);
      return kUpdateAll;
    case kbHome: t.CurCol = 0; return kUpdateCursor;
    // Trailing blanks do not count, so End can move the cursor left when it stands among them.
    case kbEnd: t.CurCol = static_cast<int32_t>(TrimRightBlanks(t.LineAt(t.CurLine)).size()); return kUpdateCursor;
    case kbLeft: t.CurCol = std::max(t.CurCol - 1, 0); return kUpdateCursor;
    case kbRight: if (t.CurCol < kRightLimit) ++t.CurCol; return kUpdateCursor;
    case kbUp: if (t.CurLine > 1) --t.CurLine; return kUpdateCursor;
    case kbDown:
      // In box mode the last line is no limit here; the text model decides how to go down.
      if (BoxMode != kBoxModeNone)
        t.CursorDownAdding();
      else if (t.CurLine < last)
        ++t.CurLine;
      return kUpdateCursor;
    case kbCtrlUp:
      if (t.CurLine > 1) --t.CurLine;
      ScrollY = std::max(ScrollY - 1, 0);
      return kUpdateAll;
    case kbCtrlDown:
      if (t.CurLine < last) ++t.CurLine;
      // Scrolling goes on until the last line is in the top row.
      ScrollY = std::min(ScrollY + 1, std::max(last - 1, 0));
      return kUpdateAll;
    case kbCtrlRight: WordRight(); return kUpdateCursor;
    case kbCtrlLeft: WordLeft(); return kUpdateCursor;
    default: return 0;
  }
}

// Ctrl+Right: to the first character of the next word; from the end of a line to the
// start of the next one.
void EditorView::WordRight() {
  EditorText& t = text_;
  const std::string line = TrimRightBlanks(t.LineAt(t.CurLine));
  const auto len = static_cast<int32_t>(line.size());
  // At the end of the text there is no next line to go to, so the cursor stays.
  if (t.CurCol >= kRightLimit || (t.CurLine == t.LineCount() && t.CurCol >= len)) return;
  if (t.CurCol >= len) {
    ++t.CurLine;
    t.CurCol = 0;
    return;
  }
  // The rest of the current word is skipped first, then the gap. In "foo, bar" column 1 goes to 3
  // and then to 5. With no further word it stops at the end of the line, and the next press goes
  // to the next line.
  int32_t c = t.CurCol;
  while (c < len && IsWordChar(line[static_cast<size_t>(c)])) ++c;
  while (c < len && !IsWordChar(line[static_cast<size_t>(c)])) ++c;
  t.CurCol = c;
}

// Ctrl+Left: to the first character of the word before the cursor; with none before it
// on the line, to the end of the previous line.
void EditorView::WordLeft() {
  EditorText& t = text_;
  const std::string line = TrimRightBlanks(t.LineAt(t.CurLine));
  // Positions beyond the trimmed text count as no word, so a cursor standing right of the text
  // walks back to it without reading outside the string.
  auto word = [&line](int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < line.size() && IsWordChar(line[static_cast<size_t>(i)]);
  };
  // The search begins one cell to the left, so that from the start of a word it reaches the word
  // before. In "foo, bar" column 5 goes back to 2, then to the word's start at 0.
  int32_t c = t.CurCol - 1;
  while (c >= 0 && !word(c)) --c;
  if (c < 0) {
    if (t.CurLine > 1) {
      --t.CurLine;
      t.CurCol = static_cast<int32_t>(TrimRightBlanks(t.LineAt(t.CurLine)).size());
    } else {
      t.CurCol = 0;
    }
    return;
  }
  while (c > 0 && word(c - 1)) --c;
  t.CurCol = c;
}

// ---- Mouse ----------------------------------------------------------------------------

// A press places the cursor; dragging marks a block from the pressed cell, and a drag
// that starts on an end of the block moves that end. Outside the view it scrolls.
void EditorView::HandleMouse(TEvent& event) {
  EditorText& t = text_;
  t.EndUndoRun();
  BlockVisible = true;
  // Turns a cell of the view into a text position, kept within the column limit and the existing
  // lines; a press below the text lands on the last line.
  auto cell = [this, &t](TPoint p) {
    return TextPos{std::clamp(p.x + ScrollX, 0, kMaxCursorCol),
                   std::clamp(p.y + ScrollY + 1, 1, t.LineCount())};
  };
  const TextPos press = cell(MakeLocal(event.mouse.where));
  // Swapping the ends makes a grabbed start the BlockEnd, so the next line has one case to test
  // and the opposite end becomes the anchor.
  if (t.HasBlock() && press == t.BlockStart) std::swap(t.BlockStart, t.BlockEnd);
  const TextPos anchor = t.HasBlock() && press == t.BlockEnd ? t.BlockStart : press;
  // The body runs once before any further mouse event, so a plain click already places the cursor.
  do {
    const TPoint p = MakeLocal(event.mouse.where);
    // Each event outside the view scrolls one step; evMouseAuto keeps them coming while the button
    // is held still.
    if (p.y < 0) ScrollY = std::max(ScrollY - 1, 0);
    if (p.y >= size.y) ScrollY = std::min(ScrollY + 1, std::max(t.LineCount() - 1, 0));
    if (p.x < 0) ScrollX = std::max(ScrollX - 1, 0);
    if (p.x >= size.x) ScrollX = std::min(ScrollX + 1, kMaxCursorCol);
    // The point is brought back to the nearest edge cell after scrolling, so the mark reaches the
    // newly shown text and ScrollToCursor finds the cursor in view.
    const TextPos at = cell({std::clamp(p.x, 0, size.x - 1), std::clamp(p.y, 0, size.y - 1)});
    t.CurCol = at.Col;
    t.CurLine = at.Line;
    // A click without dragging therefore leaves an existing block as it was.
    if (at != anchor) {
      t.BlockStart = anchor;
      t.BlockEnd = at;
    }
    RequestUpdate(kUpdateAll);
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
}

// ---- Two-key prefixes -------------------------------------------------------------------

void EditorView::CtrlKCommand() {
  const TEvent next = WaitForKey();
  EditorText& t = text_;
  // The second key is compared by scan code, so it works with or without Ctrl, in either case and
  // in any keyboard layout. Unknown keys are consumed without effect.
  switch (next.keyDown.charScan.scanCode) {
    case kScanH: BlockVisible = !BlockVisible; break;
    case kScanR: message(this, evCommand, cmReadFile, nullptr); break;
    // This and the next case set one end at the cursor and leave the other, so a block can be
    // marked in two steps and in either order.
    case kScanK: t.BlockEnd = TextPos{t.CurCol, t.CurLine}; break;
    case kScanB: t.BlockStart = TextPos{t.CurCol, t.CurLine}; break;
    case kScanI: message(this, evCommand, cmIndentBlock, nullptr); break;
    case kScanU: message(this, evCommand, cmUnindentBlock, nullptr); break;
    // The block is cut, not just deleted, so it goes to the clipboard and stays in the text if
    // that fails.
    case kScanY: message(this, evCommand, cmCut, nullptr); break;
    case kScanLeftBracket: message(this, evCommand, cmUpperBlock, nullptr); break;
    case kScanRightBracket: message(this, evCommand, cmLowerBlock, nullptr); break;
    case kScanC: message(this, evCommand, cmCopyBlock, nullptr); break;
    case kScanV: message(this, evCommand, cmMoveBlock, nullptr); break;
    default: break;
  }
  RequestUpdate(kUpdateAll);
}

void EditorView::LayoutPrefixCommand() {
  const TEvent next = WaitForKey();
  switch (next.keyDown.charScan.scanCode) {
    case kScanE: text_.ConvertLayout(true); break;
    case kScanR: text_.ConvertLayout(false); break;
    // HandleCommand has no case of its own for the time and date commands; they reach the Commands
    // callback, if one is set.
    case kScanT: message(this, evCommand, cmInsertTime, nullptr); break;
    case kScanD: message(this, evCommand, cmInsertDate, nullptr); break;
    default: break;
  }
  RequestUpdate(kUpdateAll);
}

}  // namespace velmora
