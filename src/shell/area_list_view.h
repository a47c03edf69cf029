// AreaListView: one panel of the area window, the rows of a PanelItemList drawn in the
// panel's columns (as many row columns side by side as fit), with the keys that act on
// areas: open, mark, next unread, group rotation, quick areas and type-ahead search.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "setup/area_list.h"
#include "setup/setup_record.h"
#include "shell/area_panel.h"
#include "tv/listviewer.h"

namespace velmora {

class AreaListView : public TListViewer {
 public:
  AreaListView(const TRect& bounds, TScrollBar* vScrollBar, int panelNo, PanelSetup& panel,
               AreaList& areas, const std::string& groupLetters);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  const TPalette* GetPalette() const override;
  std::string GetText(int item, int maxLen) override;
  // Focuses the row and tells the window (its status row shows the focused area).
  void FocusItem(int item) override;
  // A double click opens the focused area.
  void SelectItem(int item) override;

  // Fills the rows anew and focuses the same row number again (not a heading row).
  void Rebuild(const PanelRules& rules);
  // Recomputes RowWidth and the row columns from the panel's columns and widths.
  void UpdateRowWidth();
  // Focuses a row, clamped; a heading row gives way to the nearest area row (upwards when
  // the last move went up).
  void FocusRow(int row);
  AreaItem* FocusedArea() const { return Items.AreaAt(areas_, focused); }
  PanelSetup& Panel() { return panel_; }

  // Called after the focus moved to another row.
  std::function<void()> focusChanged;
  // Called when the list receives the focus (the other list's scroll bar is hidden).
  std::function<void()> gotFocus;
  // Called after areas were deleted (the window rebuilds both panels).
  std::function<void()> areasChanged;

  // Del: the files of the marked areas, or of the focused one, after a confirmation. An
  // area open in a window is refused (beep); a failed deletion is shown, and the area
  // stays listed. Areas of the tosser's configuration stay with their counters at 0.
  void DeleteAreas();

  // The commands of area_list_commands.cpp.
  void CopyTags();
  void MarkByMask(bool mark);
  void AssignMemberGroup();
  void ChooseGroups();
  void ChooseSortMode();
  void QuickAreaMenu();
  void PackArea();
  void ToggleTypeAhead();
  void MouseMark(TEvent& event);

  std::string TypedText;
  uint8_t CursorColumn = 0;
  bool NumberTyped = false;
  bool MovingUp = false;
  std::string MarkMask = "*";
  int PanelNo;
  PanelItemList Items;
  bool IsLeft;
  int RowWidth = 0;

 private:
  bool HandleAreaCommand(TEvent& event);
  bool HandleAreaKey(TEvent& event);
  void OpenFocused(TEvent& event);
  void NextUnreadArea();
  void ToggleMark();
  void InvertMarks();
  void RotateGroups(bool up);
  void JumpToQuickArea(int n);
  void StoreQuickArea(int n);
  bool TypeAhead(char c);
  int FindTypedRow() const;
  int RowAt(TPoint local) const;
  void DrawRow(TDrawBuffer& b, int x, int row, uint8_t color);
  uint8_t RowColor(int row, bool active) const;

  PanelSetup& panel_;
  AreaList& areas_;
  const std::string& groupLetters_;
  PanelRules lastRules_;
};

}  // namespace velmora
