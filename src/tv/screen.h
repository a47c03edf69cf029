// TScreenBuffer: the whole screen as a grid of (CP866 byte, attribute) cells. Views
// draw into it; a driver shows it and sends only the cells that changed since the last
// time it was shown.
#pragma once

#include <cstdint>
#include <vector>

#include "tv/geometry.h"

namespace velmora {

struct TScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const TScreenCell&, const TScreenCell&) = default;
};

// How the cursor is shown.
enum class TCursorShape : uint8_t { kHidden, kNormal, kBlock };

class TScreenBuffer {
 public:
  TScreenBuffer() = default;
  TScreenBuffer(int width, int height) { Resize(width, height); }

  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  TPoint Size() const { return {width_, height_}; }
  bool Contains(TPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; }

  TScreenCell& At(int x, int y) { return cells_[static_cast<size_t>(y) * width_ + x]; }
  const TScreenCell& At(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
  const TScreenCell* Row(int y) const { return &cells_[static_cast<size_t>(y) * width_]; }
  void Fill(TScreenCell cell);

  // Where the driver shows the cursor after drawing.
  TPoint cursorPos;
  TCursorShape cursorShape = TCursorShape::kHidden;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TScreenCell> cells_;
};

}  // namespace velmora
