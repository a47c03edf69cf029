// The text colours: the installed palette, or a table in memory.
#include "setup/dac_palette.h"

#include <algorithm>
#include <utility>

namespace velmora {
namespace {

// The stand-in: remembers what was set, starting with the standard colours.
class MemoryPalette final : public DacPalette {
 public:
  MemoryPalette() : colours_(StandardTextPalette()) {}
  void SetColor(uint8_t colour, const RgbTriple& rgb) override { colours_[colour] = rgb; }
  RgbTriple GetColor(uint8_t colour) const override { return colours_[colour]; }

 private:
  TextPalette colours_;
};

// Built on first use and kept for the run, so colours set here survive while another palette is
// installed.
MemoryPalette& Memory() {
  static MemoryPalette palette;
  return palette;
}

DacPalette* g_palette = nullptr;

// Looked up on each call, so a newly installed palette serves the next read or write; colours
// already set are not copied to it.
DacPalette& Current() { return g_palette != nullptr ? *g_palette : Memory(); }

constexpr uint8_t kColourMask = 0x0F;
constexpr uint8_t kMaxComponent = 63;

}  // namespace

DacPalette* SetDacPalette(DacPalette* palette) { return std::exchange(g_palette, palette); }

void SetDacColor(const RgbTriple& rgb, uint8_t colour) {
  // The mask keeps the index inside the 16 entries: colour 17 writes colour 1.
  Current().SetColor(colour & kColourMask,
                     RgbTriple{std::min(rgb.Red, kMaxComponent), std::min(rgb.Green, kMaxComponent),
                               std::min(rgb.Blue, kMaxComponent)});
}

void GetDacColor(RgbTriple& rgb, uint8_t colour) { rgb = Current().GetColor(colour & kColourMask); }

uint8_t DacComponentTo8Bit(uint8_t value) {
  const unsigned v = std::min(value, kMaxComponent);
  // Adding 31 before dividing by 63 rounds to nearest: 12 gives (3060 + 31) / 63 = 49, where plain
  // division would give 48.
  return static_cast<uint8_t>((v * 255 + kMaxComponent / 2) / kMaxComponent);
}

void LoadVgaPalette(const SetupRecord& rec) {
  for (uint8_t c = 0; c < rec.Palette.size(); ++c) SetDacColor(rec.Palette[c], c);
}

}  // namespace velmora
