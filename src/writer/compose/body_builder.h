// Building the body of a composed message and writing it to the exchange file: the "To:"
// line of gated mail, the quotes of the answered message, the template (or the edited
// message's own text), the rewrap to 79 columns and the cursor line of "@POSITION".
//
//   int32_t startLine = 1;
//   if (BuildAndWriteBody(ctx, BodyOptions{}, startLine)) RunEditTools(ctx, kMacroBeforeEdit);
#pragma once

#include <cstdint>

namespace velmora {

struct AreaContext;
struct ComposedBody;

struct BodyOptions {
  bool answerElsewhere = false;
  bool robot = false;  // a new message to a robot name: no template file
};

// The body of the context's section from its text lines (the answered, forwarded or
// edited message), with the line the editor starts on (from 1).
void BuildBody(AreaContext& ctx, const BodyOptions& options, ComposedBody& body, int32_t& startLine);

// BuildBody, then the context's text lines are emptied and the body written to the
// exchange file; false when the file could not be written.
[[nodiscard]] bool BuildAndWriteBody(AreaContext& ctx, const BodyOptions& options, int32_t& startLine);

}  // namespace velmora
