// The values of the text form of the setup, as written and as read. A value that would
// not read back as it is (it holds a comma, a double quote, a blank where words are
// blank-separated, or blanks at its ends) is written in double quotes, a quote inside
// doubled; every other value is written plain, so files of older exports read as
// before. Reading takes quoted and plain values alike; a quoted value counts only when
// it is the whole field, so an old plain value that happens to start with a quote is
// still read as written.
//
//   "Aka " + CommaField(address) + "," + CommaField(password)   // Aka 2:5020/1,"pa,ss"
//   SplitFields("2:5020/1,\"pa,ss\"")                           // {"2:5020/1", "pa,ss"}
//   TakeToken(line)                                             // next blank-separated word
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::text_fields {

// Blanks of the text form: the blank and the tab.
bool IsBlank(char c);
std::string TrimBlanks(std::string_view s);

// Writing.
std::string Quoted(std::string_view value);      // always in quotes
std::string CommaField(std::string_view value);  // a field of a comma-separated value
std::string BlankWord(std::string_view value);   // a word of a blank-separated value
std::string WholeValue(std::string_view value);  // the whole text after the key
// A text read to its end after blank-separated words: a comma also asks for quotes,
// since older files cut such a text at its first comma.
std::string TailValue(std::string_view value);

// Reading. A quoted value at `pos` (which holds the opening quote): true and `pos` after
// the closing quote, or false (not closed) with `out` the rest after the opening quote.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& out);
// The comma-separated fields, blanks trimmed, quoted ones unquoted.
std::vector<std::string> SplitFields(std::string_view value);
// Field n (from 1); empty when missing.
std::string Field(const std::vector<std::string>& fields, size_t n);
// The whole value: unquoted when it is one quoted text, else trimmed as it stands.
std::string ReadWholeValue(std::string_view value);
// The next word: a quoted text, or the text up to the next blank; `line` keeps the rest.
// A quote that is not closed takes the rest of the line.
std::string TakeToken(std::string_view& line);

}  // namespace velmora::text_fields
