// TDrawBuffer: filling a line of cells before it is written by a view.
#include "tv/drawbuffer.h"

namespace velmora {

// Fills one row of cells, clipping at both ends. Columns left of 0 are skipped but still counted,
// so a negative indent shows text scrolled left. An attribute of 0 keeps the old colour in
// MoveChar and MoveStr, but MoveCStr and PutAttribute write it as it is.
void TDrawBuffer::MoveChar(int indent, char c, uint8_t attr, int count) {
  for (int i = indent; i < indent + count && i < kMaxWidth; ++i) {
    if (i < 0) continue;
    if (c != 0) cells_[i].ch = static_cast<uint8_t>(c);
    if (attr != 0) cells_[i].attr = attr;
  }
}

int TDrawBuffer::MoveStr(int indent, std::string_view str, uint8_t attr) {
  int i = indent;
  for (char c : str) {
    if (i >= kMaxWidth) break;
    if (i >= 0) {
      cells_[i].ch = static_cast<uint8_t>(c);
      if (attr != 0) cells_[i].attr = attr;
    }
    ++i;
  }
  // Counts cells skipped on the left, not those cut on the right: "abcd" gives 4 at indent -2, but
  // 2 at 510.
  return i - indent;
}

int TDrawBuffer::MoveCStr(int indent, std::string_view str, uint16_t attrs) {
  // With attrs 0x1F70, text starts in 0x70 and turns 0x1F after the first tilde.
  uint8_t colors[2] = {static_cast<uint8_t>(attrs & 0xFF), static_cast<uint8_t>(attrs >> 8)};
  int which = 0;
  int i = indent;
  for (char c : str) {
    if (c == '~') {
      which ^= 1;
      continue;
    }
    if (i >= kMaxWidth) break;
    if (i >= 0) {
      cells_[i].ch = static_cast<uint8_t>(c);
      cells_[i].attr = colors[which];
    }
    ++i;
  }
  return i - indent;
}

void TDrawBuffer::MoveBuf(int indent, const TScreenCell* cells, uint8_t attr, int count) {
  for (int k = 0; k < count; ++k) {
    int i = indent + k;
    // Skipping still advances k, so indent -3 puts cells[3] in column 0.
    if (i < 0) continue;
    if (i >= kMaxWidth) break;
    cells_[i].ch = cells[k].ch;
    cells_[i].attr = attr != 0 ? attr : cells[k].attr;
  }
}

void TDrawBuffer::PutAttribute(int indent, uint8_t attr) {
  if (indent >= 0 && indent < kMaxWidth) cells_[indent].attr = attr;
}

void TDrawBuffer::PutChar(int indent, char c) {
  if (indent >= 0 && indent < kMaxWidth) cells_[indent].ch = static_cast<uint8_t>(c);
}

int CStrLen(std::string_view str) {
  int n = 0;
  for (char c : str)
    if (c != '~') ++n;
  return n;
}

}  // namespace velmora
