// TFrame: the border of a window: single lines when passive, double lines when active,
// the title, the window number, the close and zoom icons; it moves and resizes its
// window by mouse.
#pragma once

#include "tv/view.h"

namespace velmora {

class TWindow;

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  // Load constructor: the view's fields only.
  explicit TFrame(TStream& s) : TView(s) {}

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  const TPalette* GetPalette() const override;

  uint32_t StreamType() const override { return kStreamTFrame; }
  static TObject* Build(TStream& s);

 private:
  TWindow* Window() const;
  void DragWindow(TEvent& event, uint8_t mode);
  void TrackCloseIcon(TEvent& event);
  void DrawTopLine(TDrawBuffer& b, uint16_t cFrame, uint16_t cTitle, bool active, bool dragging);
};

}  // namespace velmora
