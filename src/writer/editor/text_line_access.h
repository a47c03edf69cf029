// Line access on a TextLineCollection by line number (from 1), as the editor and the
// composing code use it: a number past the end reads as the empty line, and replacing
// past the end appends.
//
//   InsertTextLine(text, 1, "first");    // becomes line 1, the others move down
//   std::string s = TextLineAt(text, 7); // "" when the text has fewer lines
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/textlines.h"

namespace velmora {

// A copy of S becomes line N (1 .. count + 1); the lines from N on move down.
void InsertTextLine(TextLineCollection& coll, int32_t n, std::string_view s);
// Line N is freed and a copy of S takes its place; N past the end appends S.
void ReplaceTextLine(TextLineCollection& coll, int32_t n, std::string_view s);
// Line N is removed and freed; nothing happens for a number outside the text.
void DeleteTextLine(TextLineCollection& coll, int32_t n);
// A copy of line N; the empty string when N is 0 or past the end.
std::string TextLineAt(const TextLineCollection& coll, int32_t n);

}  // namespace velmora
