// The colours of one row of the editor text, as entries of the application palette:
// quotes by the parity of their '>' run, the tagline, tearline and origin line near the
// end of the text, control lines, and *bold* /italic/ _underline_ markup. The editor's
// rules differ from the reader's. The block and the cursor line and column are laid
// over these by the view.
//
//   std::vector<uint8_t> c = RowColorEntries("> quoted", 1, 10, 0, 20);  // all 151
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Entries of the application palette the editor view draws with.
inline constexpr uint8_t kEdColorText = 76;
inline constexpr uint8_t kEdColorBlock = 77;
inline constexpr uint8_t kEdColorCursorLine = 78;
inline constexpr uint8_t kEdColorCursorColumn = 79;
inline constexpr uint8_t kEdColorBlockCursorLine = 94;
inline constexpr uint8_t kEdColorQuoteOdd = 151;
inline constexpr uint8_t kEdColorQuoteEven = 152;
inline constexpr uint8_t kEdColorTagline = 153;
inline constexpr uint8_t kEdColorTearline = 154;
inline constexpr uint8_t kEdColorOrigin = 155;
inline constexpr uint8_t kEdColorControl = 156;
// Markup "*", "/", "*/", "_", "*_", "/_", "*/_": 157 .. 163.
inline constexpr uint8_t kEdColorMarkupFirst = 157;

// The markup entry for an opening run exactly as typed; 0 for another order.
uint8_t MarkupColorEntry(const std::string& run);

// The entries of `width` cells showing line `line_no` (from 1) of a text of
// `line_count` lines from column `scroll_x` on.
std::vector<uint8_t> RowColorEntries(const std::string& line, int32_t line_no, int32_t line_count,
                                     int32_t scroll_x, int width);

}  // namespace velmora
