// The box table, the join of a drawn cell, and EditorText::DrawBox.
#include "writer/editor/box_drawing.h"

#include <algorithm>

#include "core/strutil.h"

namespace velmora {

namespace {

// Weights toward up, right, down, left, read off each glyph.
constexpr std::array<BoxWeights, kBoxCount> kBoxTable = {{
    {1, 0, 1, 0},  // B3 │ vertical single
    {1, 0, 1, 1},  // B4 ┤ vertical single, left single
    {1, 0, 1, 2},  // B5 ╡ vertical single, left double
    {2, 0, 2, 1},  // B6 ╢ vertical double, left single
    {0, 0, 2, 1},  // B7 ╖ down double, left single
    {0, 0, 1, 2},  // B8 ╕ down single, left double
    {2, 0, 2, 2},  // B9 ╣ vertical double, left double
    {2, 0, 2, 0},  // BA ║ vertical double
    {0, 0, 2, 2},  // BB ╗ down double, left double
    {2, 0, 0, 2},  // BC ╝ up double, left double
    {2, 0, 0, 1},  // BD ╜ up double, left single
    {1, 0, 0, 2},  // BE ╛ up single, left double
    {0, 0, 1, 1},  // BF ┐ down single, left single
    {1, 1, 0, 0},  // C0 └ up single, right single
    {1, 1, 0, 1},  // C1 ┴ up single, horizontal single
    {0, 1, 1, 1},  // C2 ┬ down single, horizontal single
    {1, 1, 1, 0},  // C3 ├ vertical single, right single
    {0, 1, 0, 1},  // C4 ─ horizontal single
    {1, 1, 1, 1},  // C5 ┼ vertical single, horizontal single
    {1, 2, 1, 0},  // C6 ╞ vertical single, right double
    {2, 1, 2, 0},  // C7 ╟ vertical double, right single
    {2, 2, 0, 0},  // C8 ╚ up double, right double
    {0, 2, 2, 0},  // C9 ╔ down double, right double
    {2, 2, 0, 2},  // CA ╩ up double, horizontal double
    {0, 2, 2, 2},  // CB ╦ down double, horizontal double
    {2, 2, 2, 0},  // CC ╠ vertical double, right double
    {0, 2, 0, 2},  // CD ═ horizontal double
    {2, 2, 2, 2},  // CE ╬ vertical double, horizontal double
    {1, 2, 0, 2},  // CF ╧ up single, horizontal double
    {2, 1, 0, 1},  // D0 ╨ up double, horizontal single
    {0, 2, 1, 2},  // D1 ╤ down single, horizontal double
    {0, 1, 2, 1},  // D2 ╥ down double, horizontal single
    {2, 1, 0, 0},  // D3 ╙ up double, right single
    {1, 2, 0, 0},  // D4 ╘ up single, right double
    {0, 2, 1, 0},  // D5 ╒ down single, right double
    {0, 1, 2, 0},  // D6 ╓ down double, right single
    {2, 1, 2, 1},  // D7 ╫ vertical double, horizontal single
    {1, 2, 1, 2},  // D8 ╪ vertical single, horizontal double
    {1, 0, 0, 1},  // D9 ┘ up single, left single
    {0, 1, 1, 0},  // DA ┌ down single, right single
}};

// A single and a double meeting on one axis (weights 1 and 2): moving along the axis,
// the side behind takes the style; moving across it, each side of another weight goes.
void StraightenAxis(uint8_t& a, uint8_t& b, bool along, bool toward_a, uint8_t style) {
  if (a + b != 3) return;
  if (along) {
    (toward_a ? b : a) = style;
    return;
  }
  if (a != style) a = 0;
  if (b != style) b = 0;
}

}  // namespace

bool BoxWeightsOf(char c, BoxWeights& weights) {
  const auto u = static_cast<uint8_t>(c);
  if (u < kBoxFirst || u > kBoxLast) return false;
  weights = kBoxTable[u - kBoxFirst];
  return true;
}

char BoxJoinChar(const BoxNeighbourChars& n, BoxDirection direction, int style) {
  const auto s = static_cast<uint8_t>(style);
  BoxWeights r;
  BoxWeights w;
  if (n.above != ' ' && BoxWeightsOf(n.above, w)) r.up = w.down;
  if (n.right != ' ' && BoxWeightsOf(n.right, w)) r.right = w.left;
  if (n.below != ' ' && BoxWeightsOf(n.below, w)) r.down = w.up;
  if (n.left != ' ' && BoxWeightsOf(n.left, w)) r.left = w.right;
  switch (direction) {
    case BoxDirection::kUp: r.up = s; break;
    case BoxDirection::kRight: r.right = s; break;
    case BoxDirection::kDown: r.down = s; break;
    case BoxDirection::kLeft: r.left = s; break;
  }
  const bool vertical = direction == BoxDirection::kUp || direction == BoxDirection::kDown;
  StraightenAxis(r.up, r.down, vertical, direction == BoxDirection::kUp, s);
  StraightenAxis(r.right, r.left, !vertical, direction == BoxDirection::kRight, s);
  const int sides = (r.up != 0) + (r.right != 0) + (r.down != 0) + (r.left != 0);
  if (sides == 1) {
    r.up = r.down = std::max(r.up, r.down);
    r.right = r.left = std::max(r.right, r.left);
  }
  for (int i = kBoxCount - 1; i >= 0; --i)
    if (kBoxTable[static_cast<size_t>(i)] == r) return static_cast<char>(kBoxFirst + i);
  return ' ';
}

int EditorText::DrawBox(BoxDirection direction, int style) {
  if (CurCol >= kMaxLineLength) return kUpdateLine;
  std::string line = WorkLine(CurLine, CurCol);
  const auto col = static_cast<size_t>(CurCol);
  BoxNeighbourChars n;
  auto at = [](const std::string& s, int32_t c) { return c >= 0 && static_cast<size_t>(c) < s.size() ? s[static_cast<size_t>(c)] : ' '; };
  n.above = at(LineAt(CurLine - 1), CurCol);
  n.right = at(line, CurCol + 1);
  n.below = at(LineAt(CurLine + 1), CurCol);
  n.left = at(line, CurCol - 1);
  const char c = BoxJoinChar(n, direction, style);
  BeginRecord(kUndoOverwrite);
  if (col < line.size())
    line[col] = c;
  else
    line.push_back(c);
  SetLine(CurLine, line);
  switch (direction) {
    case BoxDirection::kUp: if (CurLine > 1) --CurLine; break;
    case BoxDirection::kRight: if (CurCol < kMaxCursorCol - 1) ++CurCol; break;
    case BoxDirection::kLeft: if (CurCol > 0) --CurCol; break;
    case BoxDirection::kDown:
      if (CurLine >= LineCount()) InsertLine(LineCount() + 1, "");
      ++CurLine;
      break;
  }
  return kUpdateAll;
}

}  // namespace velmora
