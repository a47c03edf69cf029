// The screen grab: ScreenGrabView freezes the screen as it stands, lets the user mark a
// rectangle on it with the arrows (Shift resizes, Ctrl takes steps of 8 across and 4
// down) or the mouse (left drags a new rectangle, right moves it), and copies the
// characters of the rectangle as lines to the clipboard (clipboard.h). The rectangle is
// kept for the next grab. Its loop reads the driver itself, waiting in its poll, so no
// macro, tool or idle work of the application runs meanwhile.
//
//   RunScreenGrab();          // cmScreenGrab
#pragma once

#include <string>
#include <vector>

#include "tv/screen.h"
#include "tv/view.h"

namespace velmora {

// The rectangle of the last grab in screen coordinates; at first columns 11 to 22 of
// row 5.
inline TRect ScreenGrabRect{11, 5, 23, 6};
// How long one wait of the grab's loop lasts.
inline constexpr int kGrabWaitMs = 100;
// The most bytes the grab gives the system clipboard.
inline constexpr size_t kGrabClipboardMax = 120000;

class ScreenGrabView : public TView {
 public:
  // Takes the snapshot of the screen and the remembered rectangle, fitted into it.
  explicit ScreenGrabView(const TScreenBuffer& screen);
  ~ScreenGrabView() override;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // Its own loop until Enter (copied), Esc or a double click; the ending command.
  uint16_t Execute() override;
  void EndModal(uint16_t command) override { end_ = command; }

  // One key of the table; true when it was one of the moves.
  bool MoveByKey(uint16_t keyCode, uint16_t modifiers);
  // The rectangle's rows as text, bytes below 20h as blanks.
  std::vector<std::string> GrabbedLines() const;
  // Puts the lines on the clipboard (or into Block.tmp).
  void CopyToClipboard() const;
  TRect Rect() const { return GetBounds(); }

 private:
  void Place(TRect r);
  void DragWithMouse(const TEvent& down);
  TScreenBuffer snapshot_;
  bool redrawing_ = false;
  uint16_t end_ = 0;
};

// The grab on the application's screen (cmScreenGrab).
void RunScreenGrab();

}  // namespace velmora
