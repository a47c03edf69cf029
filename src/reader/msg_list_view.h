// The rows of the message list: MsgListRow (one message's header as a row shows it),
// MsgListView (the page of rows around the message the base stands on, its moves, marks
// and drawing; it holds only the rows of its page and reads headers as it scrolls) and
// MsgListIndicator (the "[read/total]" field on the window's bottom frame). Every move
// keeps UnreadCount equal to the messages after the focused one and the lastread pointer
// on it.
//
//   auto* view = new MsgListView(TRect(1, 1, w - 1, h - 1), ctx);   // centred on lastread
//   view->Refill();   // after a command changed the base or the counters
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tv/view.h"

namespace velmora {

struct AreaContext;
class MsgBase;

struct MsgListRow {
  int32_t MsgNum = 0;
  std::string FromName, ToName, Subject;
  uint8_t Read = 0;
  uint8_t Unsent = 0;  // local and not sent, in an echomail or netmail area
  uint8_t Marked = 0;
  std::string Date;    // "MM-DD-YY"
};

// The date column of a row by the MsgDateSize setting (0, 5, 6, 7, 8 or 9), without the
// blanks around it; empty for 0 or a date that is not "MM-DD-YY".
std::string ListDateText(const std::string& date, uint8_t dateSize);
// The application colour of a name or subject by the MsgColorGroup lists 1 to 5
// (colour-group slots 6 to 10; the lowest matching group wins); 0 when none matches.
uint8_t MsgColorGroupColor(const std::string& text);

class MsgListView : public TView {
 public:
  MsgListView(const TRect& bounds, AreaContext& context);
  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  // Centres the page on the lastread message (the page ends at the last message).
  void Refill();
  // Rebuilds the rows from TopNum.
  void LoadPage();
  // After the focus moved to CurNum: lastread written, the base and the current message
  // there, the reader and the header panel refreshed.
  void FocusChanged();

  // The moves (public for the reader, which drives the list, and the tests).
  void MoveUp();
  void MoveDown();
  void PageUp();
  void PageDown();
  void MoveHome();
  void MoveEnd();
  void GoParent();
  void GoReply();
  void ToggleFocusedMark();
  void OpenReader();
  void Recount();
  // The move tail: CurNum and TopNum from the rows, FocusChanged, redraw.
  void MoveTail();

  int32_t TopNum = 1;
  MsgBase* Base;
  int Focused = 0;
  int32_t HighNum = 0;
  std::vector<MsgListRow> Rows;
  int32_t CurNum = 0;
  AreaContext& Context;
  uint8_t ShowTo = 1;
  uint8_t BackwardFlag = 0;

 private:
  bool HandleKey(uint16_t key);
  bool HandleCommand(TEvent& event);
  void HandleMouse(TEvent& event);
  MsgListRow ReadRow();
  // The page with num at row `focus` (fewer rows before it when the area starts sooner;
  // the page ends at the last message when fewer follow).
  void PlaceFocus(int32_t num, int focus);
  // After a jump of `steps` to target: the focus moves inside the page or the page is
  // built again around the target.
  void PlaceAfterJump(int32_t target, int32_t steps);
  void JumpTo(int32_t target);
  void GotoPosition(int32_t n);
  // One recount per change of the counters when the page's ordinals fall outside 1..Total.
  void CheckOrdinals();
  bool Usable() const;
  int64_t recountStamp_ = -1;
};

class MsgListIndicator : public TView {
 public:
  MsgListIndicator(const TRect& bounds, AreaContext& context);
  void Draw() override;
  void SetState(uint16_t aState, bool enable) override;
  AreaContext& Context;
};

}  // namespace velmora
