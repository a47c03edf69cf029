// The VGA palette dialog: the sixteen text colours of the terminal, one picked from a
// list and changed with three bars (red, green, blue, 0 to 63). Every change goes to
// the terminal at once; RunVgaPaletteDialog puts the colours back unless it ends with OK.
//
//   if (RunVgaPaletteDialog(setup.Record) == cmOK) { ... }   // colours already shown
#pragma once

#include <cstdint>
#include <string>

#include "setup/setup_record.h"
#include "tv/dialog.h"
#include "tv/label.h"
#include "tv/listbox.h"
#include "tv/scrollbar.h"
#include "tv/statictext.h"

namespace velmora {

// The built-in sixteen colours Default restores.
inline const TextPalette& DefaultVgaPalette() { return StandardTextPalette(); }

// A bar's value as the labels show it, right-aligned in two columns: 0 " 0", 63 "63".
std::string VgaValueText(int value);

// The sixteen colour names; focusing one tells the owner (cmColourFocused).
class PaletteColorListBox : public TListBox {
 public:
  PaletteColorListBox(const TRect& bounds, TScrollBar* vScrollBar);
  void FocusItem(int item) override;
};

// Two rows of full blocks in colour `colour` on black (in the static text's own colour
// on a black-and-white or monochrome screen).
class ColorSampleView : public TStaticText {
 public:
  ColorSampleView(const TRect& bounds, std::string text, uint8_t colour);
  void Draw() override;
  uint8_t colour;
};

class VgaPaletteDialog : public TDialog {
 public:
  // Edits `palette` in place; the caller keeps a copy to put back.
  explicit VgaPaletteDialog(TextPalette& palette);
  void HandleEvent(TEvent& event) override;

  // The colour number the list has focused.
  int FocusedColour() const;
  PaletteColorListBox* list = nullptr;
  TScrollBar* red = nullptr;
  TScrollBar* green = nullptr;
  TScrollBar* blue = nullptr;
  ColorSampleView* sample = nullptr;

 private:
  void BarChanged(const TScrollBar* bar);
  void ShowFocusedColour();
  void SetDefaults();
  void RenewLabels();
  TScrollBar* AddBar(int y, const std::string& label);
  TextPalette& palette_;
};

// Runs the dialog on rec.Palette; anything but OK puts the colours back, in the setup
// and on the terminal. The command that ended it.
uint16_t RunVgaPaletteDialog(SetupRecord& rec);

}  // namespace velmora
