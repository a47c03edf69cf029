// The uuencoding of bytes as text lines.
#include "core/uucode.h"

#include <cstdint>

namespace velmora {

namespace {

// Each group of three bytes is joined into 24 bits and cut into four 6-bit values, which this
// function turns into characters; UuencodeLines splits the input and wraps the lines UuencodeLine
// makes.
char UuChar(unsigned value) { return value == 0 ? '`' : static_cast<char>(0x20 + value); }

}  // namespace

std::string UuencodeLine(std::string_view chunk) {
  std::string line(1, static_cast<char>(0x20 + chunk.size()));
  for (size_t i = 0; i < chunk.size(); i += 3) {
    uint32_t bits = 0;
    for (size_t k = 0; k < 3; ++k) {
      const uint8_t b = i + k < chunk.size() ? static_cast<uint8_t>(chunk[i + k]) : 0;
      bits = (bits << 8) | b;
    }
    // "Cat" (43h 61h 74h) splits into 16, 54, 5 and 52, giving "0V%T".
    for (int shift = 18; shift >= 0; shift -= 6) line += UuChar((bits >> shift) & 0x3F);
  }
  return line;
}

std::vector<std::string> UuencodeLines(std::string_view bytes, std::string_view name) {
  std::vector<std::string> lines;
  // Four fixed lines, plus one for a last chunk under 45 bytes.
  lines.reserve(bytes.size() / kUuLineBytes + 5);
  lines.push_back("section 1 of file " + std::string(name));
  lines.push_back("begin 644 " + std::string(name));
  for (size_t at = 0; at < bytes.size(); at += kUuLineBytes)
    lines.push_back(UuencodeLine(bytes.substr(at, kUuLineBytes)));
  lines.emplace_back("`");
  lines.emplace_back("end");
  return lines;
}

}  // namespace velmora
