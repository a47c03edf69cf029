// The source text of velmora.lng: one line per language string, "ID: text", UTF-8. This
// reads it, converts every text to CP866 and checks it against the table of used ids
// (core/resid.h): an unknown or repeated id, a used id without a text, a text longer than
// its caller takes, or a character CP866 lacks are errors with the line they stand on.
//
//   LangSource src;
//   if (!ParseLangSource(text, &src)) for (auto& e : src.errors) ...;
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct LangSource {
  std::map<uint8_t, std::string> texts;  // id -> CP866 text
  std::vector<std::string> errors;       // "line N: ..." in source order
};

// Lines that are empty or begin with '#' are skipped. Otherwise: decimal id, ':', one
// blank, the text to the end of the line (a CR before the LF is dropped). A text in
// double quotes keeps its blanks; the quotes are not part of it. True without errors.
[[nodiscard]] bool ParseLangSource(std::string_view utf8, LangSource* out);

// The UTF-8 text as CP866; false at the first character CP866 has no byte for, or at a
// byte that is not UTF-8. The help compiler converts its texts with it too.
[[nodiscard]] bool ToCp866(std::string_view utf8, std::string* out);

}  // namespace velmora
