// The area window: construction, layout and its commands.
#include "shell/area_window.h"

#include <algorithm>
#include <cmath>

#include "core/run_dirs.h"
#include "setup/setup_file.h"
#include "setup/startup.h"
#include "shell/area_archive.h"
#include "shell/area_cache.h"
#include "shell/area_open.h"
#include "shell/area_scan.h"
#include "shell/commands.h"
#include "shell/main_application.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Builds a window of one or two area panels over the same area list and keeps its layout in the
// global setup. Divider holds the split as a fraction of the width; DividerColumn turns it into a
// column, and Layout places the views from that. Whether the right list is visible decides the
// layout and which panels are rebuilt. Commands come in through HandleEvent, and work that changes
// counters or areas is followed by a rebuild of the rows or a redraw.
const TPalette kAreaWindowPalette(
    "\x50\x51\x52\x53\x54\x55\x56\x57\x58\x59\xBA\xBB\xBC", 13);
const TPoint kAreaWindowMinSize{14, 8};
constexpr int kAreaWindowMaxRows = 100;

// Returns the setup's own panel record by reference, so a change made through it is a change to
// the setup.
PanelSetup& PanelOf(int panelNo) {
  return panelNo == 1 ? GlobalSetup().LeftPanel : GlobalSetup().RightPanel;
}

bool ShowsPersonal(const PanelSetup& panel) {
  return panel.Columns.find(kColPersonal) != std::string::npos;
}

TRect FromStored(const StoredRect& r) { return TRect(r.AX, r.AY, r.BX, r.BY); }

}  // namespace

AreaWindow::AreaWindow(const TRect& bounds, AreaWindowTexts texts)
    : TWindow(bounds, "", 0), Divider(GlobalSetup().Record.PlaceCenter), texts_(std::move(texts)) {
  helpCtx = hcAreaWindow;
  GroupBar = new AreaDividerView(TRect(0, 0, 2, 1));
  Insert(GroupBar);
  // Panel 2 is made first, so once LeftList is set the views of both panels exist; Layout relies
  // on this when it tests LeftList alone.
  MakePanel(2);
  MakePanel(1);
  Layout();
  RebuildBothPanels();
  LeftList->gotFocus = [this] { RightScroll->Hide(); };
  RightList->gotFocus = [this] { LeftScroll->Hide(); };
  LeftList->FocusRow(0);
  RightList->FocusRow(0);
  // Both panels start out visible, so one toggle hides the right one when the setup asks for a
  // single panel.
  if (GlobalSetup().Record.NumberPanel == 0) TogglePanels();
  LeftList->Select();
  // The scan is queued as a command instead of being called here, so it runs from HandleEvent
  // after construction has finished.
  if (TProgram::application != nullptr)
    TProgram::application->PutEvent(TEvent::Command(evCommand, cmScanAreas));
}

AreaWindow::~AreaWindow() {
  StoredRect& pos = GlobalSetup().Record.PanelPos;
  if (GlobalSetup().Interface.Interface & kInterfaceKeepPanelPos) {
    const TRect r = GetBounds();
    pos = StoredRect{r.a.x, r.a.y, r.b.x, r.b.y};
  } else {
    // Without the keep flag the old place is overwritten, so a position saved earlier does not
    // come back.
    pos = StoredRect{};
  }
}

void AreaWindow::MakePanel(int panelNo) {
  auto* scroll = new TScrollBar(TRect(0, 0, 1, 2));
  auto* list = new AreaListView(TRect(0, 0, 2, 1), scroll, panelNo, PanelOf(panelNo),
                                RunAreas(), texts_.groupLetters);
  auto* title = new AreaTitleView(TRect(0, 0, 2, 1), *list, texts_);
  auto* status = new AreaStatusView(TRect(0, 0, 2, 2), *list, texts_);
  auto* groups = new AreaPanelView(TRect(0, 0, 2, 1), *list, texts_);
  list->focusChanged = [status] { status->DrawView(); };
  // Both panels draw from the same area list, so a change to the areas rebuilds both; a change of
  // groups below concerns its own list only.
  list->areasChanged = [this] {
    RebuildBothPanels();
    DrawView();
  };
  groups->changed = [this](AreaListView& l) {
    l.Rebuild(Rules());
    DrawView();
  };
  Insert(scroll);
  Insert(title);
  Insert(status);
  Insert(list);
  Insert(groups);
  (panelNo == 1 ? LeftList : RightList) = list;
  (panelNo == 1 ? LeftScroll : RightScroll) = scroll;
  (panelNo == 1 ? LeftTitle : RightTitle) = title;
  (panelNo == 1 ? LeftStatus : RightStatus) = status;
  (panelNo == 1 ? LeftGroups : RightGroups) = groups;
}

const TPalette* AreaWindow::GetPalette() const { return &kAreaWindowPalette; }

bool AreaWindow::RightShown() const {
  return RightList != nullptr && (RightList->state & sfVisible) != 0;
}

// The column where the divider bar starts. With the right panel hidden it is the last column, so
// the left panel takes the whole inside. With both shown it stays between 2 and width - 3, which
// leaves room for the two columns of the bar and the frame: at width 80 the highest value is 77.
int AreaWindow::DividerColumn() const {
  const int w = size.x;
  if (!RightShown()) return w - 1;
  int x = static_cast<int>(std::lround((w - 1) * static_cast<double>(Divider) / kDividerScale));
  if (w - x < 3) x = w - 3;
  return std::max(x, 2);
}

void AreaWindow::LayoutPanel(int panelNo, int x0, int x1) {
  const int h = size.y;
  const bool noStatus = (GlobalSetup().Interface.Interface & kInterfaceNoStatusRows) != 0;
  const bool left = panelNo == 1;
  AreaListView* list = left ? LeftList : RightList;
  // At height 23 the list covers rows 2 to 19 and the status view rows 20 and 21; without status
  // rows the list runs on to row 21. The lower bound of 3 in the next Locate keeps at least one
  // list row.
  const int listBottom = noStatus ? h - 1 : h - 3;
  (left ? LeftTitle : RightTitle)->Locate(TRect(x0, 1, x1, 2));
  list->Locate(TRect(x0, 2, x1, std::max(listBottom, 3)));
  AreaStatusView* status = left ? LeftStatus : RightStatus;
  status->Locate(TRect(x0, h - 3, x1, h - 1));
  if (noStatus) status->Hide();
  AreaPanelView* groups = left ? LeftGroups : RightGroups;
  const int barWidth = std::min(groups->TextWidth(x1 - x0), std::max(x1 - x0, 1));
  groups->Locate(TRect(x0, h - 1, x0 + barWidth, h));
  const int scrollX = left ? DividerColumn() : size.x - 1;
  (left ? LeftScroll : RightScroll)->Locate(TRect(scrollX, 1, scrollX + 1, std::max(h - 4, 2)));
  list->UpdateRowWidth();
}

// At width 80 with the divider at column 39, the left panel takes columns 1 to 38, the bar 39 and
// 40, and the right panel 41 to 78. Visibility must be settled before the call, since a hidden
// right panel is not placed.
void AreaWindow::Layout() {
  if (LeftList == nullptr) return;
  const int x = DividerColumn();
  Lock();
  GroupBar->Locate(TRect(x, 1, x + 2, size.y - 1));
  LayoutPanel(1, 1, x);
  if (RightShown()) LayoutPanel(2, x + 2, size.x - 1);
  laidOut_ = true;
  Unlock();
}

void AreaWindow::ChangeBounds(const TRect& bounds) {
  TWindow::ChangeBounds(bounds);
  Layout();
}

void AreaWindow::Draw() {
  // This limit is one column tighter than the one in DividerColumn: at width 80 that can give 77
  // where 76 is allowed here, and Divider is then worked out again.
  const int maxDivider = std::max(2, size.x - 4);
  const int column = DividerColumn();
  if (RightShown() && (column < 2 || column > maxDivider)) {
    Divider = static_cast<uint8_t>(std::clamp(column, 2, maxDivider) * kDividerScale /
                                   std::max(size.x - 1, 1));
  }
  TWindow::Draw();
}

void AreaWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  min = kAreaWindowMinSize;
  if (GlobalSetup().Interface.Interface & kInterfaceKeepPanelPos) {
    // Without an application a width of 80 is assumed, which gives a maximum of 82 columns.
    const int appWidth = TProgram::application != nullptr ? TProgram::application->size.x : 80;
    max = TPoint{appWidth + 2, kAreaWindowMaxRows};
  }
}

PanelRules AreaWindow::Rules() const {
  PanelRules rules;
  rules.groupLetters = texts_.groupLetters;
  if (const TCollection* sortGroups = GlobalSetup().Lists.SortGroups.get())
    for (int32_t i = 0; i < sortGroups->Count(); ++i)
      rules.sortGroups.push_back(StringAt(*sortGroups, i));
  for (int i = 0; i < kColorGroupCount; ++i)
    rules.colorSlots[static_cast<size_t>(i)] =
        GlobalSetup().ColorGroupSlots[static_cast<size_t>(i + 1)];
  return rules;
}

void AreaWindow::RebuildBothPanels() {
  const PanelRules rules = Rules();
  LeftList->Rebuild(rules);
  // A hidden right list is skipped and may hold old rows, which is why TogglePanels rebuilds it
  // when it is shown again.
  if (RightShown()) RightList->Rebuild(rules);
}

void AreaWindow::TogglePanels() {
  const bool show = !RightShown();
  Lock();
  for (TView* v : std::initializer_list<TView*>{RightList, GroupBar, RightTitle, RightStatus,
                                                RightScroll, RightGroups})
    show ? v->Show() : v->Hide();
  GlobalSetup().Record.NumberPanel = show ? 1 : 0;
  Layout();
  LeftList->Select();
  if (show) {
    RightScroll->Hide();  // the left list keeps the focus
    RightList->Rebuild(Rules());
  }
  Unlock();
  DrawView();
}

void AreaWindow::MoveDivider(int delta) {
  if (!RightShown()) return;
  PlaceDivider(DividerColumn() + delta);
  // PlaceDivider changes only Divider; the setup record follows here, after the new place has been
  // limited and rounded.
  GlobalSetup().Record.PlaceCenter = Divider;
}

// Puts the divider at the column (kept within 2 and width - 4) and lays the panels out.
void AreaWindow::PlaceDivider(int wanted) {
  const int column = std::clamp(wanted, 2, std::max(2, size.x - 4));
  // Rounding to the scale and back can miss the wanted column, so the loops below step Divider
  // until DividerColumn agrees. They also stop once the column is passed, so a column the scale
  // cannot express does not loop forever.
  Divider = static_cast<uint8_t>(std::lround(column * static_cast<double>(kDividerScale) /
                                             std::max(size.x - 1, 1)));
  while (DividerColumn() != column && Divider > 0 && DividerColumn() > column) --Divider;
  while (DividerColumn() != column && Divider < kDividerScale && DividerColumn() < column) ++Divider;
  Layout();
  DrawView();
}

void AreaWindow::Scan() {
  if (!StartupSwitches.no_scan) {
    AreaScanOptions options;
    options.areas = &RunAreas();
    options.cacheFile = HomeDir + kAreaCacheName;
    // A personal column in a hidden right panel does not count, so no personal lists are made for
    // it.
    options.wantPersonal = ShowsPersonal(GlobalSetup().LeftPanel) ||
                           (RightShown() && ShowsPersonal(GlobalSetup().RightPanel));
    options.desktop = TProgram::deskTop;
    options.poll = scanPoll;
    MacroPause noMacros;  // no macro key plays into the scan
    ScanAreas(options);
  }
  // Runs even when scanning is switched off; after a scan the new counters can change the row
  // order.
  RebuildBothPanels();
  DrawView();
}

void AreaWindow::Recount(TEvent& event) {
  RecountAreas(event);
  DrawView();
}

void AreaWindow::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && (event.keyDown.keyCode == kbAltLeft ||
                                  event.keyDown.keyCode == kbAltRight)) {
    MoveDivider(event.keyDown.keyCode == kbAltLeft ? -1 : 1);
    // The key is used up even when only one panel is shown and the divider does not move.
    return ClearEvent(event);
  }
  if (HandleSetupCommand(event)) return;
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmScanAreas: Scan(); return ClearEvent(event);
      case cmRecountAreas:
      case cmRecount: return Recount(event);
      case cmTogglePanels: TogglePanels(); return ClearEvent(event);
      case cmExportArchive:
        if (AreaItem* area = (current == RightList ? RightList : LeftList)->FocusedArea()) ExportAreaArchive(*area);
        return ClearEvent(event);
      case cmImportArchive:
        if (ImportAreaArchive(RunAreas())) RebuildBothPanels();
        return ClearEvent(event);
      case cmClose:
        // Closing this window means leaving the program, so the close command is turned into a
        // quit command and never reaches TWindow.
        if (TProgram::application != nullptr)
          TProgram::application->PutEvent(TEvent::Command(evCommand, cmQuit));
        return ClearEvent(event);
      default: break;
    }
  }
  TWindow::HandleEvent(event);
  // Tested after the base class, so a view that uses Esc itself and clears the event keeps the
  // program from quitting.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc &&
      (GlobalSetup().Interface.Interface & kInterfaceEscQuits) && TProgram::application) {
    TProgram::application->PutEvent(TEvent::Command(evCommand, cmQuit));
    ClearEvent(event);
  }
}

AreaWindow* MakeAreaWindow(AreaWindowTexts texts) {
  TRect desk = TProgram::deskTop != nullptr ? TProgram::deskTop->GetExtent() : TRect(0, 0, 80, 23);
  TRect r = FromStored(GlobalSetup().Record.PanelPos);
  // A stored place from another terminal size is fitted into this desktop.
  if (r.b.x - r.a.x < kAreaWindowMinSize.x || r.b.y - r.a.y < kAreaWindowMinSize.y) {
    r = desk;
  } else {
    r.Intersect(desk);
    // The size is checked again because the cut can leave too little: a window stored at columns
    // 70 to 120 keeps 10 columns on an 80-column desktop, below the minimum of 14, and gets the
    // whole desktop instead.
    if (r.b.x - r.a.x < kAreaWindowMinSize.x || r.b.y - r.a.y < kAreaWindowMinSize.y) r = desk;
  }
  return new AreaWindow(r, std::move(texts));
}

}  // namespace velmora
