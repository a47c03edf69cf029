// TScroller: a view onto a larger area, scrolled by its two scroll bars. It follows
// the bars' cmScrollBarChanged broadcasts and draws once per change, however many
// bars moved.
#pragma once

#include "tv/scrollbar.h"
#include "tv/view.h"

namespace velmora {

class TScroller : public TView {
 public:
  TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
  // Load constructor: the view, the two bars as peer references (horizontal first),
  // then delta and limit as points.
  explicit TScroller(TStream& s);

  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  void SetState(uint16_t aState, bool enable) override;
  const TPalette* GetPalette() const override;
  // Called when the bars moved; redraws at the new delta.
  virtual void ScrollDraw();
  void ScrollTo(int x, int y);
  // The size of the scrolled area.
  void SetLimit(int x, int y);

  uint32_t StreamType() const override { return kStreamTScroller; }
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  TPoint delta;
  TPoint limit;
  TScrollBar* hScrollBar = nullptr;
  TScrollBar* vScrollBar = nullptr;

 private:
  void CheckDraw();
  void ShowBar(TScrollBar* bar);
  int drawLock_ = 0;
  bool drawFlag_ = false;
};

}  // namespace velmora
