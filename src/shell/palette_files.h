// Palette files (*.pal in "colors" under the home directory): the application palette
// as one 256-byte record, byte 0 the number of entries (200), bytes 1-200 the attribute
// bytes in palette order, the rest without meaning. Loading keeps the fixed entries
// 139-146 and 164 of the program's own table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

inline constexpr size_t kPaletteFileSize = 256;
inline constexpr uint8_t kPaletteEntryCount = 200;
// A file too short or not starting with the entry count: refused, the palette stays.
inline constexpr int kPaletteFileRefused = 8901;

std::vector<uint8_t> EncodePaletteFile(const std::string& palette);
// The palette a file gives; false (palette untouched) when it is refused.
[[nodiscard]] bool DecodePaletteFile(std::span<const uint8_t> bytes, std::string& palette);
// ".pal" appended when the file name (not the directory part) has no dot.
std::string PaletteFileName(std::string name);

// 0, kPaletteFileRefused or the DOS code of the failed step.
[[nodiscard]] int SavePaletteFile(const std::string& path, const std::string& palette);
[[nodiscard]] int LoadPaletteFile(const std::string& path, std::string& palette);

// Asks for a palette file with the file dialog, shown on "colors" in the home directory
// with the mask of the extension ("PAL", "pal"); the full name, empty when cancelled.
std::string AskPaletteFileName(const std::string& title, const std::string& ext);

}  // namespace velmora
