// The 16 text colours as the screen shows them (the VGA DAC of the original hardware).
// The terminal driver installs its own palette here (it sets the colours through OSC 4);
// until it does, a table in memory stands in, so that saving and restoring the colours
// works the same without a terminal.
//
//   SetDacPalette(&terminal_palette);
//   LoadVgaPalette(GlobalSetup().Record);   // colours 0 to 15 from the setup
#pragma once

#include <cstdint>

#include "setup/setup_record.h"

namespace velmora {

// Where the colours go. Colour numbers are text colours 0 to 15.
class DacPalette {
 public:
  virtual ~DacPalette() = default;
  virtual void SetColor(uint8_t colour, const RgbTriple& rgb) = 0;
  virtual RgbTriple GetColor(uint8_t colour) const = 0;
};

// Installs a palette (nullptr: the table in memory) and returns the one before.
DacPalette* SetDacPalette(DacPalette* palette);

// Writes or reads text colour `colour` (taken modulo 16); components are cut to 63.
void SetDacColor(const RgbTriple& rgb, uint8_t colour);
void GetDacColor(RgbTriple& rgb, uint8_t colour);

// A DAC component (0 to 63, above 63 taken as 63) as the 8 bits a terminal takes,
// v * 255 / 63 rounded: 21 -> 55h, 42 -> AAh, 63 -> FFh.
uint8_t DacComponentTo8Bit(uint8_t value);

// Writes the 16 colours of the setup's Palette, colour 0 first.
void LoadVgaPalette(const SetupRecord& rec);

}  // namespace velmora
