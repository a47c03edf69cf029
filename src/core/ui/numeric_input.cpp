// NumericInput: typing filter, the 32-bit record, the range check and its error box.
#include "core/ui/numeric_input.h"

#include <algorithm>
#include <cstring>

#include "core/strutil.h"
#include "tv/group.h"
#include "tv/label.h"
#include "tv/msgbox.h"

namespace velmora {

namespace {

// Characters up to this code are control characters and always pass the filter (the
// line's own editing keys: Backspace, Ctrl+Y, Ctrl+P...).
constexpr uint8_t kLastControlChar = 27;

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsHexLetter(char c) { return c >= 'A' && c <= 'F'; }

// The text of the label linked to `line` among its owner's views, without its '~'
// marks; empty when there is none.
std::string LabelTextOf(const TView* line) {
  if (line->owner == nullptr) return std::string();
  for (const TView* v : line->owner->Subviews()) {
    const auto* label = dynamic_cast<const TLabel*>(v);
    if (label == nullptr || label->link != line) continue;
    std::string text = label->text;
    text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
    return text;
  }
  return std::string();
}

}  // namespace

std::string DecimalText(int32_t value) { return IntToStr(value); }

std::string HexText(int32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  // The magnitude in 64 bits, so that -2147483648 gives $80000000.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[magnitude & 15]);
    magnitude >>= 4;
  } while (magnitude != 0);
  std::string text(value < 0 ? "-$" : "$");
  text += digits;
  return text;
}

bool ReadInt32(std::string_view text, int32_t& value) {
  int64_t v = 0;
  bool ok = ReadNumber(text, INT32_MIN, INT32_MAX, v);
  value = static_cast<int32_t>(v);
  return ok;
}

NumericInput::NumericInput(const TRect& bounds, int aMaxLen, int32_t aMin, int32_t aMax,
                           uint32_t aFlags)
    : TInputLine(bounds, aMaxLen), flags(aFlags), min(aMin), max(aMax) {
  if (flags & kNumShowHex) flags |= kNumHexAllowed;
  if (flags & kNumEmptyIsZero) data.assign(1, '0');
  // The dialog asks this line before the focus leaves it, whatever moves the focus.
  options |= ofValidate;
}

void NumericInput::GetData(void* rec) {
  int32_t value = 0;
  if (!ReadInt32(data, value)) value = 0;
  std::memcpy(rec, &value, sizeof value);
}

void NumericInput::SetData(const void* rec) {
  int32_t value = 0;
  std::memcpy(&value, rec, sizeof value);
  value = std::clamp(value, min, std::max(min, max));
  data = (flags & kNumShowHex) ? HexText(value) : DecimalText(value);
  if (static_cast<int>(data.size()) > maxLen) data.resize(static_cast<size_t>(std::max(maxLen, 0)));
  SelectAll(true);
}

bool NumericInput::CheckValue() {
  if ((flags & kNumEmptyIsZero) && data.empty()) data.assign(1, '0');
  int32_t value = 0;
  return ReadInt32(data, value) && value >= min && value <= max;
}

std::string NumericInput::RangeMessage() const {
  // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in
  // a literal + string chain.
  auto bound = [this](int32_t v) {
    std::string text = DecimalText(v);
    if (flags & kNumHexAllowed) {
      text += '(';
      text += HexText(v);
      text += ')';
    }
    return text;
  };
  std::string message(1, '"');
  message += LabelTextOf(this);
  message += "\"\r\nValue not within range ";
  message += bound(min);
  message += " to ";
  message += bound(max);
  return message;
}

void NumericInput::RangeError() {
  // The text goes in as a parameter: a '%' in a label is no format.
  MessageBox("%s", {RangeMessage()}, mfError | mfOKButton);
}

void NumericInput::RefuseValue() {
  RangeError();
  SelectAll(true);
}

bool NumericInput::AcceptChar(TEvent& event) {
  char c = AsciiUpper(static_cast<char>(event.keyDown.charScan.charCode));
  event.keyDown.charScan.charCode = static_cast<uint8_t>(c);
  auto code = static_cast<uint8_t>(c);
  if ((c >= '0' && c <= '9') || (code >= 1 && code <= kLastControlChar)) return true;
  if (c == '-') return min < 0 && curPos == 0;
  if (c == '$') return (flags & kNumHexAllowed) != 0;
  if (IsHexLetter(c)) return data.find('$') != std::string::npos;
  return false;
}

void NumericInput::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && (state & sfSelected)) {
    uint16_t key = event.keyDown.keyCode;
    if ((key == kbTab || key == kbShiftTab) && !CheckValue()) {
      RefuseValue();
      ClearEvent(event);
      return;
    }
    if (event.keyDown.charScan.charCode != 0 && !AcceptChar(event)) {
      ClearEvent(event);
      return;
    }
  }
  TInputLine::HandleEvent(event);
}

bool NumericInput::Valid(uint16_t command) {
  if (!TInputLine::Valid(command)) return false;
  if (command == cmValid || command == cmCancel || CheckValue()) return true;
  RangeError();
  Select();
  SelectAll(true);
  return false;
}

void NumericInput::Store(TStream& s) const {
  TInputLine::Store(s);
  s.Write32(flags);
  s.WriteI32(min);
  s.WriteI32(max);
}

void NumericInput::Load(TStream& s) {
  TInputLine::Load(s);
  flags = s.Read32();
  min = s.ReadI32();
  max = s.ReadI32();
  if (flags & kNumShowHex) flags |= kNumHexAllowed;
}

TObject* NumericInput::Build(TStream& s) {
  auto* line = new NumericInput(TRect(), 0, 0, 0, 0);
  line->Load(s);
  return line;
}

}  // namespace velmora
