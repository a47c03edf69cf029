// The formatter: a scan over the format that copies plain text and expands specifiers.
#include "tv/base/formatstr.h"

#include <cstddef>

namespace velmora {

namespace {

constexpr size_t kMaxWidth = 255;

struct Spec {
  bool left = false;
  bool zero = false;
  size_t width = 0;
  char type = 0;
};

// Parses the specifier after a '%' at format[i]; i ends after it. False when the format
// ends inside the specifier.
bool ParseSpec(std::string_view format, size_t& i, Spec& spec) {
  if (i < format.size() && format[i] == '-') {
    spec.left = true;
    ++i;
  }
  if (i < format.size() && format[i] == '0') {
    spec.zero = true;
    ++i;
  }
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    spec.width = spec.width * 10 + static_cast<size_t>(format[i] - '0');
    if (spec.width > kMaxWidth) spec.width = kMaxWidth;
    ++i;
  }
  if (i >= format.size()) return false;
  spec.type = format[i++];
  if (spec.type >= 'A' && spec.type <= 'Z') spec.type = static_cast<char>(spec.type - 'A' + 'a');
  return true;
}

std::string Hex(uint32_t v) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v != 0);
  return s;
}

// The text of one conversion before padding; a missing parameter is empty.
std::string Convert(char type, const FormatArg* arg) {
  if (arg == nullptr) return {};
  switch (type) {
    case 's': return arg->Text();
    case 'd': return std::to_string(arg->Number());
    case 'x': return Hex(static_cast<uint32_t>(arg->Number()));
    default: return std::string(1, static_cast<char>(arg->Number() & 0xFF));  // 'c'
  }
}

void Pad(std::string& out, std::string text, const Spec& spec) {
  size_t fill = text.size() < spec.width ? spec.width - text.size() : 0;
  if (spec.left) {
    out += text;
    out.append(fill, ' ');
  } else if (spec.zero) {
    size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
    text.insert(sign, fill, '0');
    out += text;
  } else {
    out.append(fill, ' ');
    out += text;
  }
}

}  // namespace

std::string FormatArg::Text() const {
  return is_text_ ? std::string(text_) : std::to_string(number_);
}

std::string FormatStr(std::string_view format, std::span<const FormatArg> params) {
  std::string out;
  size_t next = 0;  // the parameter the next conversion uses
  size_t i = 0;
  while (i < format.size()) {
    char ch = format[i++];
    if (ch != '%') {
      out += ch;
      continue;
    }
    size_t start = i - 1;
    Spec spec;
    if (!ParseSpec(format, i, spec)) {
      out.append(format.substr(start));
      break;
    }
    switch (spec.type) {
      case '%': out += '%'; break;
      case '#': next = spec.width; break;
      case 's':
      case 'd':
      case 'x':
      case 'c': {
        const FormatArg* arg = next < params.size() ? &params[next] : nullptr;
        ++next;
        Pad(out, Convert(spec.type, arg), spec);
        break;
      }
      default: out.append(format.substr(start, i - start)); break;
    }
  }
  return out;
}

}  // namespace velmora
