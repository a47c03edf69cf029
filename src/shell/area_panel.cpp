// Filling, ordering and colouring the rows of an area panel; the texts of its columns.
#include "shell/area_panel.h"

#include <algorithm>

#include "core/mask.h"

namespace velmora {

namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A single lower-case letter or digit is neither a letter entry nor a mask, so AssignSortKeys
// skips it, as it does an empty entry.
bool IsLetterEntry(const std::string& entry) {
  return entry.size() == 1 && (entry[0] == ' ' || (entry[0] >= 'A' && entry[0] <= 'Z'));
}
bool IsHeadingEntry(const std::string& entry) { return !entry.empty() && entry[0] == '-'; }
bool IsMaskEntry(const std::string& entry) { return entry.size() >= 2 && !IsHeadingEntry(entry); }

int CompareBytes(const std::string& a, const std::string& b) {
  // Byte-wise, as unsigned CP866 codes.
  return std::lexicographical_compare(
             a.begin(), a.end(), b.begin(), b.end(),
             [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); })
             ? -1
             : (a == b ? 0 : 1);
}

// Order 1: heading rows first, then by tag.
int CompareByTag(const AreaList& areas, const AreaPanelItem& a, const AreaPanelItem& b) {
  // A heading against an area gives 0 - 1 = -1 and goes first. Two headings compare equal, so the
  // stable sort keeps them in list order.
  if (a.IsHeading() || b.IsHeading()) return (b.IsHeading() ? 1 : 0) - (a.IsHeading() ? 1 : 0);
  return CompareBytes(areas.At(a.AreaIndex).Tag, areas.At(b.AreaIndex).Tag);
}

// Sort-group mode compares the keys alone. The other modes read the areas, so they must not look
// at headings, which have none. Totals and unread counts run from high to low, group and
// description upwards, and ties are settled by tag.
int CompareRows(const AreaList& areas, int32_t mode, const AreaPanelItem& a,
                const AreaPanelItem& b) {
  int r = 0;
  if (mode == kSortBySortGroups) {
    r = a.SortKey < b.SortKey ? -1 : (a.SortKey > b.SortKey ? 1 : 0);
  } else if (!a.IsHeading() && !b.IsHeading()) {
    const AreaItem& x = areas.At(a.AreaIndex);
    const AreaItem& y = areas.At(b.AreaIndex);
    switch (mode) {
      case kSortByTotal: r = y.Total < x.Total ? -1 : (y.Total > x.Total ? 1 : 0); break;
      case kSortByUnread:
        r = y.UnreadCount < x.UnreadCount ? -1 : (y.UnreadCount > x.UnreadCount ? 1 : 0);
        break;
      case kSortByGroup:
        r = static_cast<uint8_t>(x.Group) - static_cast<uint8_t>(y.Group);
        break;
      case kSortByDescription: r = CompareBytes(x.Description, y.Description); break;
      default: break;
    }
  }
  return r != 0 ? r : CompareByTag(areas, a, b);
}

// Text that is too long comes back uncut; FitCell shortens it later.
std::string RightAligned(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text;
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

std::string FitCell(std::string text, int width) {
  text.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return text;
}

// The total decides whether an area was counted, so an unread column shows the dash as well. With
// blankZero a count of 0 leaves the cell empty.
std::string CounterCell(int32_t value, int32_t total, int inner, bool blankZero) {
  if (total == kNotCounted) return CenterText("-", inner);
  if (blankZero && value == 0) return std::string();
  return RightAligned(std::to_string(value), inner);
}

std::string MarkCell(bool on, char mark, int inner) {
  return CenterText(std::string(1, on ? mark : ' '), inner);
}

}  // namespace

// The order of steps matters. Keys are assigned while the rows are still all areas, because
// AssignSortKeys looks up the area of each row. Headings join before the sort, which places them
// by key, and empty ones can be told only afterwards, from their neighbours.
void PanelItemList::Rebuild(const AreaList& areas, const PanelSetup& panel,
                            const PanelRules& rules) {
  rows_.clear();
  for (int i = 0; i < areas.Count(); ++i) {
    if (!PanelShowsGroup(areas.At(i).Group, panel.Groups)) continue;
    AreaPanelItem row;
    row.AreaIndex = i;
    rows_.push_back(row);
  }
  AssignSortKeys(areas, rules.sortGroups);
  if (panel.SortMode == kSortBySortGroups) AddHeadings(rules.sortGroups);
  // A stable sort: rows that compare equal keep their list order.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [&](const AreaPanelItem& a, const AreaPanelItem& b) {
                     return CompareRows(areas, panel.SortMode, a, b) < 0;
                   });
  if (panel.SortMode == kSortBySortGroups) DropEmptyHeadings();
  AssignColorGroups(areas, rules.colorSlots);
}

// The key is the position of the matching entry. Entries behind the star are offset by
// kUnsortedKey, which places them after the areas that nothing matched.
void PanelItemList::AssignSortKeys(const AreaList& areas,
                                   const std::vector<std::string>& sortGroups) {
  for (AreaPanelItem& row : rows_) row.SortKey = kUnsortedKey;
  bool afterStar = false;
  for (size_t j = 0; j < sortGroups.size(); ++j) {
    const std::string& entry = sortGroups[j];
    if (entry == "*") {
      afterStar = true;
      continue;
    }
    const bool byLetter = IsLetterEntry(entry);
    const bool byMask = IsMaskEntry(entry);
    if (!byLetter && !byMask) continue;
    // Masks and tags are compared in upper case, while a group letter must match exactly.
    const std::string masks = UpperAscii(entry);
    for (AreaPanelItem& row : rows_) {
      const AreaItem& area = areas.At(row.AreaIndex);
      const bool match = byLetter ? area.Group == entry[0]
                                  : MatchMaskList(masks, UpperAscii(area.Tag));
      if (!match) continue;
      const int32_t key = static_cast<int32_t>(j);
      if (afterStar) {
        // A letter fills in areas that have no key yet, while a mask replaces an earlier match:
        // with the entries A and NET*, an area NET.X of group A gets 1, not 0. Behind the star the
        // last matching entry wins, even over a match made before it.
        row.SortKey = kUnsortedKey + key;
      } else if (row.SortKey == kUnsortedKey || byMask) {
        row.SortKey = key;
      }
    }
  }
}

void PanelItemList::AddHeadings(const std::vector<std::string>& sortGroups) {
  bool afterStar = false;
  for (size_t j = 0; j < sortGroups.size(); ++j) {
    if (sortGroups[j] == "*") afterStar = true;
    if (!IsHeadingEntry(sortGroups[j])) continue;
    AreaPanelItem row;
    // Drops the leading dash and keeps at most 79 characters.
    row.Text = sortGroups[j].substr(1, 79);
    // Takes the heading's own position as key, so it sorts behind the entries before it and ahead
    // of those after it.
    row.SortKey = static_cast<int32_t>(j) + (afterStar ? kUnsortedKey : 0);
    rows_.push_back(row);
  }
}

// A heading is empty when another heading or the end follows it, so heading, heading, area keeps
// the second heading. The index stays put after an erase, because the next row has moved into that
// place.
void PanelItemList::DropEmptyHeadings() {
  size_t i = 0;
  while (i < rows_.size()) {
    const bool emptyHeading =
        rows_[i].IsHeading() && (i + 1 == rows_.size() || rows_[i + 1].IsHeading());
    if (emptyHeading) {
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// The first matching slot wins and is stored counting from 1; 0 means that no slot matched.
void PanelItemList::AssignColorGroups(const AreaList& areas,
                                      const std::array<std::string, kColorGroupCount>& slots) {
  for (AreaPanelItem& row : rows_) {
    row.ColorGroup = 0;
    if (row.IsHeading()) continue;
    const std::string tag = UpperAscii(areas.At(row.AreaIndex).Tag);
    for (int i = 0; i < kColorGroupCount; ++i) {
      if (MatchMaskList(UpperAscii(slots[static_cast<size_t>(i)]), tag)) {
        row.ColorGroup = i + 1;
        break;
      }
    }
  }
}

AreaItem* PanelItemList::AreaAt(const AreaList& areas, int row) const {
  if (row < 0 || row >= Count() || Row(row).IsHeading()) return nullptr;
  const int32_t index = Row(row).AreaIndex;
  // The list may have become shorter since the rows were built, as while areas are being deleted,
  // so a stale index gives null.
  return index < areas.Count() ? &areas.At(index) : nullptr;
}

int PanelItemList::AreaRowCount() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                        [](const AreaPanelItem& r) { return !r.IsHeading(); }));
}

// Areas without a group, or whose group is not kept, are shown whatever the panel's mask says.
bool PanelShowsGroup(char group, const std::string& panelGroups) {
  return group == kNoGroup || group == kGroupNotKept ||
         panelGroups.find('*') != std::string::npos ||
         panelGroups.find(group) != std::string::npos;
}

// Bit i stands for the letter at position i of groupLetters: with ABC, the mask CA gives binary
// 101. Mask letters missing from groupLetters are lost.
uint32_t GroupMaskToBits(const std::string& mask, const std::string& groupLetters) {
  uint32_t bits = 0;
  const size_t n = std::min(groupLetters.size(), kGroupBitsMax);
  for (size_t i = 0; i < n; ++i)
    if (mask.find(groupLetters[i]) != std::string::npos) bits |= uint32_t{1} << i;
  return bits;
}

// Letters come out in the order of groupLetters, whatever order the mask had, and the result is
// cut to kPanelGroupsMax.
std::string BitsToGroupMask(uint32_t bits, const std::string& groupLetters) {
  std::string mask;
  const size_t n = std::min(groupLetters.size(), kGroupBitsMax);
  for (size_t i = 0; i < n; ++i)
    if ((bits & (uint32_t{1} << i)) != 0) mask += groupLetters[i];
  return mask.substr(0, kPanelGroupsMax);
}

// Turns the set of shown groups by one place, with the end letter wrapping around. With the
// letters ABC and the mask AC, up gives AB and down gives BC.
std::string RotateGroupMask(const std::string& mask, const std::string& groupLetters, bool up) {
  const size_t n = std::min(groupLetters.size(), kGroupBitsMax);
  if (n == 0) return mask;
  const uint32_t bits = GroupMaskToBits(mask, groupLetters);
  const uint32_t top = uint32_t{1} << (n - 1);
  // Shifting a 32-bit value by 32 is undefined in C++, so the full width gets its mask directly.
  const uint32_t all = n == kGroupBitsMax ? ~uint32_t{0} : (uint32_t{1} << n) - 1;
  uint32_t turned = 0;
  if (up) {
    turned = ((bits << 1) & all) | ((bits & top) != 0 ? 1u : 0u);
  } else {
    turned = (bits >> 1) | ((bits & 1u) != 0 ? top : 0u);
  }
  return BitsToGroupMask(turned, groupLetters);
}

// The first space goes to the left, so an odd one ends up there: X in width 4 becomes two spaces,
// X and one space.
std::string CenterText(std::string text, int width) {
  bool left = true;
  while (static_cast<int>(text.size()) < width) {
    text.insert(left ? text.begin() : text.end(), ' ');
    left = !left;
  }
  if (static_cast<int>(text.size()) > width) text.resize(static_cast<size_t>(std::max(width, 0)));
  return text;
}

std::string PanelCellText(char code, int width, const AreaItem& area, int rowNumber,
                          int areaRowCount, const CellMarks& marks) {
  const int inner = width - 1;
  std::string text;
  switch (code) {
    case kColTag: text = area.Tag; break;
    case kColTotal: text = CounterCell(area.Total, area.Total, inner, false); break;
    case kColUnread: text = CounterCell(area.UnreadCount, area.Total, inner, true); break;
    case kColGroup: text = CenterText(std::string(1, area.Group), inner); break;
    case kColDescription: text = area.Description; break;
    case kColNewMark: text = MarkCell(area.Changed != 0, marks.newMsgMark, inner); break;
    case kColNumber: {
      // Pads numbers to the digits of the largest before centring, so they line up: among 120
      // areas, 7 takes three positions.
      const int digits = static_cast<int>(std::to_string(std::max(areaRowCount, 1)).size());
      text = CenterText(RightAligned(std::to_string(rowNumber), digits), inner);
      break;
    }
    case kColPersonal:
      text = MarkCell(area.PersonalMsgs && area.PersonalMsgs->Count() > 0, marks.personalMark,
                      inner);
      break;
    default: break;
  }
  // Cut to the inner width first and then padded, which leaves the last position blank for
  // DrawRow's separator.
  return FitCell(FitCell(text, inner), width);
}

// Codes 1 to 8 select entries 0 to 7, so code 3 reads Widths[2]. An unknown code has width 0 and
// takes no room in the row.
int ColumnWidth(const PanelSetup& panel, char code) {
  if (code < '1' || code > '8') return 0;
  return panel.Widths[static_cast<size_t>(code - '1')];
}

int PanelRowWidth(const PanelSetup& panel) {
  int sum = 0;
  for (char code : panel.Columns) sum += ColumnWidth(panel, code);
  return sum;
}

}  // namespace velmora
