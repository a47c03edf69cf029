// The colour data behind the colours dialog: importing a colour file of the outside file
// manager DN into the application palette, and the entries the dialog's OK derives from
// others (the editor's window colours follow the blue window's, the dialog's passive
// frame its active one).
//
//   std::string pal = setup.AppPalette;
//   if (!ImportDnPalette(fileBytes, pal)) ShowError();   // shorter than 256 bytes
//   FinishColorsRecord(record);                          // record[k] is entry k
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmora {

// A DN colour file is one block of this size; byte k is DN's palette entry k.
inline constexpr size_t kDnPaletteFileSize = 256;

// Takes the entries the table of DN's positions gives into `palette` (entry k is
// palette[k-1], file byte k is bytes[k]); every other entry keeps its value. False, with
// `palette` unchanged, when `bytes` holds fewer than 256 bytes or `palette` fewer than
// 192 entries.
[[nodiscard]] bool ImportDnPalette(std::span<const uint8_t> bytes, std::string& palette);

// The entries the colours dialog's OK derives: 13-18 := 6-11 and 32 := 33, on a record
// whose byte k is entry k (byte 0 the count). A record shorter than 34 bytes is left.
void FinishColorsRecord(std::span<uint8_t> record);

}  // namespace velmora
