// TDesktop: the group of windows between the menu bar and the status line, with the
// background at the back; it tiles and cascades windows and cycles through them.
#pragma once

#include "tv/background.h"
#include "tv/group.h"

namespace velmora {

class TDesktop : public TGroup {
 public:
  using BackgroundFactory = TBackground* (*)(TRect);
  explicit TDesktop(const TRect& bounds, BackgroundFactory createBackground = &TDesktop::InitBackground);

  static TBackground* InitBackground(TRect r) { return new TBackground(r, defaultBkgrnd); }
  // Load constructor: the group, then the background as a subview reference.
  explicit TDesktop(TStream& s);

  // Tile or cascade the tileable windows within `r` (desktop coordinates).
  void Tile(const TRect& r);
  void Cascade(const TRect& r);
  void HandleEvent(TEvent& event) override;

  uint32_t StreamType() const override { return kStreamTDesktop; }
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  TBackground* background = nullptr;
  static char defaultBkgrnd;

 private:
  std::vector<TView*> Tileable();
};

}  // namespace velmora
