// The colour dialog's small views: TColorSelector (a grid of the 16 foreground or the 8
// background colours), TMonoSelector (the four monochrome attributes as radio buttons)
// and TColorDisplay (a sample text in the colour being edited). They talk through
// broadcasts: a selector announces a new colour (cmColorForegroundChanged or
// cmColorBackgroundChanged, the colour as the info), the display changes its colour
// byte and announces a new byte with cmColorSet, which the selectors follow.
#pragma once

#include <string>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/cluster.h"
#include "tv/view.h"

namespace velmora {

class TColorSelector : public TView {
 public:
  enum ColorSel : uint8_t { csBackground = 0, csForeground = 1 };
  TColorSelector(const TRect& bounds, ColorSel selType);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  int MaxColor() const { return selType == csBackground ? 7 : 15; }

  uint32_t StreamType() const override { return kStreamTColorSelector; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  uint8_t color = 0;
  ColorSel selType;

 private:
  void ColorChanged();
  bool MoveByKey(uint16_t key);
};

class TMonoSelector : public TCluster {
 public:
  explicit TMonoSelector(const TRect& bounds);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  bool Mark(int item) override;
  void Press(int item) override;
  void MovedTo(int item) override;
  // Announces the chosen attribute's foreground and background.
  void NewColor();

  uint32_t StreamType() const override { return kStreamTMonoSelector; }
  static TObject* Build(TStream& s);
};

class TColorDisplay : public TView {
 public:
  TColorDisplay(const TRect& bounds, std::string text);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // Shows (and from now on edits) the colour byte at `aColor` (nullptr: none).
  virtual void SetColor(uint8_t* aColor);

  uint32_t StreamType() const override { return kStreamTColorDisplay; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  uint8_t* color = nullptr;
  std::string text;
};

// The info value of a broadcast that carries a number.
inline void* InfoOf(long v) { return reinterpret_cast<void*>(v); }

}  // namespace velmora
