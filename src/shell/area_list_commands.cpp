// The area list's commands beyond moving and opening: copying tags, marking by mask and
// with the mouse, the member group of areas, the shown groups, the sort order, the
// quick-area menu, sorting a base, and switching type-ahead on and off.
#include <algorithm>

#include "core/mask.h"
#include "core/resid.h"
#include "core/ui/clipboard.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "msgbase/factory.h"
#include "setup/member_groups.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/area_list_view.h"
#include "shell/area_open.h"
#include "shell/dialog_record.h"
#include "shell/shell_state.h"
#include "tv/base/cp866.h"
#include "tv/history.h"
#include "tv/menubox.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr size_t kCopyTagsMax = 120000;
constexpr size_t kMarkMaskLength = 80;
constexpr size_t kGroupNameLength = 40;
constexpr uint8_t kAreaGroupHistory = 9;
constexpr int kSortModeCount = 6;
constexpr int kQuickAreaCount = 9;
constexpr uint8_t lngSortByDescription = 160;
constexpr uint8_t kPackModeLang[] = {164, 165, 166, 167, 169};
constexpr uint8_t kPackModes[] = {0, 1, 2, 3, 5};
// Commands of the menu boxes built here: a base, then the index of the item.
constexpr uint16_t kMenuChoice = 0xF200;
// Every fourth auto-repeat outside the list moves the focus one step.
constexpr int kAutoRepeatStep = 4;

// Runs a menu box whose top left corner is `at` (global), or centred; the index of the
// chosen item, -1 when none was chosen.
int RunMenuBox(TMenu* menu, TPoint at, bool centred) {
  TProgram* app = TProgram::application;
  if (app == nullptr) {
    delete menu;
    return -1;
  }
  at = app->MakeLocal(at);
  auto box = std::make_unique<TMenuBox>(TRect(at.x, at.y, at.x + 1, at.y + 1), menu, nullptr);
  box->ownsMenu = true;
  if (centred) box->MoveTo((app->size.x - box->size.x) / 2, (app->size.y - box->size.y) / 2);
  const uint16_t result = app->ExecView(box.get());
  return result >= kMenuChoice && result < kMenuChoice + 0x100 ? result - kMenuChoice : -1;
}

// A chain of menu items from texts (hotkeys marked with ~), each with its key text.
TMenu* MenuOf(const std::vector<std::pair<std::string, std::string>>& items, uint16_t helpCtx,
              int preselect = -1) {
  TMenuItem* chain = nullptr;
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const auto& [text, key] = items[static_cast<size_t>(i)];
    chain = NewItem(text, key, kbNoKey, static_cast<uint16_t>(kMenuChoice + i), helpCtx, chain);
  }
  TMenu* menu = NewMenu(chain);
  if (preselect >= 0) menu->deflt = menu->At(preselect);
  return menu;
}

}  // namespace

// The tags of the marked rows, or of the focused row, one a line, to the clipboard.
void AreaListView::CopyTags() {
  std::string block;
  auto add = [&](const AreaItem* area) {
    if (area != nullptr && block.size() + area->Tag.size() + 2 <= kCopyTagsMax)
      block += area->Tag + "\r\n";
  };
  for (int i = 0; i < Items.Count(); ++i)
    if (Items.Row(i).Marked) add(Items.AreaAt(areas_, i));
  if (block.empty()) add(FocusedArea());
  if (block.empty()) return;
  if (ClipboardPresent()) {
    block += "\r\n";
    (void)ClipboardSetData(kCfOemText, block.data(), block.size());
  } else {
    (void)WriteClipboardFile(block);
  }
}

// Dialog 8 (mark) or 9 (unmark) on the last masks; every area row whose tag they match.
void AreaListView::MarkByMask(bool mark) {
  if ((state & sfSelected) == 0) return;
  DialogRecord rec;
  rec.PutString(MarkMask, kMarkMaskLength);
  if (rec.Run(mark ? dlgMarkMask : dlgUnmarkMask) == cmCancel) return;
  MarkMask = UpStr(rec.String());
  for (int i = 0; i < Items.Count(); ++i) {
    const AreaItem* area = Items.AreaAt(areas_, i);
    if (area != nullptr && MatchMaskList(MarkMask, area->Tag)) Items.Row(i).Marked = mark;
  }
  DrawView();
}

// Dialog 6: the member group, by name, of the marked areas or the focused one; the
// group's member masks then follow the areas.
void AreaListView::AssignMemberGroup() {
  const AreaItem* focusedArea = FocusedArea();
  if (focusedArea == nullptr) return;
  const TCollection& groups = *GlobalSetup().Lists.MemberGroups;
  for (int32_t i = 0; i < groups.Count(); ++i)
    HistoryAdd(kAreaGroupHistory, static_cast<const MemberGroup*>(groups.At(i))->Name);
  std::string current = GroupNameOfId(groups, focusedArea->MemberGroupId);
  DialogRecord rec;
  rec.PutString(current.empty() ? "Default" : current, kGroupNameLength);
  if (rec.Run(dlgAreaGroup) == cmCancel) return;
  const int32_t id = GroupIdByName(groups, rec.String());
  bool anyMarked = false;
  for (int i = 0; i < Items.Count(); ++i) {
    AreaItem* area = Items.AreaAt(areas_, i);
    if (area == nullptr || !Items.Row(i).Marked) continue;
    area->MemberGroupId = id;
    anyMarked = true;
  }
  if (!anyMarked) FocusedArea()->MemberGroupId = id;
  (void)FindGroupMembers(GlobalSetup().Lists, areas_, id);
}

// The check menu of the group letters; the checked ones become the panel's groups.
void AreaListView::ChooseGroups() {
  const TCollection* names = GlobalSetup().Lists.TosserGroupNames.get();
  auto description = [&](char letter) -> std::string {
    if (letter == '*' || names == nullptr) return {};
    const int index = letter >= 'A' && letter <= 'Z' ? letter - 'A' : static_cast<uint8_t>(letter) - 23;
    return index >= 0 && index < names->Count() ? StringAt(*names, index) : std::string();
  };
  std::vector<std::pair<std::string, std::string>> items;
  for (char letter : groupLetters_) {
    std::string text = " ~";
    text += letter;
    text += '~';
    items.push_back({text, description(letter)});
  }
  if (items.empty() || TProgram::application == nullptr) return;
  TMenu* menu = MenuOf(items, hcNoContext);
  const uint32_t checked = GroupMaskToBits(panel_.Groups, groupLetters_);
  auto box = std::make_unique<CheckMenuBox>(TRect(0, 0, 1, 1), menu, nullptr, checked);
  box->ownsMenu = true;
  box->options |= ofCentered;
  TProgram* app = TProgram::application;
  box->MoveTo((app->size.x - box->size.x) / 2, (app->size.y - box->size.y) / 2);
  (void)app->ExecView(box.get());
  if (box->checkMask == kCheckMenuCancelled) return;
  panel_.Groups = BitsToGroupMask(box->checkMask, groupLetters_).substr(0, kPanelGroupsMax);
  Rebuild(lastRules_);
  if (owner != nullptr) owner->DrawView();
}

// The menu of the six sort orders at the panel's top left, the current one chosen.
void AreaListView::ChooseSortMode() {
  if ((state & sfSelected) == 0) return;
  std::vector<std::pair<std::string, std::string>> items;
  for (int i = 0; i < kSortModeCount - 1; ++i)
    items.push_back({i < static_cast<int>(LabelTexts.size()) ? LabelTexts[static_cast<size_t>(i)] : "", ""});
  items.push_back({GetLangStr(lngSortByDescription), ""});
  const int chosen = RunMenuBox(MenuOf(items, hcPanelSortMenu, std::clamp(panel_.SortMode - 1, 0, 5)),
                                MakeGlobal(TPoint{0, 0}), false);
  if (chosen < 0) return;
  panel_.SortMode = chosen + 1;
  Rebuild(lastRules_);
}

// The nine quick areas by number; an empty one cannot be chosen.
void AreaListView::QuickAreaMenu() {
  std::vector<std::pair<std::string, std::string>> items;
  for (int n = 1; n <= kQuickAreaCount; ++n) {
    const char digit = static_cast<char>('0' + n);
    std::string text = "~";
    text += digit;
    text += "~ ";
    text += GlobalSetup().QuickAreas[static_cast<size_t>(n - 1)];
    std::string key = "Alt-";
    key += digit;
    items.push_back({text, key});
  }
  TMenu* menu = MenuOf(items, hcQuickAreas);
  for (int n = 0; n < kQuickAreaCount; ++n)
    if (GlobalSetup().QuickAreas[static_cast<size_t>(n)].empty()) menu->At(n)->disabled = true;
  const int chosen = RunMenuBox(menu, TPoint{0, 0}, true);
  if (chosen >= 0) JumpToQuickArea(chosen + 1);
}

// Sorts the focused area's base in one of five orders; every message is unread then.
void AreaListView::PackArea() {
  AreaItem* area = FocusedArea();
  if (area == nullptr || IsAreaOpen(area->Tag) || area->Total < 2 || area->Total == kNotCounted ||
      area->Path.empty() ||
      (area->BaseType != kBaseMsgDir && area->BaseType != kBaseSquish && area->BaseType != kBaseJam))
    return;
  std::vector<std::pair<std::string, std::string>> items;
  for (uint8_t id : kPackModeLang) items.push_back({GetLangStr(id), ""});
  const int chosen = RunMenuBox(MenuOf(items, hcNoContext), MakeGlobal(TPoint{0, 0}), false);
  if (chosen < 0) return;
  std::unique_ptr<MsgBase> base;
  std::unique_ptr<AreaItemLink> link;
  if (!OpenAreaBaseForCount(*area, base, link)) return;
  if (base->SortMsgs(kPackModes[chosen])) {
    (void)base->WriteLastRead(0, LastReadKey(area->BaseType));
    area->Total = base->GetMsgCount(true);
    area->UnreadCount = area->Total;
    DrawView();
  }
  CloseMsgBase(base);
}

// The lone Alt tap: type-ahead on or off.
void AreaListView::ToggleTypeAhead() {
  TypedText.clear();
  CursorColumn = 0;
  (state & sfCursorVis) ? HideCursor() : ShowCursor();
  DrawView();
}

// The row under a mouse position inside the list, or -1 past the rows.
int AreaListView::RowAt(TPoint local) const {
  const int row = topItem + (local.x / std::max(RowWidth, 1)) * size.y + local.y;
  return row >= 0 && row < Items.Count() ? row : -1;
}

// A press in the list: the left button focuses rows, the right one marks the row
// under it with the inverse of its mark and gives every row passed the same mark.
// Outside the list every fourth auto-repeat steps the focus towards the mouse.
void AreaListView::MouseMark(TEvent& event) {
  const bool marking = (event.mouse.buttons & mbRightButton) != 0;
  bool markValue = true;
  bool first = true;
  int repeats = 0;
  do {
    const TPoint p = MakeLocal(event.mouse.where);
    if (p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y) {
      const int row = RowAt(p);
      if (row < 0) continue;
      if (marking && !Items.Row(row).IsHeading()) {
        if (first) markValue = !Items.Row(row).Marked;
        Items.Row(row).Marked = markValue;
      }
      first = false;
      if (row != focused) FocusItem(row);
      DrawView();
    } else if (event.what == evMouseAuto && ++repeats % kAutoRepeatStep == 0) {
      const int step = p.y < 0 || p.y >= size.y ? 1 : size.y;
      const bool back = p.y < 0 || p.x < 0;
      FocusRow(std::clamp(focused + (back ? -step : step), 0, std::max(Items.Count() - 1, 0)));
      DrawView();
    }
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
  ClearEvent(event);
}

}  // namespace velmora
