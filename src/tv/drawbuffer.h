// TDrawBuffer: one line of cells that a view fills and then writes with WriteLine or
// WriteBuf. Offsets past the end are cut off, never written.
#pragma once

#include <cstdint>
#include <string_view>

#include "tv/screen.h"

namespace velmora {

class TDrawBuffer {
 public:
  // Wide enough for any terminal line we draw.
  static constexpr int kMaxWidth = 512;

  // `count` copies of `c` in `attr` from `indent`; c 0 keeps the characters, attr 0
  // keeps the attributes.
  void MoveChar(int indent, char c, uint8_t attr, int count);
  // The text from `indent`, in `attr` (0 keeps the attributes). Returns the cells used.
  int MoveStr(int indent, std::string_view str, uint8_t attr);
  // The text with "~" switching between the low (normal) and high (highlight) byte
  // of `attrs`; the tildes themselves take no cell. Returns the cells used.
  int MoveCStr(int indent, std::string_view str, uint16_t attrs);
  // Copies cells; attr 0 keeps each cell's own attribute.
  void MoveBuf(int indent, const TScreenCell* cells, uint8_t attr, int count);
  void PutAttribute(int indent, uint8_t attr);
  void PutChar(int indent, char c);

  const TScreenCell* Data() const { return cells_; }
  const TScreenCell& operator[](int i) const { return cells_[i]; }

 private:
  TScreenCell cells_[kMaxWidth];
};

// The length of a text in cells when "~" only switches the highlight.
int CStrLen(std::string_view str);

}  // namespace velmora
