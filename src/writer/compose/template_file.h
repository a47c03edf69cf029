// Template files: the skeleton of every composed message. Each line may carry section
// tags ("@QUOTED", "@NEW" ...) that pick the kind of message it serves; "@QUOTE" and
// "@MESSAGE" stand for the quoted or forwarded text; "@INCLUDE", "@RANDOM", "@FORCESUBJ",
// "@FORCEFROM" and "@FORCETO" act only where the template's own text holds them, never
// inside a value a token put in. The tagline, tearline and origin lines follow the file.
//
//   ComposedBody body;
//   ExpandTemplateFile(ctx, TemplateInput{.quotes = &quotes}, body);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textlines.h"

namespace velmora {

struct AreaContext;
struct ExpandedLine;

// The body being built, with a mark per line: set where a line of the template's own
// text holds "@POSITION" (the cursor mark; text of other people never sets it).
struct ComposedBody {
  TextLineCollection lines{50, 50};
  std::vector<uint8_t> marks;
  void Add(std::string text, bool mark = false);
  // A token-expanded line of the template: marked when its written text holds "@POSITION".
  void Add(const ExpandedLine& line);
};

// The section tags, in the order they are looked for.
inline constexpr std::string_view kTemplateSectionNames[] = {
    "@CHANGED", "@COMMENT", "@FORWARD", "@MOVED", "@NEW", "@QUOTED", "@QUOTEBU", "@REPLY"};

// A number from 0 to bound - 1 (bound at least 1). Tests fix it; the default is random.
using RandomSource = std::function<uint32_t(uint32_t bound)>;
RandomSource SetTemplateRandom(RandomSource source);

struct TemplateInput {
  const TextLineCollection* quotes = nullptr;        // "@QUOTED" and "@COMMENT"
  const TextLineCollection* messageLines = nullptr;  // "@FORWARD": the forwarded text
  bool answerElsewhere = false;                       // "@MOVED" lines count
};

// The template file of the profile for the context's section, then the tagline, the
// tearline and the origin line. A missing file gives those three lines only.
void ExpandTemplateFile(AreaContext& ctx, const TemplateInput& input, ComposedBody& body);

// The "@CHANGED" lines of the template file (the word removed, tokens expanded).
void ExpandChangedLines(AreaContext& ctx, ComposedBody& body);

// A message to a robot: two empty lines and "--- " with the TearLine setting.
void RobotBody(AreaContext& ctx, ComposedBody& body);

// Carries out the directives of one expanded template line; true when the line itself
// goes into the body, false when a directive took it.
bool TemplateDirective(AreaContext& ctx, const ExpandedLine& line, ComposedBody& body);

// The file name of a directive: blanks trimmed, "\" taken as "/".
std::string TrimDirectiveArg(std::string_view text);

// One line, chosen at random, of the file named after the "@" of value; empty for an
// empty or missing file.
std::string RandomFileLine(std::string_view value);

// The tagline, tearline and origin lines of the profile (the own origin in brackets).
void AppendSignature(AreaContext& ctx, ComposedBody& body);

}  // namespace velmora
