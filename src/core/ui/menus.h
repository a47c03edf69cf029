// The program's menu classes. HideableMenuBar is the main menu bar, hidden except while
// its menu runs and answering the hand-over of a window's bar; OptionMenuBar is the bar
// of a reader or editor window, hidden by bits of the Interface setting; CheckMenuBox is
// a check list in a menu box that hands back a bit mask; PopupMenuBox is the reader's
// pop-up menu, where Left and Right choose too.
#pragma once

#include <cstdint>
#include <functional>

#include "tv/menubar.h"
#include "tv/menubox.h"

namespace velmora {

inline constexpr uint32_t kStreamHideableMenuBar = 2000;
inline constexpr uint32_t kStreamOptionMenuBar = 2054;

// The mask CheckMenuBox hands back when the user cancels with Esc.
inline constexpr uint32_t kCheckMenuCancelled = 0xFFFFFFFF;

class HideableMenuBar : public TMenuBar {
 public:
  // Starts hidden.
  HideableMenuBar(const TRect& bounds, TMenu* aMenu);

  // The menu loop, shown while it runs; a hand-over leaves the bar shown.
  uint16_t Execute() override;
  // The broadcast cmMainMenu runs the menu and hands the next event to the application.
  void HandleEvent(TEvent& event) override;

  uint32_t StreamType() const override { return kStreamHideableMenuBar; }
  static TObject* Build(TStream& s);
};

class OptionMenuBar : public TMenuBar {
 public:
  OptionMenuBar(const TRect& bounds, TMenu* aMenu, uint32_t aOptionMask = 0);

  void Draw() override;
  uint16_t Execute() override;
  void HandleEvent(TEvent& event) override;
  // True when every bit of optionMask is set in the Interface setting.
  bool HiddenByOption() const;

  uint32_t StreamType() const override { return kStreamOptionMenuBar; }
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  uint32_t optionMask;
  // Where the bars read the Interface setting (the setup record's word); none reads 0.
  static std::function<uint32_t()> interfaceSource;
};

class CheckMenuBox : public TMenuBox {
 public:
  // Item k (from 1, separators not counted) is checked when bit k-1 of the mask is set.
  CheckMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu, uint32_t aCheckMask);

  // Returns 0; the result is checkMask (kCheckMenuCancelled after Esc).
  uint16_t Execute() override;
  uint32_t StreamType() const override { return 0; }

  uint32_t checkMask;

 protected:
  void DecorateLine(TDrawBuffer& b, const TMenuItem& item, int index, uint16_t color) override;

 private:
  class Loop;
};

class PopupMenuBox : public TMenuBox {
 public:
  using TMenuBox::TMenuBox;
  // The chosen command or 0.
  uint16_t Execute() override;
  uint32_t StreamType() const override { return 0; }
};

// Registers the library's menu types and the two stored bars (2000, 2054).
void RegisterMenuClasses();

}  // namespace velmora
