// TScrollBar: a vertical or horizontal bar with arrows and an indicator. Whenever its
// value changes it tells its owner by the broadcast cmScrollBarChanged with itself as
// the info pointer; a click first broadcasts cmScrollBarClicked.
#pragma once

#include "tv/view.h"

namespace velmora {

// Parts of a scroll bar, as ScrollStep takes them.
inline constexpr int sbLeftArrow = 0;
inline constexpr int sbRightArrow = 1;
inline constexpr int sbPageLeft = 2;
inline constexpr int sbPageRight = 3;
inline constexpr int sbUpArrow = 4;
inline constexpr int sbDownArrow = 5;
inline constexpr int sbPageUp = 6;
inline constexpr int sbPageDown = 7;
inline constexpr int sbIndicator = 8;

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);
  // Load constructor: the view, then value, minimum, maximum, page and arrow step
  // (32-bit each); a value outside minimum..maximum is corrupt.
  explicit TScrollBar(TStream& s);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  const TPalette* GetPalette() const override;

  virtual void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void SetRange(int aMin, int aMax) { SetParams(value, aMin, aMax, pgStep, arStep); }
  void SetStep(int aPgStep, int aArStep) { SetParams(value, minVal, maxVal, aPgStep, aArStep); }
  void SetValue(int aValue) { SetParams(aValue, minVal, maxVal, pgStep, arStep); }
  // The change of value that clicking `part` makes.
  virtual int ScrollStep(int part);
  // Called when the value changed: broadcasts cmScrollBarChanged.
  virtual void ScrollDraw();

  uint32_t StreamType() const override { return kStreamTScrollBar; }
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  int value = 0;
  int minVal = 0;
  int maxVal = 0;
  int pgStep = 1;
  int arStep = 1;

 private:
  bool Vertical() const { return size.x == 1; }
  int Length() const;   // cells along the bar
  int Position() const; // indicator cell
  int PartAt(TPoint local) const;
  void HandleMouse(TEvent& event);
  void HandleKey(TEvent& event);
  void DragIndicator(TEvent& event);
};

}  // namespace velmora
