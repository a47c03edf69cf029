// TStaticText: text drawn within its bounds, wrapped at blanks. A line that starts with
// character 3 is centred; CR breaks the line and LF is skipped. TParamText formats its
// text with parameters (FormatStr) each time it is drawn.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/view.h"

namespace velmora {

// The character that centres the line it starts.
inline constexpr char kCenterChar = '\x03';

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string text);

  void Draw() override;
  const TPalette* GetPalette() const override;
  // The text as shown (TParamText formats it first).
  virtual std::string GetText() const { return text; }
  // Replaces the text and redraws.
  virtual void SetText(std::string aText);

  uint32_t StreamType() const override { return kStreamTStaticText; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  std::string text;
};

// The text lines that TStaticText draws for `text` in a view `width` cells wide: each
// line with its start column (centred lines) and characters.
struct StaticTextLine {
  int column = 0;
  std::string chars;
};
std::vector<StaticTextLine> WrapStaticText(const std::string& text, int width, int maxLines);

class TParamText : public TStaticText {
 public:
  using Param = std::variant<int32_t, std::string>;
  TParamText(const TRect& bounds, std::string format, int paramCount);

  std::string GetText() const override;
  // The data record: paramCount 32-bit numbers (texts are set by SetParams).
  size_t DataSize() override;
  void SetData(const void* rec) override;
  void SetParams(std::vector<Param> params);

  uint32_t StreamType() const override { return kStreamTParamText; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  int paramCount;
  std::vector<Param> params;
};

}  // namespace velmora
