// Information row layout, field placing and city lookup.
#include "reader/header_layout.h"

#include <algorithm>
#include <charconv>

namespace velmora {

namespace {

// The previous/next indicator has to start to the left of this column.
constexpr int kPrevNextMaxCol = 70;
// Counted from the start of the key, so the key itself uses up part of it.
constexpr size_t kCityTextMax = 60;
constexpr int32_t kSizeFieldWidth = 7;

// Reads the leading digits and ignores what follows them. Text without a number, or a number too
// large for 32 bits, leaves the 0, which ColumnsOf then takes as an open column.
int32_t ParseNum(std::string_view s) {
  int32_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The value after " N:" up to a blank; npos position when the key is absent.
bool KeyValue(std::string_view s, char key, std::string_view& value) {
  // The blank in front keeps "1:" from matching inside a value such as "11:5";
  // ParseLineUnderHeader puts a blank before the setting so that its first key is found too.
  const char pattern[] = {' ', key, ':', '\0'};
  const size_t at = s.find(pattern);
  if (at == std::string_view::npos) return false;
  value = s.substr(at + 3);
  value = value.substr(0, value.find(' '));
  return true;
}

// For the size field a single number is a start column with a fixed width: "10" gives 10 to 17.
// For the others it leaves endCol at 0. A 0 on either side means that PlaceField works out that
// side from the text.
FieldColumns ColumnsOf(std::string_view value, bool oneNumberIsSize) {
  FieldColumns f;
  f.present = true;
  const size_t colon = value.find(':');
  if (colon == std::string_view::npos && oneNumberIsSize) {
    f.startCol = ParseNum(value);
    f.endCol = f.startCol + kSizeFieldWidth;
  } else {
    f.startCol = ParseNum(value.substr(0, colon));
    f.endCol = colon == std::string_view::npos ? 0 : ParseNum(value.substr(colon + 1));
  }
  f.autoWidth = f.startCol == 0 || f.endCol == 0;
  return f;
}

bool AtLineStart(std::string_view text, size_t at) {
  return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
}

// Matches in the middle of a line are passed over, so "2:5020 " is not found within "12:5020 ".
size_t FindKey(std::string_view text, const std::string& key) {
  for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1))
    if (AtLineStart(text, at)) return at;
  return std::string_view::npos;
}

// For a string of blanks alone find_first_not_of gives npos, which min turns into the full length,
// so the result is empty.
std::string TrimLeft(std::string s) { return s.erase(0, std::min(s.find_first_not_of(' '), s.size())); }

}  // namespace

HeaderLayout ParseLineUnderHeader(std::string_view setting) {
  std::string s(1, ' ');
  s.append(setting);
  HeaderLayout l;
  // The fill character is taken directly and not through KeyValue, because it may itself be a
  // blank.
  if (const size_t at = s.find(" 4:"); at != std::string::npos && at + 3 < s.size()) {
    l.fillChar = s[at + 3];
    l.hasFill = true;
  }
  std::string_view v;
  if (KeyValue(s, '1', v)) {
    const int32_t n = ParseNum(v);
    if (n > 0 && n < kPrevNextMaxCol)
      l.fields[kFieldPrevNext] = FieldColumns{true, n, n + kPrevNextWidth, false};
  }
  if (KeyValue(s, '2', v)) l.fields[kFieldSize] = ColumnsOf(v, true);
  if (KeyValue(s, '3', v)) l.fields[kFieldCity] = ColumnsOf(v, false);
  if (KeyValue(s, '5', v)) l.fields[kFieldAreaKludge] = ColumnsOf(v, false);
  if (KeyValue(s, '6', v)) l.fields[kFieldGif] = ColumnsOf(v, false);
  if (KeyValue(s, '7', v)) l.fields[kFieldPercent] = ColumnsOf(v, false);
  return l;
}

PlacedField PlaceField(const FieldColumns& f, const std::string& value) {
  PlacedField p{f.startCol, f.endCol, std::string()};
  if (!f.autoWidth) {
    std::string padded = value;
    // The two brackets count in the width: columns 10 to 17 leave 5 inside, so "123" becomes "[123
    // ]". A longer value is not cut.
    const int32_t inner = f.endCol - f.startCol - 2;
    if (inner > 0 && static_cast<int32_t>(padded.size()) < inner) padded.resize(static_cast<size_t>(inner), ' ');
    p.text = "[" + padded + "]";
    return p;
  }
  p.text = "[" + value + "]";
  const auto w = static_cast<int32_t>(p.text.size());
  // An open start sets the field against its end column: "7:0:79" with the value "45%" gives
  // "[45%]", 5 characters, from column 74.
  if (f.startCol == 0) {
    p.startCol = f.endCol - w;
  } else {
    p.endCol = f.startCol + w;
  }
  return p;
}

int32_t ScrollPercent(int32_t value, int32_t lines, int32_t height) {
  const int32_t d = lines - height;
  if (d < 1) return 100;
  // The product is formed in 64 bits so that a large value does not overflow. Value 30 of 100
  // lines at height 40 gives 3000 / 60 = 50.
  return std::clamp<int32_t>(static_cast<int32_t>(int64_t{value} * 100 / d), 0, 100);
}

std::string CityLookup(std::string_view cityText, int zone, int net, int node) {
  const std::string zn = std::to_string(zone) + ":" + std::to_string(net);
  // The closing blank is part of the key, so that node 1 does not match the line of node 10.
  size_t at = FindKey(cityText, zn + "/" + std::to_string(node) + " ");
  if (at == std::string_view::npos) at = FindKey(cityText, zn + " ");
  if (at == std::string_view::npos) return "Unknown";
  std::string t(cityText.substr(at, kCityTextMax));
  // The 60 characters may run into the next line, so the text is cut at the line end.
  for (char stop : {'\r', '\n', '\0'}) {
    if (const size_t e = t.find(stop); e != std::string::npos) {
      t.resize(e);
      break;
    }
  }
  const size_t blank = t.find(' ');
  t = blank == std::string::npos ? std::string() : t.substr(blank + 1);
  t = TrimLeft(t);
  // Text that starts with a slash loses its first word: "/1 Moscow" becomes "Moscow".
  if (!t.empty() && t[0] == '/') {
    const size_t e = t.find_first_of(" ;");
    t = e == std::string::npos ? std::string() : t.substr(e + 1);
  }
  return TrimLeft(t);
}

}  // namespace velmora
