// Drawing an area panel and its keys.
#include "shell/area_list_view.h"

#include <algorithm>

#include "core/fileio.h"
#include "core/ui/resource.h"
#include "msgbase/base_files.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/commands.h"
#include "tv/drawbuffer.h"
#include "tv/keys.h"
#include "tv/menuview.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Normal, focused, marked, heading, colour-group rows, the separator; entries of the
// area window's palette.
const TPalette kAreaListPalette("\x06\x07\x08\x09\x0A\x0B", 6);
// Indexes into the palette count from 1, so kColorGroupRow picks the fifth byte of the string
// above.
constexpr uint8_t kColorNormal = 1, kColorFocused = 2, kColorMarked = 3, kColorHeading = 4,
                  kColorGroupRow = 5;
// Characters typed past this length are not appended; TypeAhead repeats the search with the text
// it has.
constexpr size_t kTypedTextMax = 20;
constexpr size_t kQuickAreaTagMax = 30;
// The vertical line of the CP866 box characters; DrawRow puts it in the last position of a cell.
constexpr char kSeparator = '\xB3';
// Language strings of the two delete confirmations.
constexpr uint8_t lngDeleteArea = 161;
constexpr uint8_t lngDeleteMarkedAreas = 162;
// The area window's title in the window list.
constexpr uint8_t lngAreaWindowTitle = 178;

// Changes a to z and leaves other bytes alone, so CP866 letters above 0x7F compare as they are and
// no locale plays a part.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperText(std::string s) {
  for (char& c : s) c = UpperAscii(c);
  return s;
}

void Beep() {
  if (TProgram::application != nullptr) TProgram::application->Driver().Beep();
}

}  // namespace

// The panel, the area list and the group letters are held by reference and must outlive the view.
// The single column handed to the base class is a placeholder, which UpdateRowWidth replaces once
// the bounds are known.
AreaListView::AreaListView(const TRect& bounds, TScrollBar* vScrollBar, int panelNo,
                           PanelSetup& panel, AreaList& areas, const std::string& groupLetters)
    : TListViewer(bounds, 1, nullptr, vScrollBar),
      PanelNo(panelNo),
      Items(panelNo),
      IsLeft(panelNo == 1),
      panel_(panel),
      areas_(areas),
      groupLetters_(groupLetters) {
  growMode = gfGrowHiY;
  UpdateRowWidth();
}

const TPalette* AreaListView::GetPalette() const { return &kAreaListPalette; }

// Rounds up, so a last row column that fits only in part is still drawn and cut at the edge: with
// size.x 80 and RowWidth 30, (80 + 29) / 30 gives 3 columns. A width of at least 1 keeps a panel
// without columns from dividing by zero.
void AreaListView::UpdateRowWidth() {
  RowWidth = std::max(PanelRowWidth(panel_), 1);
  numCols = std::max(1, (size.x + RowWidth - 1) / RowWidth);
}

std::string AreaListView::GetText(int item, int maxLen) {
  const AreaItem* area = Items.AreaAt(areas_, item);
  std::string text = area != nullptr ? area->Tag : (item < Items.Count() ? Items.Row(item).Text : "");
  return text.substr(0, static_cast<size_t>(std::max(maxLen, 0)));
}

// The row number is kept, not the area, so another area may hold the focus afterwards. It is read
// before SetRange, so FocusRow gets the old number whatever SetRange does to focused. The rows are
// made anew, and earlier marks are not carried over.
void AreaListView::Rebuild(const PanelRules& rules) {
  lastRules_ = rules;
  const int keep = focused;
  Items.Rebuild(areas_, panel_, rules);
  SetRange(Items.Count());
  FocusRow(keep);
  DrawView();
}

// An empty list sets focused directly and returns, so focusChanged does not run for it.
void AreaListView::FocusRow(int row) {
  if (Items.Empty()) {
    focused = 0;
    return;
  }
  row = std::clamp(row, 0, Items.Count() - 1);
  // With areas in rows 1, 2 and 4 and headings in rows 0 and 3, row 3 gives way to row 2 when
  // MovingUp is set and to row 4 otherwise. The downward search also serves an upward move that
  // finds no area above, as from row 0. After Rebuild a heading has an area row right below it, so
  // the last row is just a fallback.
  if (Items.Row(row).IsHeading()) {
    int pick = -1;
    if (MovingUp)
      for (int r = row - 1; r >= 0 && pick < 0; --r)
        if (!Items.Row(r).IsHeading()) pick = r;
    for (int r = row + 1; r < Items.Count() && pick < 0; ++r)
      if (!Items.Row(r).IsHeading()) pick = r;
    row = pick >= 0 ? pick : Items.Count() - 1;
  }
  FocusItem(row);
}

// A heading comes before a mark, and a mark before a colour group. The focus colour overrides
// them, but not in an inactive list, where the focused row keeps its own colour.
uint8_t AreaListView::RowColor(int row, bool active) const {
  const AreaPanelItem& r = Items.Row(row);
  uint8_t index = kColorNormal;
  if (r.IsHeading()) index = kColorHeading;
  else if (r.Marked) index = kColorMarked;
  else if (r.ColorGroup != 0) index = kColorGroupRow;
  if (active && row == focused) index = kColorFocused;
  return static_cast<uint8_t>(GetColor(index));
}

void AreaListView::DrawRow(TDrawBuffer& b, int x, int row, uint8_t color) {
  const AreaPanelItem& r = Items.Row(row);
  if (r.IsHeading()) {
    // Headings start one position in, and the cut at RowWidth - 1 keeps them out of the next row
    // column.
    b.MoveStr(x + 1, std::string_view(r.Text).substr(0, static_cast<size_t>(RowWidth - 1)), color);
    return;
  }
  const AreaItem& area = areas_.At(r.AreaIndex);
  // The number shown for an area leaves headings out: with headings in rows 0 and 3, row 4 is area
  // number 3.
  int areaNumber = 0;
  for (int i = 0; i <= row; ++i)
    if (!Items.Row(i).IsHeading()) ++areaNumber;
  const SetupRecord& rec = GlobalSetup().Record;
  const CellMarks marks{rec.NewMsgMark, rec.PersonalMsgMark};
  int at = x;
  for (char code : panel_.Columns) {
    const int w = ColumnWidth(panel_, code);
    std::string cell = PanelCellText(code, w, area, areaNumber, Items.AreaRowCount(), marks);
    // PanelCellText keeps the last position of a cell blank for this separator. A column of width
    // 0 gives an empty cell, on which back() must not be called.
    if (!cell.empty()) cell.back() = kSeparator;
    b.MoveStr(at, cell, color);
    at += w;
  }
  // The last column has no neighbour to be separated from. Without a visible column, at equals x
  // and the write would land before the row.
  if (at > x) b.PutChar(at - 1, ' ');
}

void AreaListView::Draw() {
  const bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
  const uint8_t normal = static_cast<uint8_t>(GetColor(kColorNormal));
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    // Clears the whole line first, so row columns without an item stay blank in the normal colour.
    b.MoveChar(0, ' ', normal, size.x);
    for (int col = 0; col < numCols; ++col) {
      const int row = topItem + col * size.y + y;
      if (row >= Items.Count()) continue;
      const uint8_t color = RowColor(row, active);
      b.MoveChar(col * RowWidth, ' ', color, RowWidth);
      DrawRow(b, col * RowWidth, row, color);
      if (row == focused) SetCursor(col * RowWidth + CursorColumn, y);
    }
    WriteLine(0, y, size.x, 1, b);
  }
}

// Acts after the base class, so the scroll bar ends up shown. Losing the focus does nothing extra
// here.
void AreaListView::SetState(uint16_t aState, bool enable) {
  TListViewer::SetState(aState, enable);
  if ((aState & sfFocused) && enable) {
    if (vScrollBar != nullptr) vScrollBar->Show();
    if (gotFocus) gotFocus();
  }
}

// A broadcast names its area in infoPtr; a command or the Enter key means the focused one. The
// pointer is read before ClearEvent, which overwrites infoPtr in Turbo Vision. A heading or an
// empty list leaves a null area, which OpenArea ignores.
void AreaListView::OpenFocused(TEvent& event) {
  AreaItem* area = nullptr;
  if (event.what == evBroadcast && event.message.command == cmOpenArea)
    area = static_cast<AreaItem*>(event.message.infoPtr);
  else if (!Items.Empty())
    area = FocusedArea();
  ClearEvent(event);
  OpenArea(area);
  DrawView();
}

// The callback runs on each call, even when the row already had the focus.
void AreaListView::FocusItem(int item) {
  TListViewer::FocusItem(item);
  if (focusChanged) focusChanged();
}

void AreaListView::SelectItem(int) {
  TEvent event = TEvent::Command(evCommand, cmOpenArea);
  OpenFocused(event);
}

// Searches from the row below the focus and wraps around, without trying the focused row itself:
// with 5 rows and the focus on 3 the order is 4, 0, 1, 2. Areas not yet counted are passed over
// whatever their UnreadCount holds.
void AreaListView::NextUnreadArea() {
  const int n = Items.Count();
  for (int step = 1; step < n; ++step) {
    const int row = (focused + step) % n;
    const AreaItem* area = Items.AreaAt(areas_, row);
    if (area != nullptr && area->UnreadCount != 0 && area->Total != kNotCounted) {
      FocusItem(row);
      return;
    }
  }
}

// Marks and steps one row down, so repeated presses mark a run of rows; on the last row the focus
// stays.
void AreaListView::ToggleMark() {
  if (Items.Empty()) return;
  Items.Row(focused).Marked = !Items.Row(focused).Marked;
  MovingUp = true;
  if (focused + 1 < Items.Count()) FocusItem(focused + 1);
  DrawView();
}

void AreaListView::InvertMarks() {
  for (int i = 0; i < Items.Count(); ++i)
    if (!Items.Row(i).IsHeading()) Items.Row(i).Marked = !Items.Row(i).Marked;
  DrawView();
}

void AreaListView::RotateGroups(bool up) {
  // A held Ctrl cannot be seen in a terminal: every rotation rebuilds at once.
  panel_.Groups = RotateGroupMask(panel_.Groups, groupLetters_, up);
  // The panel's groups have changed but the rules have not, so those of the last Rebuild serve
  // again.
  Rebuild(lastRules_);
  if (owner != nullptr) owner->DrawView();
}

// Slots count from 1 in the keys and from 0 in the setup. The whole area list is searched for the
// exact tag, so an area that this panel's groups hide can be opened too. The broadcast goes to
// this view itself and reaches OpenFocused with the area in infoPtr; the focused row does not
// change.
void AreaListView::JumpToQuickArea(int n) {
  const std::string& tag = GlobalSetup().QuickAreas[static_cast<size_t>(n - 1)];
  if (tag.empty()) return;
  for (AreaItem* area : areas_) {
    if (area->Tag == tag) {
      message(this, evBroadcast, cmOpenArea, area);
      return;
    }
  }
}

void AreaListView::StoreQuickArea(int n) {
  const AreaItem* area = FocusedArea();
  if (area == nullptr) return;
  // A cut tag would jump to nothing, or to another area whose tag is the cut text.
  if (area->Tag.size() > kQuickAreaTagMax) return Beep();
  GlobalSetup().QuickAreas[static_cast<size_t>(n - 1)] = area->Tag;
}

namespace {

// Erases the base's own files; false when one of them stays.
bool EraseAreaFiles(const AreaItem& area) {
  bool ok = true;
  // Goes on after a failure, so the remaining files are still tried.
  for (const std::string& file : MsgBaseOwnFiles(AreaBaseSpec(area)))
    if (EraseFile(file) != 0) ok = false;
  return ok;
}

}  // namespace

// Marked areas take precedence, and the focused one counts only when there are none. They are
// gathered as pointers before anything is removed, because a removal can shift the list indexes
// that the rows hold.
void AreaListView::DeleteAreas() {
  std::vector<AreaItem*> chosen;
  for (int i = 0; i < Items.Count(); ++i)
    if (Items.Row(i).Marked && Items.AreaAt(areas_, i) != nullptr)
      chosen.push_back(Items.AreaAt(areas_, i));
  const bool marked = !chosen.empty();
  if (!marked && FocusedArea() != nullptr) chosen.push_back(FocusedArea());
  if (chosen.empty()) return;
  const uint16_t asked =
      marked ? MessageBox(GetLangStr(lngDeleteMarkedAreas), {}, mfConfirmation | mfYesButton | mfNoButton)
             : MessageBox(GetLangStr(lngDeleteArea), {FormatArg(chosen[0]->Tag)},
                          mfConfirmation | mfYesButton | mfNoButton);
  if (asked != cmYes) return;
  for (AreaItem* area : chosen) {
    // The files of a base that a window has open are never taken away under it.
    if (IsAreaOpen(area->Tag)) {
      Beep();
      continue;
    }
    if (!EraseAreaFiles(*area)) {
      MessageBox("The files of area %s could not all be deleted.", {FormatArg(area->Tag)},
                 mfError | mfOKButton);
      continue;
    }
    if (area->OwnDef == 0) {
      area->Total = 0;
      area->UnreadCount = 0;
    } else {
      areas_.Remove(area);
    }
  }
  // Runs even when areas were refused or failed. Until the rows are rebuilt, their AreaIndex
  // values may point at other areas or past the end of the list.
  if (areasChanged) areasChanged();
}

// The match nearest the start of a tag wins, and the upper row wins a tie: NET finds NETMAIL at 0
// before FIDONET at 4. TypedText must already be in upper case.
int AreaListView::FindTypedRow() const {
  int best = -1;
  size_t bestPos = std::string::npos;
  for (int i = 0; i < Items.Count(); ++i) {
    const AreaItem* area = Items.AreaAt(areas_, i);
    if (area == nullptr) continue;
    const size_t pos = UpperText(area->Tag).find(TypedText);
    if (pos != std::string::npos && (best < 0 || pos < bestPos)) {
      best = i;
      bestPos = pos;
    }
  }
  return best;
}

bool AreaListView::TypeAhead(char c) {
  const char up = UpperAscii(c);
  const bool starts = up == '.' || (up >= '0' && up <= '9') || (up >= 'A' && up <= 'Z');
  // The visible cursor is the sign that a search is running; hiding it ends the search, and the
  // next starting character begins with empty text.
  if ((state & sfCursorVis) == 0) {
    if (!starts || Items.Empty()) return false;
    TypedText.clear();
    CursorColumn = 0;
    ShowCursor();
  }
  // A control character ends the search and is reported as unused, so HandleEvent still passes the
  // key to the base list.
  if (static_cast<uint8_t>(c) < 0x20) {
    HideCursor();
    return false;
  }
  if (c == ' ') return false;
  if (TypedText.size() < kTypedTextMax) TypedText += up;
  int row = FindTypedRow();
  size_t pos = row >= 0 ? UpperText(Items.AreaAt(areas_, row)->Tag).find(TypedText) : 0;
  NumberTyped = false;
  if (row < 0) {
    const bool digits = !TypedText.empty() &&
                        std::all_of(TypedText.begin(), TypedText.end(),
                                    [](char d) { return d >= '0' && d <= '9'; });
    // Digits are read as a number only when no tag contains them. The limit of 8 digits keeps
    // std::stol within a 32-bit long.
    const long number = digits && TypedText.size() < 9 ? std::stol(TypedText) : 0;
    if (number >= 1 && number <= Items.Count()) {
      row = static_cast<int>(number - 1);
      NumberTyped = true;
      pos = 0;
    }
  }
  // Takes the last character back, so TypedText returns to a shorter text and the search can go on
  // from there.
  if (row < 0) {
    TypedText.pop_back();
    return false;
  }
  // The cursor stands behind the matched part: NET in FIDONET gives 3 + 4 = 7.
  CursorColumn = static_cast<uint8_t>(NumberTyped ? 0 : TypedText.size() + pos);
  FocusItem(row);
  DrawView();
  return true;
}

bool AreaListView::HandleAreaCommand(TEvent& event) {
  const uint16_t cmd = event.message.command;
  // Opening is accepted as a command and as a broadcast, since JumpToQuickArea sends the latter;
  // the commands below must arrive as evCommand.
  if (cmd == cmOpenArea && (event.what & (evCommand | evBroadcast))) {
    OpenFocused(event);
    return true;
  }
  if (event.what != evCommand) return false;
  switch (cmd) {
    case cmGetTitle:
      if (event.message.infoPtr != nullptr)
        *static_cast<std::string*>(event.message.infoPtr) = GetLangStr(lngAreaWindowTitle);
      break;
    case cmMarkAreas: MarkByMask(true); break;
    case cmUnmarkAreas: MarkByMask(false); break;
    case cmInvertMarks: InvertMarks(); break;
    case cmNextUnreadArea: NextUnreadArea(); break;
    case cmPackArea: PackArea(); break;
    case cmAreaMemberGroup: AssignMemberGroup(); break;
    case cmPanelGroups: ChooseGroups(); break;
    case cmPanelSort: ChooseSortMode(); break;
    case cmQuickAreaMenu: QuickAreaMenu(); break;
    default: return false;
  }
  ClearEvent(event);
  return true;
}

// Returning true makes HandleEvent clear the key. Enter, Ctrl+Ins and Del are therefore used up on
// an empty list as well.
bool AreaListView::HandleAreaKey(TEvent& event) {
  const uint16_t key = event.keyDown.keyCode;
  const uint16_t mods = event.keyDown.modifiers;
  if (key == kbEnter) {
    if (!Items.Empty()) OpenFocused(event);
    return true;
  }
  if (key == kbCtrlIns) {
    if (!Items.Empty()) CopyTags();
    return true;
  }
  if (key == kbAlt0 && (mods & kbShift) && (mods & kbAltShift)) {
    QuickAreaMenu();
    return true;
  }
  if (key >= kbAlt1 && key <= kbAlt9) {
    // The Alt+digit codes differ by one in their high byte: Alt+3 lies 0x200 above Alt+1, which
    // gives 2 + 1 = 3.
    const int n = ((key - kbAlt1) >> 8) + 1;
    const bool store = (mods & kbCtrlShift) && (mods & kbShift);
    store ? StoreQuickArea(n) : JumpToQuickArea(n);
    return true;
  }
  switch (key) {
    case kbCtrlLeft: RotateGroups(false); return true;
    case kbCtrlRight: RotateGroups(true); return true;
    case kbIns: ToggleMark(); return true;
    case kbLoneAlt: ToggleTypeAhead(); return true;
    case kbDel:
      if (!Items.Empty()) DeleteAreas();
      return true;
    default: break;
  }
  // Taken here, before TypeAhead sees the key, so a space marks a row even during a search.
  if (event.keyDown.charScan.charCode == ' ') {
    ToggleMark();
    return true;
  }
  return false;
}

void AreaListView::HandleEvent(TEvent& event) {
  if ((event.what & (evCommand | evBroadcast)) && HandleAreaCommand(event)) return;
  if (event.what == evKeyDown && HandleAreaKey(event)) {
    ClearEvent(event);
    return;
  }
  if (event.what == evKeyDown) {
    const char c = static_cast<char>(event.keyDown.charScan.charCode);
    // Keys without a character, such as the arrows, skip the search and reach the list with the
    // cursor still shown.
    if (c != 0 && TypeAhead(c)) {
      ClearEvent(event);
      return;
    }
    const uint16_t key = event.keyDown.keyCode;
    if (key == kbUp) MovingUp = true;
    if (key == kbDown) MovingUp = false;
  }
  if (event.what == evMouseDown && !event.mouse.doubleClick) {
    TView::HandleEvent(event);  // a click selects the list
    // In Turbo Vision the click that selects a view may be used up by that, so the event is tested
    // again before it marks anything. Double clicks go to TListViewer instead.
    if (event.what == evMouseDown) MouseMark(event);
    return;
  }
  const int before = focused;
  TListViewer::HandleEvent(event);
  // A move made by the base list ends the type-ahead search, and FocusRow then steps off a heading
  // in the direction set by MovingUp.
  if (focused != before) {
    HideCursor();
    FocusRow(focused);
  }
}

}  // namespace velmora
