// AreaWindow: the program's main window, alive for the whole run: two panels of areas
// (area_list_view.h) side by side with a movable divider, each with a column header, a
// status row and a group bar. It takes the commands about the whole list: the start-up
// scan, recounts, showing the second panel, moving the divider; closing it quits.
//
//   TWindow* w = MakeAreaWindow(texts);    // bounds from PanelPos, fitted to the desktop
//   deskTop->Insert(w);                    // the scan runs as the first event
#pragma once

#include <cstdint>
#include <functional>

#include "shell/area_list_view.h"
#include "shell/area_window_views.h"
#include "tv/scrollbar.h"
#include "tv/window.h"

namespace velmora {

// Help context of the area window.
inline constexpr uint16_t hcAreaWindow = 1100;
// Interface flags the window reads.
inline constexpr uint32_t kInterfaceEscQuits = 0x10;
inline constexpr uint32_t kInterfaceNoStatusRows = 0x100;
inline constexpr uint32_t kInterfaceKeepPanelPos = 0x200;
// The divider's scale: its column is Round((width - 1) * Divider / 80).
inline constexpr int kDividerScale = 80;

// The commands of the area window: on while it has the focus, off while a reader has it.
TCommandSet AreaWindowCommands();

class AreaWindow : public TWindow {
 public:
  AreaWindow(const TRect& bounds, AreaWindowTexts texts);
  ~AreaWindow() override;

  void HandleEvent(TEvent& event) override;
  void Draw() override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  const TPalette* GetPalette() const override;
  void ChangeBounds(const TRect& bounds) override;

  void RebuildBothPanels();
  void TogglePanels();
  void Scan();
  // Places every view from the divider and the window size.
  void Layout();
  // The divider's column for the current width.
  int DividerColumn() const;
  bool RightShown() const;
  // The look at input of the start-up scan; empty: the driver's, never waiting.
  std::function<bool(TEvent& event)> scanPoll;

  uint8_t Divider;
  AreaDividerView* GroupBar = nullptr;
  AreaListView* LeftList = nullptr;
  AreaListView* RightList = nullptr;
  TScrollBar* LeftScroll = nullptr;
  TScrollBar* RightScroll = nullptr;
  AreaTitleView* LeftTitle = nullptr;
  AreaTitleView* RightTitle = nullptr;
  AreaStatusView* LeftStatus = nullptr;
  AreaStatusView* RightStatus = nullptr;
  AreaPanelView* LeftGroups = nullptr;
  AreaPanelView* RightGroups = nullptr;

 private:
  void MakePanel(int panelNo);
  void MoveDivider(int delta);
  void PlaceDivider(int column);
  // The setup commands (area_window_setup.cpp): columns, colour groups, sort groups, the
  // commands enabled on receiving the focus, the divider dragged with the mouse.
  bool HandleSetupCommand(TEvent& event);
  void SetupColumns();
  bool DragDivider(TEvent& event);
  void Recount(TEvent& event);
  PanelRules Rules() const;
  void LayoutPanel(int panelNo, int x0, int x1);

  AreaWindowTexts texts_;
  bool laidOut_ = false;
};

// The area window over the stored PanelPos (fitted into the desktop) or the whole desktop.
AreaWindow* MakeAreaWindow(AreaWindowTexts texts);

}  // namespace velmora
