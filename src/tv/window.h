// TWindow: a framed, numbered group on the desktop that can be moved, resized, zoomed
// and closed (each as its flags allow), with standard scroll bars on its frame.
#pragma once

#include <string>

#include "tv/frame.h"
#include "tv/group.h"

namespace velmora {

class TScrollBar;

// Window flags.
inline constexpr uint8_t wfMove = 0x01;
inline constexpr uint8_t wfGrow = 0x02;
inline constexpr uint8_t wfClose = 0x04;
inline constexpr uint8_t wfZoom = 0x08;

// Window palettes.
inline constexpr int wpBlueWindow = 0;
inline constexpr int wpCyanWindow = 1;
inline constexpr int wpGrayWindow = 2;

// Window numbers: wnNoNumber shows none.
inline constexpr short wnNoNumber = 0;

// StandardScrollBar options.
inline constexpr uint16_t sbHorizontal = 0x0000;
inline constexpr uint16_t sbVertical = 0x0001;
inline constexpr uint16_t sbHandleKeyboard = 0x0002;

class TWindow : public TGroup {
 public:
  using FrameFactory = TFrame* (*)(TRect);
  TWindow(const TRect& bounds, std::string title, short number,
          FrameFactory createFrame = &TWindow::InitFrame);
  // Leaves the owner first, so that the window commands are given up.
  ~TWindow() override;

  static TFrame* InitFrame(TRect r) { return new TFrame(r); }
  // Load constructor: the group, then flags (byte), zoomRect, number and palette (16-bit
  // signed each), the frame as a subview reference, and the title (counted string).
  explicit TWindow(TStream& s);

  virtual void Close();
  virtual void Zoom();
  // The title shown in the frame, cut to `maxSize` characters.
  virtual std::string GetTitle(int maxSize);
  TScrollBar* StandardScrollBar(uint16_t aOptions);

  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  const TPalette* GetPalette() const override;

  uint32_t StreamType() const override { return kStreamTWindow; }
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect zoomRect;
  short number = wnNoNumber;
  int palette = wpBlueWindow;
  TFrame* frame = nullptr;
  std::string title;

  static TPoint minWinSize;
};

}  // namespace velmora
