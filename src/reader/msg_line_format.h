// The formatting of one line of a message text for drawing: colours by kind (quote depth,
// tagline, tearline and origin near the end, kludge lines) and inline emphasis between
// '*', '/', '_' and '#' markers, which KludgeViewMode 0 hides. It works on a copy: the
// text lines themselves never change.
//
//   FormattedLine f = FormatMsgLine(lines.Line(i), LinePlace{i, count, tearLine}, mode, 80);
//   // f.text: the characters to draw; f.colors[k]: palette entry of cell k
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Application palette entries of the message text.
inline constexpr uint8_t kTextNormal = 76;
inline constexpr uint8_t kTextFound = 77;
inline constexpr uint8_t kTextQuoteOdd = 151;
inline constexpr uint8_t kTextQuoteEven = 152;
inline constexpr uint8_t kTextTagline = 153;
inline constexpr uint8_t kTextTearline = 154;
inline constexpr uint8_t kTextOrigin = 155;
inline constexpr uint8_t kTextKludge = 156;  // also the text between '#' markers
inline constexpr uint8_t kTextBold = 157;    // '*'; 158 '/', 159 '*/', 160 '_', ... 163

// KludgeViewMode values.
inline constexpr uint8_t kEmphasisHideMarkers = 0;
inline constexpr uint8_t kEmphasisShowMarkers = 1;
inline constexpr uint8_t kEmphasisOff = 2;

struct LinePlace {
  int32_t index = 0;     // from 0
  int32_t count = 0;     // lines of the text
  int32_t tearLine = 0;  // from 1, TearLine of the lines
};

struct FormattedLine {
  std::string text;
  std::vector<uint8_t> colors;  // one per cell, at least as many as the paint width
};

// paintWidth: the cells a whole-line paint covers (the scroll column plus the view width).
FormattedLine FormatMsgLine(std::string_view line, const LinePlace& place, uint8_t mode,
                            int paintWidth);

// Word characters of the emphasis rules: digits, Latin letters, CP866 80h-EFh.
bool IsEmphasisWordChar(char c);

}  // namespace velmora
