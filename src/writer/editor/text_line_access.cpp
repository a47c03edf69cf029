// Line access by line number on a TextLineCollection; see text_line_access.h.
#include "writer/editor/text_line_access.h"

namespace velmora {

void InsertTextLine(TextLineCollection& coll, int32_t n, std::string_view s) {
  if (n < 1) n = 1;
  if (n > coll.Count()) {
    coll.Insert(NewStr(s));
    return;
  }
  coll.AtInsert(n - 1, NewStr(s));
}

void ReplaceTextLine(TextLineCollection& coll, int32_t n, std::string_view s) {
  // A number below 1 appends as well, whereas InsertTextLine would put the line first.
  if (n < 1 || n > coll.Count()) {
    coll.Insert(NewStr(s));
    return;
  }
  *static_cast<std::string*>(coll.At(n - 1)) = s;
}

void DeleteTextLine(TextLineCollection& coll, int32_t n) {
  if (n >= 1 && n <= coll.Count()) coll.AtFree(n - 1);
}

std::string TextLineAt(const TextLineCollection& coll, int32_t n) {
  if (n < 1 || n > coll.Count()) return {};
  return coll.Line(n - 1);
}

}  // namespace velmora
