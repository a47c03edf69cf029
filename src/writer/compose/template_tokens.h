// Template tokens: "@SUBJECT", "@TFNAME", "@ONAME" ... stand for fields of the message
// being written, the message answered, the user and the moment; "@ASSIGN" after a token
// keeps the inserted length in a one-letter variable and "@PAD" inserts a run of one
// character whose length an expression over those variables gives.
//
// Expansion is one pass over the text as written: an inserted value is never scanned for
// tokens again, so a subject holding "@INCLUDE" or "@TNAME" stays plain text. Tool command
// lines pass every inserted value through a filter (QuoteForShell), so that each value
// reaches the program as one argument whatever it holds.
//
//   std::string line = "Hello @TFNAME!";
//   ExpandTemplateTokens(&ctx, line);                       // "Hello John!"
//   ExpandTemplateTokens(&ctx, cmd, TokenOptions{.valueFilter = QuoteForShell});
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct AreaContext;

// The longest line the expansion makes.
inline constexpr size_t kTemplateLineMax = 255;

struct TokenOptions {
  // Applied to every value put in place of a token (not to the text as written); empty
  // means the values go in as they are.
  std::function<std::string(std::string_view)> valueFilter;
  // A value for the first "@FILE" of the text (any case), as a tool's command line
  // has it; empty leaves "@FILE" alone.
  std::string fileName;
};

// A line after expansion, with a mark per character: true where the character was
// written in the text itself, false where it came from an inserted value. Directives
// and the cursor mark count only where the text itself holds them.
struct ExpandedLine {
  std::string text;
  std::vector<bool> literal;
  // The first occurrence (any case) of word that lies wholly in written text, from
  // position from on; npos when there is none.
  size_t FindLiteral(std::string_view word, size_t from = 0) const;
};

// Expands the tokens of the text. With no context only "@CDATE" and "@CTIME" (and
// "@FILE" when given) are replaced. The result is cut to kTemplateLineMax characters.
ExpandedLine ExpandTokens(const AreaContext* ctx, std::string_view text, const TokenOptions& options = {});

// The same in place, keeping the text only.
void ExpandTemplateTokens(const AreaContext* ctx, std::string& line, const TokenOptions& options = {});

// The same on a copy.
std::string ExpandTemplateLine(const AreaContext* ctx, std::string_view text);

// The value of a "@PAD" expression, evaluated from the right without precedence
// (2*3+4 is 14, 10-2-3 is 5). Total: an empty or malformed expression, a division by
// zero and an overflow give 0.
int32_t EvalPadExpr(std::string_view expr);

// The first name (the text before the first blank; all of it when there is none or it
// begins with a blank) and the last name (after the last blank; all of it when none).
std::string FirstNameOf(std::string_view name);
std::string LastNameOf(std::string_view name);

}  // namespace velmora
