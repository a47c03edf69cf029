// The scrolling view of a message text (MsgTextView): each line coloured by kind and its
// emphasis drawn by KludgeViewMode, on a copy of the line; keys and the held mouse
// scroll it. MsgScrollBar is its vertical bar, which never lowers a value to the maximum.
//
//   auto* bar = new MsgScrollBar(TRect(w - 1, 5, w, h - 1));
//   auto* text = new MsgTextView(TRect(1, 6, w - 1, h - 1), bar, ctx.TextLines.get(), false);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tv/scroller.h"

namespace velmora {

class TextLineCollection;

class MsgScrollBar : public TScrollBar {
 public:
  explicit MsgScrollBar(const TRect& bounds);
  // Max is raised to min, value to min; the value is not lowered to max.
  void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) override;
};

class MsgTextView : public TScroller {
 public:
  MsgTextView(const TRect& bounds, MsgScrollBar* vScrollBar, TextLineCollection* lines,
              bool ownsLines);
  ~MsgTextView() override;
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // Top left, limits from the line count, the bar as at construction.
  void ResetToTop();
  // cmShowTextPos: the top line and the line count in the clock.
  void ShowTextPos();

  uint8_t Highlight = 0;
  TRect HighlightRect;
  uint8_t OwnsLines;
  TextLineCollection* Lines;
  // Set by the reader: Esc passes on instead of being consumed (the composed text waits).
  bool passEsc = false;

 private:
  void ScrollRows(int dy);
  int32_t LineCount() const;
};

// The clock's text of a reading position: "top/lines" padded with blanks, in front and
// behind by turns, to kTextPosWidth characters.
inline constexpr size_t kTextPosWidth = 9;
std::string TextPosText(int32_t top, int32_t lines);

}  // namespace velmora
