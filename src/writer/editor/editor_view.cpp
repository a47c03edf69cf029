// EditorView: construction, the update machinery, commands enabled, bounds and state.
#include "writer/editor/editor_view.h"

#include <algorithm>

#include "core/ui/clipboard.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/commands.h"
#include "tv/group.h"
#include "writer/editor/editor_indicator.h"

namespace velmora {

// Both scroll bars and the indicator may be null; RunUpdate and SetState test each pointer before
// using it.
EditorView::EditorView(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                       EditorIndicator* indicator)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), Indicator(indicator) {
  // The right and bottom edges follow the owner when it is resized, and ofSelectable lets the view
  // take the focus and so receive keys.
  growMode = gfGrowHiX | gfGrowHiY;
  options |= ofSelectable;
  // A paste from the terminal comes as an event of its own and is pasted as a block.
  eventMask = evMouseDown | evKeyDown | evPaste | evCommand | evBroadcast;
  ShowCursor();
  NormalCursor();
  // The search state is reached through EditorSearch() and is not a member, so creating a view
  // resets the options but leaves the find and replace texts as they were.
  EditorSearch().FindOptions = kFindOptionsInitial;
  RefreshSettings();
}

EditorView::~EditorView() = default;

const TPalette* EditorView::GetPalette() const {
  // Static because callers receive a pointer to it, which must stay valid after the return.
  static const TPalette palette("\x06\x07", 2);
  return &palette;
}

// The settings take effect at once: they are read again before each event.
void EditorView::RefreshSettings() {
  const EditorSetup& setup = GlobalSetup().Editor;
  EditorSettings& s = text_.Settings;
  s.LeftMargin = setup.Paragraph[0];
  s.RightMargin = setup.Paragraph[1];
  s.FirstIndent = setup.Paragraph[2];
  s.TabSize = TabSizeValue(setup);
  s.EditOptions = setup.EditOptions;
  // This runs for every event, so without the clear the completion pairs would pile up. A missing
  // list leaves them empty, and items that are not a StringPair are skipped.
  s.Completions.clear();
  if (const TCollection* list = GlobalSetup().Lists.EditCompletions.get())
    for (int32_t i = 0; i < list->Count(); ++i)
      if (const auto* pair = dynamic_cast<const StringPair*>(static_cast<TObject*>(list->At(i))))
        s.Completions.emplace_back(pair->First, pair->Second);
}

// ---- Updates --------------------------------------------------------------------------

void EditorView::RequestUpdate(int flags) {
  // Flags are only added here, so requests made under a lock merge into the one update that runs
  // when the last lock goes.
  PendingUpdate = static_cast<uint8_t>(PendingUpdate | flags);
  if (UpdateLock == 0) RunUpdate();
}

void EditorView::LockUpdate() { ++UpdateLock; }

void EditorView::UnlockUpdate() {
  // The counter is unsigned: going below zero would wrap to 255 and leave the view locked.
  // SetState relies on this test, as it unlocks on exposure whether or not a lock is held.
  if (UpdateLock == 0) return;
  if (--UpdateLock == 0) RunUpdate();
}

// Scrolls so that the cursor is visible: just into view, or into the middle with
// kUpdateCentre; a horizontal jump goes eight columns further than needed.
void EditorView::ScrollToCursor(int flags, int& f) {
  // Centring counts only when the cursor is out of view; a visible cursor never makes the text
  // jump.
  const bool centre = flags & kUpdateCentre;
  const int32_t h = size.y;
  const int32_t w = size.x;
  text_.CurLine = std::max(text_.CurLine, 1);
  if (text_.CurLine - 1 < ScrollY || ScrollY + h < text_.CurLine) {
    if (centre)
      ScrollY = std::max(text_.CurLine - h / 2, 0);
    else
      ScrollY = text_.CurLine - 1 < ScrollY ? text_.CurLine - 1 : text_.CurLine - h;
    f |= kUpdateAll;
  }
  text_.CurCol = std::max(text_.CurCol, 0);
  // With 80 columns and ScrollX 0, column 80 gives ScrollX 8 and puts the cursor in screen column
  // 72. A jump to the left stops exactly at the cursor column.
  if (text_.CurCol < ScrollX || ScrollX + w <= text_.CurCol) {
    if (centre)
      ScrollX = std::max(text_.CurCol - w / 2, 0);
    else
      ScrollX = text_.CurCol < ScrollX ? text_.CurCol : text_.CurCol - w + 8;
    f |= kUpdateAll;
  }
  ScrollY = std::max(ScrollY, 0);
  ScrollX = std::max(ScrollX, 0);
}

void EditorView::RunUpdate() {
  // The lock is held while the scroll bars are set below, so HandleKey does not take their change
  // broadcasts for scrolling by the user and move the cursor again.
  ++UpdateLock;
  int f = PendingUpdate;
  const EditorSetup& setup = GlobalSetup().Editor;
  if (setup.HighlightCursorLine || setup.HighlightCursorColumn) f |= kUpdateAll;
  if (f & kUpdateModified) text_.Modified = true;
  // Scrolling comes first because the cursor cell and the row to draw depend on ScrollX and
  // ScrollY, and because a scroll raises kUpdateAll in f.
  if (f != 0) ScrollToCursor(PendingUpdate, f);
  SetCursor(text_.CurCol - ScrollX, text_.CurLine - ScrollY - 1);
  if (f & kUpdateAll)
    DrawView();
  else if (f & kUpdateLine)
    DrawRow(text_.CurLine - ScrollY - 1);
  if (HScrollBar != nullptr) HScrollBar->SetParams(text_.CurCol, 0, kMaxCursorCol, 2, 1);
  // The bar counts lines from 0; HandleKey adds the 1 back when the user moves it.
  if (VScrollBar != nullptr)
    VScrollBar->SetParams(std::max(text_.CurLine - 1, 0), 0, text_.LineCount() - 1, size.y, 1);
  if (Indicator != nullptr) {
    const std::string& line = text_.LineAt(text_.CurLine);
    const auto col = static_cast<size_t>(text_.CurCol);
    // The indicator gets 0 when the cursor stands beyond the end of the line.
    const uint8_t ch = col < line.size() ? static_cast<uint8_t>(line[col]) : 0;
    Indicator->Set(text_.CurLine, text_.CurCol, ch, text_.Modified, BoxMode, text_.ColumnBlock);
  }
  if (GetState(sfActive)) UpdateMenu();
  PendingUpdate = 0;
  --UpdateLock;
}

// ---- Commands enabled --------------------------------------------------------------------

void EditorView::UpdateMenu() {
  UpdateCommands();
  if (GetState(sfActive)) {
    EnableCommand(cmSave);
    EnableCommand(cmSaveAs);
  }
}

void EditorView::UpdateCommands() {
  const bool active = GetState(sfActive);
  const bool block = active && text_.HasBlock();
  auto set = [](uint16_t command, bool on) {
    if (on)
      EnableCommand(command);
    else
      DisableCommand(command);
  };
  set(cmUndo, active && !text_.Undos().Empty());
  for (uint16_t c : {cmCut, cmCopy, cmClear}) set(c, block);
  // This loop and the next walk over command numbers, so the commands of each range must stay
  // consecutive.
  for (uint16_t c = cmFormatJustify; c <= cmFormatCentre; ++c) set(c, block);
  for (uint16_t c = cmMoveBlock; c <= cmLowerBlock; ++c) set(c, block);
  set(cmPaste, active && ClipboardHasData());
  if (owner != nullptr) message(owner, evBroadcast, cmCommandSetChanged, nullptr);
}

// ---- Geometry, state, lines ----------------------------------------------------------------

void EditorView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  // The lower bound is applied last because the difference can be negative: 10 lines in 25 rows
  // give -15, which becomes 0.
  ScrollX = std::max(std::min(kMaxLineLength - size.x, ScrollX), 0);
  ScrollY = std::max(std::min(text_.LineCount() - size.y, ScrollY), 0);
  RequestUpdate(kUpdateAll);
}

void EditorView::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & sfActive) {
    for (TView* v : {static_cast<TView*>(HScrollBar), static_cast<TView*>(VScrollBar),
                     static_cast<TView*>(Indicator)}) {
      if (v == nullptr) continue;
      if (enable)
        v->Show();
      else
        v->Hide();
    }
    // This runs on deactivation too, when UpdateCommands finds the view inactive and disables the
    // commands it governs.
    UpdateMenu();
  }
  if ((aState & sfExposed) && enable) UnlockUpdate();
}

void EditorView::GotoLine(int32_t n) {
  // A number past the end goes to the last line; zero or less changes nothing.
  n = std::min(n, text_.LineCount());
  if (n < 1) return;
  text_.EndUndoRun();
  text_.CurLine = n;
  text_.CurCol = 0;
  RequestUpdate(kUpdateCursor | kUpdateCentre);
}

TEvent EditorView::WaitForKey() {
  TEvent event;
  // Events of other kinds that arrive meanwhile are dropped, so the caller always gets a key.
  do {
    GetEvent(event);
  } while (event.what != evKeyDown);
  return event;
}

}  // namespace velmora
