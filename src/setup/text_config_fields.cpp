// Quoting and reading the values of the text form of the setup.
#include "setup/text_config_fields.h"

#include <algorithm>

namespace velmora::text_fields {
namespace {

// Decides when a value of the text form needs quotes and undoes those quotes on reading. Each
// writing helper quotes only what its reader would misread: CommaField pairs with SplitFields,
// BlankWord with TakeToken and WholeValue with ReadWholeValue. The three readers share ReadQuoted
// and differ in what they do when a quoted text is not closed or is followed by more text.
bool HasEndBlanks(std::string_view v) { return !v.empty() && (IsBlank(v.front()) || IsBlank(v.back())); }

bool HasAny(std::string_view v, std::string_view chars) {
  return v.find_first_of(chars) != std::string_view::npos;
}

size_t SkipBlanks(std::string_view s, size_t pos) {
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
  return pos;
}

}  // namespace

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(std::string_view s) {
  size_t a = SkipBlanks(s, 0);
  // For a text of blanks only, a is already at the end, and the test b > a stops the loop with an
  // empty result.
  size_t b = s.size();
  while (b > a && IsBlank(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

std::string Quoted(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    // A quote inside is doubled: pa"ss becomes "pa""ss".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CommaField(std::string_view value) {
  return HasAny(value, ",\"") || HasEndBlanks(value) ? Quoted(value) : std::string(value);
}

std::string BlankWord(std::string_view value) {
  // An empty word must be written as "", or the next word would be read in its place.
  return value.empty() || HasAny(value, " \t\"") ? Quoted(value) : std::string(value);
}

std::string WholeValue(std::string_view value) {
  return HasAny(value, "\"") || HasEndBlanks(value) ? Quoted(value) : std::string(value);
}

std::string TailValue(std::string_view value) {
  return HasAny(value, ",\"") || HasEndBlanks(value) ? Quoted(value) : std::string(value);
}

bool ReadQuoted(std::string_view s, size_t& pos, std::string& out) {
  out.clear();
  size_t i = pos + 1;
  while (true) {
    const size_t q = s.find('"', i);
    if (q == std::string_view::npos) {
      out = std::string(s.substr(pos + 1));
      pos = s.size();
      return false;
    }
    out.append(s.substr(i, q - i));
    // Two quotes in a row stand for one and reading goes on behind both; a single quote closes the
    // text.
    if (q + 1 < s.size() && s[q + 1] == '"') {
      out += '"';
      i = q + 2;
      continue;
    }
    pos = q + 1;
    return true;
  }
}

// Gives at least one field, even for an empty value. A trailing comma adds an empty last field.
std::vector<std::string> SplitFields(std::string_view value) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (true) {
    const size_t start = SkipBlanks(value, pos);
    if (start < value.size() && value[start] == '"') {
      size_t end = start;
      std::string quoted;
      if (ReadQuoted(value, end, quoted)) {
        end = SkipBlanks(value, end);
        // Something other than a comma after the closing quote makes the field plain: "a"b,c gives
        // "a"b with its quotes, then c.
        if (end == value.size() || value[end] == ',') {
          fields.push_back(std::move(quoted));
          if (end == value.size()) break;
          pos = end + 1;
          continue;
        }
      }
    }
    const size_t comma = std::min(value.find(',', start), value.size());
    fields.push_back(TrimBlanks(value.substr(start, comma - start)));
    if (comma == value.size()) break;
    pos = comma + 1;
  }
  return fields;
}

std::string Field(const std::vector<std::string>& fields, size_t n) {
  return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

std::string ReadWholeValue(std::string_view value) {
  const std::string trimmed = TrimBlanks(value);
  if (!trimmed.empty() && trimmed[0] == '"') {
    size_t end = 0;
    std::string quoted;
    if (ReadQuoted(trimmed, end, quoted) && end == trimmed.size()) return quoted;
  }
  return trimmed;
}

// An empty result means either the end of the line or a quoted empty word, so loops that run until
// an empty word stop at both.
std::string TakeToken(std::string_view& line) {
  const size_t start = SkipBlanks(line, 0);
  if (start < line.size() && line[start] == '"') {
    size_t end = start;
    std::string word;
    ReadQuoted(line, end, word);
    line = line.substr(end);
    return word;
  }
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  std::string word(line.substr(start, end - start));
  line = line.substr(end);
  return word;
}

}  // namespace velmora::text_fields
