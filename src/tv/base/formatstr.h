// FormatStr: the library's text formatter, used for message-box texts, titles and the
// small status texts of views. The format comes from the program or its language file;
// text from outside (names, subjects, area tags) is always passed as a parameter.
//
// Specifiers: % [-] [0] [width] type
//   type s  a text parameter        d  a signed 32-bit number in decimal
//        x  a number in hexadecimal (upper-case digits, unsigned 32-bit)
//        c  the character whose code is the number's low byte
//        #  no output: the next parameter used is the one numbered width (from 0)
//        %  a percent sign
//   width  the least number of characters (at most 255), padded with blanks on the left,
//          with zeros when it starts with 0 (after the sign of a negative number), or
//          with blanks on the right after '-'.
// A missing parameter formats as the empty text (padded to its width); a number given
// for %s formats in decimal, a text given for %d, %x or %c as 0. An unknown type or a
// format that ends inside a specifier is copied as it stands.
//
//   FormatStr("  Char: %c Decimal: %0#%3d Hex: %0#%02x  ", {65})
//     == "  Char: A Decimal:  65 Hex: 41  "
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmora {

// One parameter: a number or a text (the text is not copied; it must outlive the call).
class FormatArg {
 public:
  template <class T>
    requires std::is_integral_v<T>
  FormatArg(T n) : number_(static_cast<int32_t>(n)) {}  // NOLINT: implicit on purpose
  FormatArg(std::string_view s) : text_(s), is_text_(true) {}  // NOLINT
  FormatArg(const std::string& s) : text_(s), is_text_(true) {}  // NOLINT
  FormatArg(const char* s) : text_(s != nullptr ? s : ""), is_text_(true) {}  // NOLINT

  bool IsText() const { return is_text_; }
  int32_t Number() const { return is_text_ ? 0 : number_; }
  std::string Text() const;

 private:
  int32_t number_ = 0;
  std::string_view text_;
  bool is_text_ = false;
};

std::string FormatStr(std::string_view format, std::span<const FormatArg> params);
inline std::string FormatStr(std::string_view format, std::initializer_list<FormatArg> params) {
  return FormatStr(format, std::span<const FormatArg>(params.begin(), params.size()));
}

}  // namespace velmora
