// The lists of the pickers: areas (AreaPickerList), files to check (CheckListBox) and
// areafix entries (AreafixCheckListBox). Each shows its rows like the setup lists and
// takes Space to mark; the area and areafix lists also jump to a row by typing part of
// its tag (TagTypeAhead).
//
//   uint8_t multi = 1;
//   auto* list = new AreaPickerList(TRect(3, 3, 38, 12), bar, &multi);
//   TNonOwningCollection areas = AreaPickCollection(setup.Areas);   // shell side
//   list->Show(&areas);   // "r", "u" focuses the area whose tag holds RU earliest
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "setup/area_list.h"
#include "setup/dialogs/list_rows.h"
#include "setup/setup_items.h"
#include "tv/event.h"

namespace velmora {

// The areafix rescan count: steps of 10, from 0 up to 200.
inline constexpr uint8_t kRescanStep = 10;
inline constexpr uint8_t kRescanMax = 200;

// The text typed to find a row by its tag. Both the typed text and the tags are
// compared upper-cased by the CP866 rules, so lower-case tags (ru.linux, as tosser
// configurations write them) are found too.
class TagTypeAhead {
 public:
  static constexpr size_t kMaxText = 20;
  using TagOf = std::function<std::string_view(int row)>;

  const std::string& Text() const { return text_; }
  void Reset() { text_.clear(); }
  // Adds a typed character (while the text is shorter than 20) and returns the row of
  // `rows` whose tag holds the text at the smallest position, the first such row on a
  // tie; -1, with the character taken away again, when no tag holds it.
  int Type(char c, int rows, const TagOf& tagOf);
  // The key part of a list's handling: a key whose character is 20h or below empties
  // the text and goes on; another character focuses the row it finds and is taken
  // (true), or goes on when none is found.
  bool HandleKey(TEvent& event, ObjectListBox& list, const TagOf& tagOf);

 private:
  std::string text_;
};

// Areas by tag. Type-ahead; a left double click on a row ends the dialog with cmOK;
// with `multiSelect` set, Space inverts the focused area's Selected mark and moves down,
// and the marked areas are shown as selected rows (none is otherwise).
class AreaPickerList : public ObjectListBox {
 public:
  AreaPickerList(const TRect& bounds, TScrollBar* vScrollBar, const uint8_t* multiSelect);
  bool IsSelected(int item) override;
  void HandleEvent(TEvent& event) override;
  // The area of a row, nullptr past the end.
  AreaItem* AreaAt(int item) const;
  TagTypeAhead& TypeAhead() { return typeAhead_; }

 private:
  bool MultiSelect() const { return multiSelect_ != nullptr && *multiSelect_ != 0; }
  const uint8_t* multiSelect_;
  TagTypeAhead typeAhead_;
};

// Check items: Space inverts the focused item's Checked and moves down; checked rows are
// selected.
class CheckListBox : public ObjectListBox {
 public:
  CheckListBox(const TRect& bounds, TScrollBar* vScrollBar);
  bool IsSelected(int item) override;
  void HandleEvent(TEvent& event) override;
};

// Areafix entries: Space requests or cancels a change (State bit 1) and moves down; on a
// requested entry that is not linked (State exactly 2) grey plus and grey minus, and the
// plain + and - that most terminals send for them, step its rescan count by 10 within 0
// to 200; other keys type ahead over the tags. Rows whose State is not 0 are selected.
class AreafixCheckListBox : public ObjectListBox {
 public:
  AreafixCheckListBox(const TRect& bounds, TScrollBar* vScrollBar);
  bool IsSelected(int item) override;
  void HandleEvent(TEvent& event) override;
  AreafixItem* EntryAt(int item) const;
  TagTypeAhead& TypeAhead() { return typeAhead_; }

 private:
  bool StepRescan(const TEvent& event);
  TagTypeAhead typeAhead_;
};

// The new rescan count after one step up (+10) or down (-10), kept within 0 to 200.
uint8_t SteppedRescanCount(uint8_t count, bool up);

}  // namespace velmora
