// TButton: a pressable button that sends its command (or broadcasts it). The default
// button of a dialog is pressed by Enter (the broadcast cmDefault); a focused normal
// button takes the default role while it has the focus (cmGrabDefault) and gives it
// back afterwards (cmReleaseDefault). A mouse click presses the button without moving
// the focus; Alt+hotkey, the typed hotkey letter (post-process phase) and Space on the
// focused button press it too. A button whose command is disabled is disabled.
#pragma once

#include <string>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/view.h"

namespace velmora {

// Button flags.
inline constexpr uint8_t bfNormal = 0x00;
inline constexpr uint8_t bfDefault = 0x01;
inline constexpr uint8_t bfLeftJust = 0x02;
inline constexpr uint8_t bfBroadcast = 0x04;
inline constexpr uint8_t bfGrabFocus = 0x08;

class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags);

  void Draw() override;
  void DrawState(bool down);
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  // Takes (true) or gives up (false) the default role for a normal button.
  void MakeDefault(bool enable);
  // Records the histories, then sends or broadcasts the command.
  virtual void Press();
  // True when the key event presses this button's hotkey.
  virtual bool HotKeyMatches(const TEvent& event);

  uint32_t StreamType() const override { return kStreamTButton; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  std::string title;
  uint16_t command;
  uint8_t flags;
  bool amDefault;

 private:
  void TrackMouse(TEvent& event);
  void HandleBroadcast(TEvent& event);
};

}  // namespace velmora
