// Reading and checking the language source.
#include "lang_source.h"

#include <charconv>

#include "core/resid.h"
#include "tv/base/cp866_unicode.h"

namespace velmora {

namespace {

// Strips one outer pair only; quotes inside stay, and the size test keeps a lone '"' from counting
// as both ends.
std::string_view Unquote(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

// One "ID: text" line; an error text, or empty when the line is sound.
std::string ParseLine(std::string_view line, LangSource* out) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return "expected \"ID: text\"";
  int id = -1;
  auto [end, ec] = std::from_chars(line.data(), line.data() + colon, id);
  // Digits must reach right up to the colon, so "12 : x" fails although 12 was parsed.
  if (ec != std::errc() || end != line.data() + colon) return "the id is not a number";
  // Comes before the casts to uint8_t, which would turn 261 into 5.
  if (LangMaxLength(id) == 0) return "id " + std::to_string(id) + " is not a used id";
  if (out->texts.count(static_cast<uint8_t>(id)) != 0)
    return "id " + std::to_string(id) + " is given twice";
  std::string_view rest = line.substr(colon + 1);
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::string text;
  if (!ToCp866(Unquote(rest), &text)) return "a character has no CP866 code";
  // Measured after conversion, one byte per character: a Cyrillic letter counts 1, not its 2 UTF-8
  // bytes.
  if (text.size() > static_cast<size_t>(LangMaxLength(id)))
    return "the text of id " + std::to_string(id) + " is longer than " +
           std::to_string(LangMaxLength(id)) + " characters";
  out->texts[static_cast<uint8_t>(id)] = std::move(text);
  return {};
}

}  // namespace

// On failure out keeps the part converted so far.
bool ToCp866(std::string_view utf8, std::string* out) {
  out->clear();
  while (!utf8.empty()) {
    char32_t cp = 0;
    int len = DecodeUtf8(utf8, cp);
    uint8_t byte = 0;
    if (len <= 0 || !UnicodeToCp866(cp, byte)) return false;
    out->push_back(static_cast<char>(byte));
    utf8.remove_prefix(static_cast<size_t>(len));
  }
  return true;
}

// Expects a fresh out: texts already there count as repeats, and old errors make the result false.
bool ParseLangSource(std::string_view utf8, LangSource* out) {
  int number = 0;
  while (!utf8.empty()) {
    size_t nl = utf8.find('\n');
    std::string_view line = utf8.substr(0, nl);
    // Without a final newline, npos + 1 would wrap to 0 and the loop would never advance.
    utf8.remove_prefix(nl == std::string_view::npos ? utf8.size() : nl + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string error = ParseLine(line, out);
    if (!error.empty()) out->errors.push_back("line " + std::to_string(number) + ": " + error);
  }
  // A line rejected above stored nothing, so its id, if used and not given elsewhere, is reported
  // here too.
  for (int id = 0; id < kLangIdLimit; ++id)
    if (LangMaxLength(id) > 0 && out->texts.count(static_cast<uint8_t>(id)) == 0)
      out->errors.push_back("id " + std::to_string(id) + " has no text");
  return out->errors.empty();
}

}  // namespace velmora
