// TDrawBuffer filling, and views writing through it onto the screen buffer.
#include <gtest/gtest.h>

#include "tv/drawbuffer.h"

namespace velmora {
namespace {

std::string Chars(const TDrawBuffer& b, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(b[i].ch);
  return s;
}

TEST(DrawBuffer, MoveCStrSwitchesAttributesAtTildes) {
  TDrawBuffer b;
  b.MoveChar(0, '.', 0x07, 10);
  EXPECT_EQ(b.MoveCStr(1, "~O~pen", 0x4F1E), 4);
  EXPECT_EQ(Chars(b, 6), ".Open.");
  const uint8_t attrs[] = {0x07, 0x4F, 0x1E, 0x1E, 0x1E, 0x07};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i].attr, attrs[i]) << i;
  EXPECT_EQ(CStrLen("~O~pen ~F~ile"), 9);
}

TEST(DrawBuffer, ZeroKeepsCharOrAttributeAndEdgesAreCut) {
  TDrawBuffer b;
  b.MoveChar(0, 'x', 0x17, 4);
  b.MoveChar(1, 0, 0x70, 2);   // attribute only
  b.MoveStr(2, "ab", 0);       // characters only
  b.PutAttribute(3, 0x4E);
  b.PutChar(0, 'y');
  EXPECT_EQ(Chars(b, 4), "yxab");
  const uint8_t attrs[] = {0x17, 0x70, 0x70, 0x4E};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i].attr, attrs[i]) << i;
  // Writing past either end touches nothing out of range.
  b.MoveChar(TDrawBuffer::kMaxWidth - 1, 'z', 0x07, 10);
  b.MoveStr(-2, "abcd", 0x07);
  EXPECT_EQ(b[TDrawBuffer::kMaxWidth - 1].ch, 'z');
  EXPECT_EQ(Chars(b, 2), "cd");
}

}  // namespace
}  // namespace velmora
