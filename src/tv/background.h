// TBackground: the desktop's pattern behind all windows.
#pragma once

#include "tv/view.h"

namespace velmora {

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char pattern);
  // Load constructor: the view, then the pattern byte.
  explicit TBackground(TStream& s);
  void Draw() override;
  const TPalette* GetPalette() const override;

  uint32_t StreamType() const override { return kStreamTBackground; }
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  char pattern = ' ';
};

}  // namespace velmora
