// EditorIndicator: the one-line status of the editor in the bottom frame line of its
// window: a mark when the text is modified, line and column, the block or drawing mode
// and the code of the character under the cursor. A click on the mode toggles the
// column block; a click on the code opens the character picker.
//
//   auto* ind = new EditorIndicator(TRect(2, h - 1, 24, h));
//   ind->Set(line, col, ch, modified, box_mode, column);   // redraws when changed
#pragma once

#include <cstdint>

#include "tv/view.h"

namespace velmora {

class EditorIndicator : public TView {
 public:
  explicit EditorIndicator(const TRect& bounds);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  // Takes the values shown; redraws only when one of them changed.
  void Set(int32_t line, int32_t col, uint8_t char_code, bool modified, uint8_t box_mode,
           bool column_block);

  int32_t Line = 1;
  int32_t Col = 0;
  uint8_t CharCode = 0;
  bool Modified = false;
  uint8_t BoxMode = 1;
  bool ColumnBlock = false;
};

}  // namespace velmora
