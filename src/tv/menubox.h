// TMenuBox: a framed, shadowed drop-down box with one item per line and the right-hand
// texts aligned to the right. Its size follows from the menu; it is placed at the top
// left of the given bounds, or pushed left and up so that it fits inside them.
#pragma once

#include "tv/menuview.h"

namespace velmora {

class TMenuBox : public TMenuView {
 public:
  // The box does not own the menu (a submenu belongs to its parent's menu); set
  // ownsMenu to hand it over.
  TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) override;

  uint32_t StreamType() const override;
  static TObject* Build(TStream& s);

 protected:
  // Called for each item line before it is written; `index` counts items only.
  virtual void DecorateLine(TDrawBuffer& b, const TMenuItem& item, int index, uint16_t color);

 private:
  static TRect FitBounds(const TRect& bounds, const TMenu* aMenu);
  void FrameLine(TDrawBuffer& b, int kind, uint16_t cNormal, uint16_t color);
};

}  // namespace velmora
