// CharPickerDialog: all 256 characters of the code page in a 32 x 8 grid, so that a
// character that cannot be typed (box drawing, a control code) can be entered. The
// cursor starts where the last picker of the run was closed (code 112 the first time);
// Enter or a double click picks the character under it, typing a character picks that
// one, Esc cancels. Code 0 cannot be picked: it would end a message text or a packet
// field. The result of the modal run is cmCancel or the code x 256.
//
//   std::optional<char> c = RunCharPicker();   // what Ctrl+P in an input line runs
#pragma once

#include <cstdint>
#include <optional>

#include "tv/dialog.h"

namespace velmora {

inline constexpr int kCharGridColumns = 32;
inline constexpr int kCharGridRows = 8;

// Where the next picker of the run opens (column, row); the grid keeps its cursor here
// when it is destroyed.
TPoint& CharPickerPosition();
// The code at a grid position.
inline int CharCodeAt(TPoint p) { return p.y * kCharGridColumns + p.x; }

// The grid. It tells its owner the current code with the broadcast cmCharFocused.
class CharTableView : public TView {
 public:
  explicit CharTableView(const TRect& bounds);
  ~CharTableView() override;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  uint32_t StreamType() const override { return 0; }

  int Code() const { return CharCodeAt(cursor_); }
  void MoveTo(TPoint p);

 private:
  void TrackMouse(TEvent& event);
  // The navigation keys and typed characters; false for a key the grid leaves alone.
  bool HandleKey(const TEvent& event);
  TPoint cursor_;
};

// The line under the grid: the character, its decimal and its hexadecimal code.
class CharReportView : public TView {
 public:
  CharReportView(const TRect& bounds, int32_t aValue);
  void Draw() override;
  void HandleEvent(TEvent& event) override;
  uint32_t StreamType() const override { return 0; }

  int32_t value;
};

class CharPickerDialog : public TDialog {
 public:
  CharPickerDialog();

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  uint32_t StreamType() const override { return 0; }

  CharTableView* table = nullptr;
  CharReportView* report = nullptr;

 private:
  // Ends the run with code x 256; code 0 beeps and the picker stays open.
  void Pick(int code);
};

// Runs the picker modally in the application; the chosen character, or nothing when it
// was cancelled (or no application runs).
std::optional<char> RunCharPicker();

}  // namespace velmora
