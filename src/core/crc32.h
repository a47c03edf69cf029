// The standard reflected CRC-32 (polynomial EDB88320h) one byte at a time, and the JAM
// name CRC built on it: the key of JAM index and lastread records and of the area cache.
//
//   uint32_t crc = 0xFFFFFFFF;
//   for (char c : text) crc = UpdateCrc32(crc, c);   // the caller picks start and end
//   uint32_t key = JamNameCrc("Sysop Name");          // == CRC of "sysop name"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora {

inline constexpr uint32_t kCrc32Polynomial = 0xEDB88320u;
inline constexpr uint32_t kCrc32Start = 0xFFFFFFFFu;

// One step: (Crc shr 8) xor Table[(Crc xor B) and FFh].
uint32_t UpdateCrc32(uint32_t crc, uint8_t b);
inline uint32_t UpdateCrc32(uint32_t crc, char c) {
  return UpdateCrc32(crc, static_cast<uint8_t>(c));
}
// The steps over a whole buffer, from the given value, with no final inversion.
uint32_t UpdateCrc32(uint32_t crc, const void* data, size_t size);

// The JAM name CRC (the JAM format's UserCRC and MSGIDcrc): CRC-32 from FFFFFFFFh with no
// final inversion over the text with A-Z lowered (other bytes, Cyrillic too, as they are).
uint32_t JamNameCrc(std::string_view name);

}  // namespace velmora
