// TBackground: fills its area with the pattern character.
#include "tv/background.h"

namespace velmora {

namespace {
const TPalette kBackgroundPalette("\x01", 1);
}  // namespace

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern) {
  growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, pattern, static_cast<uint8_t>(GetColor(1)), size.x);
  WriteLine(0, 0, size.x, size.y, b);
}

const TPalette* TBackground::GetPalette() const { return &kBackgroundPalette; }

}  // namespace velmora
