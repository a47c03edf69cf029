// Line colours and emphasis of the message text.
#include "reader/msg_line_format.h"

#include <algorithm>

namespace velmora {

namespace {

// Only the first seven characters, positions 0 to 6, are searched for the quote mark; a '>'
// further right does not make a quote.
constexpr int kQuoteSearchEnd = 7;
constexpr int kEndLinesSpan = 4;

bool IsMarker(char c) { return c == '#' || c == '*' || c == '/' || c == '_'; }

void Paint(FormattedLine& f, size_t from, size_t count, uint8_t color) {
  // The colours only grow here, so painting past the end of the text is allowed and fills the
  // screen width.
  if (f.colors.size() < from + count) f.colors.resize(from + count, kTextNormal);
  std::fill_n(f.colors.begin() + static_cast<std::ptrdiff_t>(from), count, color);
}

void PaintWhole(FormattedLine& f, int paintWidth, uint8_t color) {
  Paint(f, 0, std::max<size_t>(f.text.size(), static_cast<size_t>(paintWidth)), color);
}

// The marker set of a run as a bit set: '*' 1, '/' 2, '_' 4, '#' 8.
unsigned MarkerSet(std::string_view run) {
  // The order of the markers does not matter: "*_" and "_*" both give 5, so one can close the
  // other. Every character besides '*', '/' and '_' counts as '#', so the run must hold markers
  // only.
  unsigned set = 0;
  for (char c : run) set |= c == '*' ? 1u : c == '/' ? 2u : c == '_' ? 4u : 8u;
  return set;
}

// Paints the line by its kind; returns the colour of the whole line.
uint8_t FormatKind(FormattedLine& f, const LinePlace& place, int paintWidth) {
  uint8_t whole = kTextNormal;
  auto paintWhole = [&](uint8_t color) {
    PaintWhole(f, paintWidth, color);
    whole = color;
  };
  const std::string& t = f.text;
  for (int p = 0; p < kQuoteSearchEnd && p < static_cast<int>(t.size()); ++p) {
    if (t[static_cast<size_t>(p)] != '>') continue;
    size_t q = static_cast<size_t>(p);
    while (q < t.size() && t[q] == '>') ++q;
    // Only the unbroken run counts: " AB>> x" has two marks and is even, while "> > x" has one and
    // is odd.
    paintWhole((q - static_cast<size_t>(p)) % 2 == 1 ? kTextQuoteOdd : kTextQuoteEven);
    break;
  }
  // Both limits must hold: with count 20 and tearLine 18, lines from index 16 on qualify. Dashes
  // or dots higher up stay ordinary text.
  if (place.count - place.index <= kEndLinesSpan && place.tearLine > 2 &&
      place.index >= place.tearLine - 2) {
    if (t.starts_with("...")) {
      paintWhole(kTextTagline);
    } else if (t.starts_with("---")) {
      paintWhole(kTextTearline);
    } else if (t.starts_with(" * ")) {
      paintWhole(kTextOrigin);
    }
  }
  // Tested last, so a control line keeps its colour even when an earlier rule matched.
  if (!t.empty() && t[0] == '\x01') paintWhole(kTextKludge);
  return whole;
}

struct Opener {
  bool pending = false;
  size_t start = 0;
  std::string run;
};

// Closes the span of the opener with the closer run at [p, q); returns the scan position.
size_t CloseSpan(FormattedLine& f, Opener& op, size_t p, size_t q, uint8_t mode) {
  unsigned set = MarkerSet(op.run);
  size_t span = q - op.start;
  const size_t len = op.run.size();
  size_t next = q;
  bool paint = true;
  // Hiding traced on "*ab* x" with start 0, p 3 and q 4: the span shrinks from 4 to 2, the text
  // becomes "ab x" and scanning goes on at 2. The closer is erased before the opener, since the
  // other order would shift p. Colours are erased with the text to stay aligned.
  if (mode == kEmphasisHideMarkers) {
    set &= ~8u;
    span -= 2 * len;
    f.text.erase(p, len);
    f.text.erase(op.start, len);
    f.colors.erase(f.colors.begin() + static_cast<std::ptrdiff_t>(p),
                   f.colors.begin() + static_cast<std::ptrdiff_t>(p + len));
    f.colors.erase(f.colors.begin() + static_cast<std::ptrdiff_t>(op.start),
                   f.colors.begin() + static_cast<std::ptrdiff_t>(op.start + len));
    next = q - 2 * len;
  } else if ((set & 8u) != 0) {
    paint = false;
  }
  // The set picks the colour by offset: '*' gives kTextBold itself and "*_" gives kTextBold + 4,
  // so the colour constants must keep the order of the bits.
  if (paint) Paint(f, op.start, span, static_cast<uint8_t>(set == 0 ? kTextKludge : kTextBold - 1 + set));
  op = Opener{};
  return next;
}

void FormatEmphasis(FormattedLine& f, uint8_t mode) {
  Opener op;
  size_t p = 0;
  while (p < f.text.size()) {
    const std::string& t = f.text;
    if (!IsMarker(t[p])) {
      ++p;
      continue;
    }
    size_t q = p;
    while (q < t.size() && IsMarker(t[q])) ++q;
    const std::string run = t.substr(p, q - p);
    const bool atEnd = q == t.size();
    // A closer has the same length and markers as the opener, no blank before it and no word
    // character after it.
    if (op.pending && run.size() == op.run.size() && MarkerSet(run) == MarkerSet(op.run) &&
        p > 0 && t[p - 1] != ' ' && (atEnd || !IsEmphasisWordChar(t[q]))) {
      p = CloseSpan(f, op, p, q, mode);
      continue;
    }
    // A lone underscore inside an open span is passed over, so "*my_name*" is still one span.
    if (op.pending && run == "_" && (atEnd || t[q] != ' ')) {
      p = q;
      continue;
    }
    if ((p == 0 || !IsEmphasisWordChar(t[p - 1])) && (atEnd || t[q] != ' ')) {
      op = Opener{true, p, run};
    } else {
      // A run that can neither close nor open drops the waiting opener, such as the star in "5 *
      // 3".
      op = Opener{};
    }
    p = q;
  }
}

}  // namespace

bool IsEmphasisWordChar(char c) {
  // Where char is signed, bytes from 0x80 on would be negative and fail the range tests.
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
         (u >= 0x80 && u <= 0xEF);
}

FormattedLine FormatMsgLine(std::string_view line, const LinePlace& place, uint8_t mode,
                            int paintWidth) {
  FormattedLine f;
  f.text = std::string(line);
  f.colors.assign(std::max(f.text.size(), static_cast<size_t>(std::max(paintWidth, 0))), kTextNormal);
  // The kind is painted first, so emphasis then recolours only its own spans.
  const uint8_t whole = FormatKind(f, place, paintWidth);
  if (mode != kEmphasisOff) FormatEmphasis(f, mode);
  // Hidden markers shortened the line: the whole-line colour still reaches the width.
  if (f.colors.size() < static_cast<size_t>(paintWidth))
    f.colors.resize(static_cast<size_t>(paintWidth), whole);
  return f;
}

}  // namespace velmora
