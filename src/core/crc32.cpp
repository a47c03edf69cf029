// CRC-32 step and the JAM name CRC; see crc32.h.
#include "core/crc32.h"

#include <array>

#include "tv/base/cp866.h"

namespace velmora {
namespace {

// Builds the lookup table during compilation, one entry for each value of a byte, so that a CRC
// step costs a shift, a lookup and an xor. The buffer and name forms both loop over that step.
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // The CRC is reflected, so bits leave at the low end and the shift goes right.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kCrc32Polynomial : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t UpdateCrc32(uint32_t crc, uint8_t b) { return (crc >> 8) ^ kTable[(crc ^ b) & 0xFF]; }

uint32_t UpdateCrc32(uint32_t crc, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) crc = UpdateCrc32(crc, p[i]);
  return crc;
}

uint32_t JamNameCrc(std::string_view name) {
  uint32_t crc = kCrc32Start;
  for (char c : name) crc = UpdateCrc32(crc, LoCase(c));
  return crc;
}

}  // namespace velmora
