// TMenuBar: the one-line menu across the top of the screen (or of a window). Its items
// sit side by side; a submenu opens as a box below its item. The bar owns its menu.
#pragma once

#include "tv/menuview.h"

namespace velmora {

class TMenuBar : public TMenuView {
 public:
  // Takes ownership of the menu.
  TMenuBar(const TRect& bounds, TMenu* aMenu);

  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) override;

  uint32_t StreamType() const override;
  static TObject* Build(TStream& s);
};

}  // namespace velmora
