// NumericInput: the input line for a signed 32-bit number within Min..Max. Only digits
// (and, where allowed, a sign and hexadecimal digits) can be typed; the line exchanges
// its value with the dialog record as a 32-bit number and keeps the focus (Tab, a click
// elsewhere, OK) until its text is a number within the range, telling the user the
// range in an error box that names the field by its label.
//
//   auto* port = new NumericInput(TRect(20, 3, 28, 4), 6, 0, 65535, kNumHexAllowed);
//   d->Insert(port);
//   d->Insert(new TLabel(TRect(2, 3, 19, 4), "~P~ort", port));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/inputline.h"

namespace velmora {

inline constexpr uint32_t kStreamNumericInput = 711;

// Flags of a NumericInput.
inline constexpr uint32_t kNumHexAllowed = 0x01;  // '$' and A-F may be typed; the range box shows hex too
inline constexpr uint32_t kNumEmptyIsZero = 0x02;  // an empty text counts as "0"
inline constexpr uint32_t kNumShowHex = 0x04;      // the value is written in hexadecimal (implies 01h)

// The text forms of a number: decimal ("-31"), and hexadecimal as the number reader
// takes it ("$1F", "-$1F", "-$80000000").
std::string DecimalText(int32_t value);
std::string HexText(int32_t value);
// A text read as a signed 32-bit number (sign, then decimal or '$' and hexadecimal
// digits); false for anything else, a text past 32 bits included.
[[nodiscard]] bool ReadInt32(std::string_view text, int32_t& value);

class NumericInput : public TInputLine {
 public:
  NumericInput(const TRect& bounds, int maxLen, int32_t min, int32_t max, uint32_t flags);

  size_t DataSize() override { return sizeof(int32_t); }
  // The text read as a number (0 when it is not one).
  void GetData(void* rec) override;
  // The number, held to Min..Max, in the form the flags ask for, becomes the text.
  void SetData(const void* rec) override;
  void HandleEvent(TEvent& event) override;
  // False (after the range box, with the focus and the whole text on this line) when
  // the text is not a number within the range; cmValid and cmCancel always pass.
  bool Valid(uint16_t command) override;

  // With kNumEmptyIsZero an empty text becomes "0" first; true when the text is a
  // number within Min..Max.
  virtual bool CheckValue();
  // The error box: the label's text in quotes, a line break, the allowed range.
  virtual void RangeError();
  // The text of that box.
  std::string RangeMessage() const;

  uint32_t StreamType() const override { return kStreamNumericInput; }
  // The input line's fields, then Flags, Min, Max (32-bit little-endian each).
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  uint32_t flags;
  int32_t min;
  int32_t max;

 private:
  // Filters a typed character in the event; false when it must not be inserted.
  bool AcceptChar(TEvent& event);
  // The range error, then the whole text selected.
  void RefuseValue();
};

}  // namespace velmora
