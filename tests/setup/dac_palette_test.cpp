// The text colours go to the installed palette, colour by colour.
#include "setup/dac_palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Checks how setup colours reach a DacPalette and come back. SetDacPalette installs a palette and
// returns the one before it, which the first test puts back so that its local recorder isn't used
// after it is gone. RecordingPalette logs writes in order and answers reads with the colour number
// as red, so a read shows which number arrived.
class RecordingPalette final : public DacPalette {
 public:
  void SetColor(uint8_t colour, const RgbTriple& rgb) override { calls.push_back({colour, rgb}); }
  RgbTriple GetColor(uint8_t colour) const override { return RgbTriple{colour, 0, 0}; }
  struct Call {
    uint8_t colour;
    RgbTriple rgb;
  };
  std::vector<Call> calls;
};

TEST(DacPalette, LoadVgaPaletteWritesTheSixteenColoursInOrder) {
  RecordingPalette rec;
  DacPalette* before = SetDacPalette(&rec);
  SetupRecord setup;
  setup.Palette[6] = RgbTriple{1, 2, 3};
  LoadVgaPalette(setup);
  ASSERT_EQ(rec.calls.size(), 16u);
  for (uint8_t c = 0; c < 16; ++c) {
    EXPECT_EQ(rec.calls[c].colour, c);
    EXPECT_EQ(rec.calls[c].rgb, setup.Palette[c]);
  }
  RgbTriple got;
  GetDacColor(got, 0x1C);  // colours are taken modulo 16
  EXPECT_EQ(got, (RgbTriple{12, 0, 0}));
  SetDacPalette(before);
}

TEST(DacPalette, WithoutATerminalTheColoursAreKeptInMemory) {
  RgbTriple brown;
  GetDacColor(brown, 6);
  EXPECT_EQ(brown, (RgbTriple{42, 21, 0}));
  // 99 is above the component maximum, so green is stored as 63.
  SetDacColor(RgbTriple{63, 99, 0}, 6);
  RgbTriple now;
  GetDacColor(now, 6);
  EXPECT_EQ(now, (RgbTriple{63, 63, 0}));
  SetDacColor(brown, 6);
}

// The terminal takes 8-bit components: v * 255 / 63, rounded to the nearest.
TEST(DacPalette, ComponentsGoOutAsEightBitsRounded) {
  // 32 * 255 / 63 is about 129.5 and rounds up to 130 (0x82); 200 is out of range and gives 0xFF.
  const struct {
    uint8_t in, out;
  } kCases[] = {{0, 0x00}, {1, 0x04}, {21, 0x55}, {32, 0x82}, {42, 0xAA}, {62, 0xFB}, {63, 0xFF}, {200, 0xFF}};
  for (const auto& c : kCases) EXPECT_EQ(DacComponentTo8Bit(c.in), c.out) << int(c.in);
}

}  // namespace
}  // namespace velmora
