// TBackground: the desktop's pattern behind all windows.
#pragma once

#include "tv/view.h"

namespace velmora {

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char pattern);
  void Draw() override;
  const TPalette* GetPalette() const override;
  char pattern;
};

}  // namespace velmora
