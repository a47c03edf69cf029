// TLabel: the caption of another control (its link). Clicking the label or pressing
// its hotkey focuses the link; the label is drawn highlighted while the link has the
// focus. The text can be replaced at run time (SetText).
#pragma once

#include "tv/statictext.h"

namespace velmora {

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string text, TView* link);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // Moves the focus to the link (when it can be selected).
  virtual void FocusLink();
  // True when the key event presses the label's hotkey; the typed letter alone counts
  // in the post-process phase.
  virtual bool HotKeyMatches(const TEvent& event);

  uint32_t StreamType() const override { return kStreamTLabel; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  TView* link;
  bool light = false;
};

}  // namespace velmora
