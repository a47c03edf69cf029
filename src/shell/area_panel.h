// The row model of one area panel: which areas a panel shows (its groups), in which of
// the six orders, with the heading rows of the sort groups, the colour group of each row
// and the text of each column. No screen here; the area list view draws these rows.
//
//   PanelItemList rows(1);
//   rows.Rebuild(areas, panel, PanelRules{groupLetters, sortGroups, colorSlots});
//   AreaItem* a = rows.AreaAt(areas, 3);           // nullptr on a heading row
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "setup/area_list.h"
#include "setup/setup_record.h"

namespace velmora {

// Sort modes of a panel.
inline constexpr int32_t kSortByTag = 1;
inline constexpr int32_t kSortByTotal = 2;
inline constexpr int32_t kSortByUnread = 3;
inline constexpr int32_t kSortByGroup = 4;
inline constexpr int32_t kSortBySortGroups = 5;
inline constexpr int32_t kSortByDescription = 6;

// Column codes.
inline constexpr char kColTag = '1', kColTotal = '2', kColUnread = '3', kColGroup = '4',
                      kColDescription = '5', kColNewMark = '6', kColNumber = '7',
                      kColPersonal = '8';
inline constexpr int kColumnCodeCount = 8;

// The SortKey of a row no sort group matched.
inline constexpr int32_t kUnsortedKey = 128;
// Colour groups 1 to 5 come from these slots of the setup's colour-group masks.
inline constexpr int kColorGroupCount = 5;
// The longest group mask a panel stores, and the most letters a bit set holds.
inline constexpr size_t kPanelGroupsMax = 30;
inline constexpr size_t kGroupBitsMax = 32;

struct AreaPanelItem {
  bool Marked = false;
  int32_t SortKey = 0;
  int32_t ColorGroup = 0;
  std::string Text;       // the heading text of a heading row
  int32_t AreaIndex = -1; // index into the area list; -1 for a heading row
  bool IsHeading() const { return AreaIndex < 0; }
};

// What a rebuild needs from the setup beside the panel's own settings.
struct PanelRules {
  std::string groupLetters;               // GroupLetters: sorted letters, then '*'
  std::vector<std::string> sortGroups;    // the SortGroups entries in order
  std::array<std::string, kColorGroupCount> colorSlots;  // colour groups 1 to 5
};

class PanelItemList {
 public:
  explicit PanelItemList(int panelNo) : panelNo_(panelNo) {}

  // Fills the rows anew from the areas: the panel's groups, sort keys, heading rows in
  // sort mode 5 (those with no area under them dropped), the order, the colour groups.
  void Rebuild(const AreaList& areas, const PanelSetup& panel, const PanelRules& rules);

  int Count() const { return static_cast<int>(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  AreaPanelItem& Row(int i) { return rows_.at(static_cast<size_t>(i)); }
  const AreaPanelItem& Row(int i) const { return rows_.at(static_cast<size_t>(i)); }
  // The area of a row; nullptr for a heading row or a row out of range.
  AreaItem* AreaAt(const AreaList& areas, int row) const;
  // The number of area rows (heading rows are not counted).
  int AreaRowCount() const;
  int PanelNo() const { return panelNo_; }

 private:
  void AssignSortKeys(const AreaList& areas, const std::vector<std::string>& sortGroups);
  void AddHeadings(const std::vector<std::string>& sortGroups);
  void DropEmptyHeadings();
  void AssignColorGroups(const AreaList& areas,
                         const std::array<std::string, kColorGroupCount>& slots);

  int panelNo_;
  std::vector<AreaPanelItem> rows_;
};

// True when an area of this group shows in a panel with these groups.
bool PanelShowsGroup(char group, const std::string& panelGroups);
// Bit i - 1 for the i-th letter of groupLetters found in the mask (32 letters at most).
uint32_t GroupMaskToBits(const std::string& mask, const std::string& groupLetters);
std::string BitsToGroupMask(uint32_t bits, const std::string& groupLetters);
// The panel's groups turned by one place within the letters: down (Ctrl+Left) moves each
// bit down and bit 0 to the top; up moves each bit up and the top bit to bit 0.
std::string RotateGroupMask(const std::string& mask, const std::string& groupLetters, bool up);

// The text of a cell, exactly `width` characters long (the column's last position left
// for the separator: the text itself is width - 1 long). rowNumber counts area rows from 1.
struct CellMarks {
  char newMsgMark = '*';
  char personalMark = '+';
};
std::string PanelCellText(char code, int width, const AreaItem& area, int rowNumber,
                          int areaRowCount, const CellMarks& marks);
// Pads alternately left and right until the text is `width` long; cuts a longer one.
std::string CenterText(std::string text, int width);
// A column's width from the panel's widths (codes 1 to 8); 0 for an unknown code.
int ColumnWidth(const PanelSetup& panel, char code);
// The sum of the widths of the panel's columns.
int PanelRowWidth(const PanelSetup& panel);

}  // namespace velmora
