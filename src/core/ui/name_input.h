// NameInputLine: the line for a person's name or a subject. With AutoCap on it
// capitalises the first letter of every word as the user types (by the CP866 rule),
// until the user types a capital himself; without the focus it looks like plain text.
// NameHistory is its history icon, shown only while the line has the focus.
//
//   auto* to = new NameInputLine(TRect(8, 2, 40, 3), 30);
//   auto* icon = new NameHistory(TRect(40, 2, 43, 3), to, kToHistoryId);
//   to->companion = icon;
//   to->autoCap = editorCapitalises;
#pragma once

#include "tv/history.h"
#include "tv/inputline.h"

namespace velmora {

class NameInputLine : public TInputLine {
 public:
  // AutoCap off, no companion.
  NameInputLine(const TRect& bounds, int maxLen);

  // Focused: the input line's look; otherwise a blank and the text in the colour of
  // plain dialog text, without scroll arrows. The companion is redrawn after it.
  void Draw() override;
  // Built in code only: not stored.
  uint32_t StreamType() const override { return 0; }

  // A typed character of 20h or more: AutoCap's capital, then the ordinary insertion.
  bool HandleExtraKey(TEvent& event) override;

  bool autoCap = false;
  TView* companion = nullptr;

 private:
  // Where the typed character goes: the start of the selection when there is one.
  int InsertPosition() const;
};

class NameHistory : public THistory {
 public:
  using THistory::THistory;
  // The icon while the linked line has the focus; three blanks otherwise.
  void Draw() override;
  uint32_t StreamType() const override { return 0; }
};

}  // namespace velmora
