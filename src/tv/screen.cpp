// The screen buffer: resizing keeps what still fits, so a resized screen shows the old
// picture until the views redraw.
#include "tv/screen.h"

#include <algorithm>

namespace velmora {

void TScreenBuffer::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<TScreenCell> cells(static_cast<size_t>(width) * height);
  for (int y = 0; y < std::min(height, height_); ++y)
    for (int x = 0; x < std::min(width, width_); ++x)
      cells[static_cast<size_t>(y) * width + x] = At(x, y);
  cells_ = std::move(cells);
  width_ = width;
  height_ = height;
}

void TScreenBuffer::Fill(TScreenCell cell) { std::fill(cells_.begin(), cells_.end(), cell); }

}  // namespace velmora
