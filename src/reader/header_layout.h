// The pure parts of the header panel: the layout of the information row from the
// LineUnderHeder setting, the text of a field at its columns, the reading percentage and
// the city of an address in city.txt.
//
//   HeaderLayout l = ParseLineUnderHeader("1:65 2:10 7:0:79");
//   CityLookup(cityText, 2, 5020, 1)   -> "Moscow" (or "Unknown")
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Slots of the information row: 0 the previous/next indicator, 1 size, 2 city, 3 AREA
// kludge, 4 GIF kludge, 5 percentage.
inline constexpr int kFieldPrevNext = 0;
inline constexpr int kFieldSize = 1;
inline constexpr int kFieldCity = 2;
inline constexpr int kFieldAreaKludge = 3;
inline constexpr int kFieldGif = 4;
inline constexpr int kFieldPercent = 5;
inline constexpr int kFieldSlots = 6;
inline constexpr int kPrevNextWidth = 12;

struct FieldColumns {
  bool present = false;
  int32_t startCol = 0;
  int32_t endCol = 0;
  bool autoWidth = false;
};

struct HeaderLayout {
  std::array<FieldColumns, kFieldSlots> fields{};  // slot 0: startCol is the column
  char fillChar = ' ';                             // fifth header row
  bool hasFill = false;
};

HeaderLayout ParseLineUnderHeader(std::string_view setting);

// Where a field stands and what it shows, for a text that is not empty.
struct PlacedField {
  int32_t startCol = 0;
  int32_t endCol = 0;
  std::string text;  // brackets included
};
PlacedField PlaceField(const FieldColumns& f, const std::string& value);

// (value × 100) div (lines − height), 100 when that is below 1, never above 100.
int32_t ScrollPercent(int32_t value, int32_t lines, int32_t height);

// The city after the address key zone:net/node (else zone:net) at a line start followed by
// a blank; "Unknown" when neither is there.
std::string CityLookup(std::string_view cityText, int zone, int net, int node);

}  // namespace velmora
