// TStaticText and TParamText: wrapping, centring and the formatted text.
#include "tv/statictext.h"

#include <cstring>

#include "tv/base/formatstr.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Wraps a text to the view's width and draws it, filling every row to the edge so that old
// contents vanish. The wrapped lines are not kept: Draw calls GetText and wraps again each time.
// TParamText overrides GetText, using the stored text as a format for its parameters. Store and
// Load handle the base fields first and must keep the same order.
const TPalette kStaticTextPalette("\x06", 1);
constexpr int kMaxParams = 64;

}  // namespace

std::vector<StaticTextLine> WrapStaticText(const std::string& raw, int width, int maxLines) {
  std::string s;
  for (char c : raw)
    if (c != '\n') s += c;  // LF is skipped; CR breaks the line
  std::vector<StaticTextLine> lines;
  size_t len = s.size(), p = 0;
  bool center = false;
  while (static_cast<int>(lines.size()) < maxLines && p < len && width > 0) {
    // The mark counts only at the start of a line; elsewhere it stays in the text. Centring then
    // lasts over wrapped lines until a CR.
    if (s[p] == kCenterChar) {
      center = true;
      ++p;
    }
    size_t start = p, lastBreak = p;
    // Take words while they fit; a word longer than the line is cut at the width.
    while (p < len && s[p] != '\r') {
      // A word is measured with the spaces before it. At width 10, "hello big world" reaches 5,
      // then 9, then 15, so the line is cut at 9: "hello big".
      size_t wordEnd = p;
      while (wordEnd < len && s[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < len && s[wordEnd] != ' ' && s[wordEnd] != '\r') ++wordEnd;
      if (wordEnd - start > static_cast<size_t>(width)) {
        // If no word has fitted yet, the first is too long and is split at the width.
        p = lastBreak > start ? lastBreak : start + width;
        break;
      }
      lastBreak = p = wordEnd;
    }
    StaticTextLine line;
    line.chars = s.substr(start, p - start);
    // Five characters in a width of 10 start at column 2.
    line.column = center ? (width - static_cast<int>(line.chars.size())) / 2 : 0;
    lines.push_back(line);
    while (p < len && s[p] == ' ') ++p;
    // Only one CR is consumed per line, so two in a row produce an empty line.
    if (p < len && s[p] == '\r') {
      center = false;
      ++p;
    }
  }
  return lines;
}

TStaticText::TStaticText(const TRect& bounds, std::string aText) : TView(bounds), text(std::move(aText)) {}

const TPalette* TStaticText::GetPalette() const { return &kStaticTextPalette; }

void TStaticText::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(1));
  std::vector<StaticTextLine> lines = WrapStaticText(GetText(), size.x, size.y);
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.MoveChar(0, ' ', color, size.x);
    if (y < static_cast<int>(lines.size())) b.MoveStr(lines[y].column, lines[y].chars, color);
    WriteLine(0, y, size.x, 1, b);
  }
}

void TStaticText::SetText(std::string aText) {
  text = std::move(aText);
  DrawView();
}

void TStaticText::Store(TStream& s) const {
  StoreViewFields(s, *this);
  s.WriteStr(text);
}

void TStaticText::Load(TStream& s) {
  LoadViewFields(s, *this);
  text = s.ReadStr();
}

TObject* TStaticText::Build(TStream& s) {
  auto* t = new TStaticText(TRect(), std::string());
  t->Load(s);
  return t;
}

// A negative count becomes 0, because DataSize converts it to an unsigned size.
TParamText::TParamText(const TRect& bounds, std::string format, int aParamCount)
    : TStaticText(bounds, std::move(format)), paramCount(aParamCount < 0 ? 0 : aParamCount) {}

std::string TParamText::GetText() const {
  std::vector<FormatArg> args;
  args.reserve(params.size());
  for (const Param& p : params) {
    if (const auto* n = std::get_if<int32_t>(&p))
      args.emplace_back(*n);
    else
      args.emplace_back(std::get<std::string>(p));
  }
  return FormatStr(text, std::span<const FormatArg>(args.data(), args.size()));
}

size_t TParamText::DataSize() { return static_cast<size_t>(paramCount) * 4; }

// The record must hold DataSize() bytes: paramCount 32-bit integers in the machine's byte order.
// Strings set earlier through SetParams are dropped.
void TParamText::SetData(const void* rec) {
  const auto* in = static_cast<const unsigned char*>(rec);
  params.clear();
  for (int i = 0; i < paramCount; ++i) {
    int32_t v;
    // Copied bytewise, since the record need not be aligned.
    std::memcpy(&v, in + 4 * i, 4);
    params.emplace_back(v);
  }
  DrawView();
}

void TParamText::SetParams(std::vector<Param> aParams) {
  params = std::move(aParams);
  DrawView();
}

void TParamText::Store(TStream& s) const {
  TStaticText::Store(s);
  // Only the count is stored; the values must be supplied again after loading.
  s.WriteI32(paramCount);
}

void TParamText::Load(TStream& s) {
  TStaticText::Load(s);
  paramCount = s.ReadI32();
  if (paramCount < 0 || paramCount > kMaxParams) {
    s.Corrupt();
    // SetData reads as many values as this count says, so a corrupt one is reset.
    paramCount = 0;
  }
}

TObject* TParamText::Build(TStream& s) {
  auto* t = new TParamText(TRect(), std::string(), 0);
  t->Load(s);
  return t;
}

}  // namespace velmora
