// TPalette: a view's colour palette, a list of bytes indexed from 1. A view's colour
// index is looked up in its palette, the result in its owner's, and so on up to the
// application, whose palette holds the real attributes (background high nibble,
// foreground low nibble, CGA colour numbers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class TPalette {
 public:
  TPalette() = default;
  explicit TPalette(std::string_view bytes) : data_(bytes) {}
  TPalette(const char* bytes, size_t n) : data_(bytes, n) {}

  size_t Size() const { return data_.size(); }
  // Entry `index` (1-based); 0 when out of range.
  uint8_t operator[](size_t index) const {
    return index >= 1 && index <= data_.size() ? static_cast<uint8_t>(data_[index - 1]) : 0;
  }
  void Set(size_t index, uint8_t value) {
    if (index >= 1 && index <= data_.size()) data_[index - 1] = static_cast<char>(value);
  }
  void Resize(size_t n, uint8_t fill) { data_.resize(n, static_cast<char>(fill)); }
  const std::string& Bytes() const { return data_; }

 private:
  std::string data_;
};

// The attribute shown for a colour index that no palette can map.
inline constexpr uint8_t kErrorAttr = 0xCF;
// Number of entries of the application palettes: the library's views use 1-127, the
// program's own views the rest.
inline constexpr size_t kAppPaletteSize = 256;

// The application palettes: colour, black-and-white, monochrome.
enum TAppPaletteKind { apColor = 0, apBlackWhite = 1, apMonochrome = 2 };
TPalette MakeAppPalette(TAppPaletteKind kind);

// Classic palette positions of the library's views within the application palette.
inline constexpr uint8_t kAppBackground = 1;    // desktop background
inline constexpr uint8_t kAppMenuFirst = 2;     // 2-7: menus and status line
inline constexpr uint8_t kAppBlueWindow = 8;    // 8-15
inline constexpr uint8_t kAppCyanWindow = 16;   // 16-23
inline constexpr uint8_t kAppGrayWindow = 24;   // 24-31
inline constexpr uint8_t kAppGrayDialog = 32;   // 32-63
inline constexpr uint8_t kAppBlueDialog = 64;   // 64-95
inline constexpr uint8_t kAppCyanDialog = 96;   // 96-127

}  // namespace velmora
