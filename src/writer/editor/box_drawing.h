// Box drawing: the 40 box-drawing characters B3h..DAh of CP866 with the weight of the
// line each glyph shows toward up, right, down and left (0 none, 1 single, 2 double),
// and the choice of the character that joins a new line piece to its neighbours.
//
//   BoxJoinChar({' ', ' ', ' ', '\xC4'}, BoxDirection::kDown, 1) -> '\xBF' (┐)
#pragma once

#include <array>
#include <cstdint>

#include "writer/editor/editor_text.h"

namespace velmora {

struct BoxWeights {
  uint8_t up = 0;
  uint8_t right = 0;
  uint8_t down = 0;
  uint8_t left = 0;
  bool operator==(const BoxWeights&) const = default;
};

inline constexpr uint8_t kBoxFirst = 0xB3;
inline constexpr uint8_t kBoxLast = 0xDA;
inline constexpr int kBoxCount = kBoxLast - kBoxFirst + 1;

// The weights of a box character; false for a character outside the table.
bool BoxWeightsOf(char c, BoxWeights& weights);

// The cells around the cursor: above, right, below, left (a blank where the text does
// not reach).
struct BoxNeighbourChars {
  char above = ' ';
  char right = ' ';
  char below = ' ';
  char left = ' ';
};

// The character for a cell drawn in `direction` with `style` (1 single, 2 double): the
// neighbours' lines toward the cell, the line going on in the direction of travel, a
// single meeting a double straightened toward the style, a line end made straight; a
// blank when no character of the table has those weights.
char BoxJoinChar(const BoxNeighbourChars& n, BoxDirection direction, int style);

}  // namespace velmora
