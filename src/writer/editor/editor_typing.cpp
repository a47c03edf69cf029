// Typing: TypeChar with edit completion and word wrap.
#include <algorithm>

#include "core/strutil.h"
#include "writer/editor/editor_text.h"
#include "writer/editor/quote_rules.h"

namespace velmora {

namespace {

size_t TrimmedLength(const std::string& s) { return TrimRightBlanks(s).size(); }

// The position (from 1) of the last blank at position `last` or earlier; 0 for none.
int LastBlankUpTo(const std::string& s, int last) {
  for (int p = std::min<int>(last, static_cast<int>(s.size())); p >= 1; --p)
    if (s[static_cast<size_t>(p - 1)] == ' ') return p;
  return 0;
}

}  // namespace

int EditorText::TypeChar(char c) {
  const auto code = static_cast<uint8_t>(c);
  std::string work = WorkLine(CurLine, CurCol);
  if (code < 0x20 || code > 0xFE || work.size() >= static_cast<size_t>(kTypingLimit))
    return kUpdateLine;
  if (HasBlock() && !ColumnBlock && !Overwrite) ShiftBlockCols(CurLine, CurCol, false, 1);
  BeginRecord(Overwrite ? kUndoOverwrite : kUndoInsertChar);
  const auto col = static_cast<size_t>(CurCol);
  if (Overwrite && col < work.size())
    work[col] = c;
  else
    work.insert(col, 1, c);
  ++CurCol;
  SetLine(CurLine, work);
  ApplyEditCompletion();
  return WordWrap() ? kUpdateAll : kUpdateLine;
}

// After each typed character: an abbreviation that ends at the cursor is replaced by its
// expansion, pair after pair, each checked against the line as the earlier ones left it.
// An abbreviation is only taken when it fits left of the cursor, and an expansion only
// when the line stays within kMaxLineLength.
void EditorText::ApplyEditCompletion() {
  for (const auto& [abbr, expansion] : Settings.Completions) {
    const std::string& line = LineAt(CurLine);
    const size_t col = static_cast<size_t>(CurCol);
    if (abbr.empty() || abbr.size() > col || line.size() < col) continue;
    const size_t start = col - abbr.size();
    if (line.compare(start, abbr.size(), abbr) != 0) continue;
    std::string next = line.substr(0, start) + expansion + line.substr(col);
    if (TrimmedLength(next) > static_cast<size_t>(kMaxLineLength)) continue;
    BeginRecord(kUndoNone);
    SetLine(CurLine, next);
    CurCol = static_cast<int32_t>(start + expansion.size());
  }
}

// Word wrap from the cursor line down: while a line (its trailing blanks not counted)
// is longer than the right margin, its end moves to the next line. The whole reflow is
// one user action.
bool EditorText::WordWrap() {
  const Margins m = EffectiveMargins(Settings);
  bool wrapped = false;
  for (int32_t n = CurLine; n <= LineCount(); ++n) {
    if (TrimmedLength(LineAt(n)) <= static_cast<size_t>(m.Right)) break;
    if (!wrapped) BeginRecord(kUndoNone);
    wrapped = true;
    WrapLineOnce(n, m);
  }
  CurCol = std::clamp(CurCol, 0, kMaxCursorCol);
  return wrapped;
}

namespace {

// Where line N is cut: after the last blank before the margin, or inside the word at
// margin - 2 when that blank lies in the line's first half. The cut always leaves more
// on the line than its own indentation or quote prefix (`lead`), so every step moves at
// least one character of text and the wrap ends.
int WrapCut(const std::string& line, const Margins& m, int lead) {
  int w = LastBlankUpTo(line, m.Right - 1);
  if (w < m.Right / 2) w = m.Right - 2;
  if (w <= lead) w = m.Right - 2;
  if (w <= lead) w = std::min(lead + 1, m.Right);
  return w;
}

}  // namespace

// One step of the wrap on line N: the line keeps its first W characters and the rest
// goes into the next line. That is a new line when the line was typed past the margin,
// when the next line is quoted, empty or missing (a paragraph ends there), when it
// would grow past kMaxLineLength, or, for a quoted line, when it carries another prefix;
// a quoted line's new line starts with its prefix and a blank.
void EditorText::WrapLineOnce(int32_t n, const Margins& m) {
  const std::string orig = LineAt(n);
  const std::string prefix = IsQuoteLine(orig) ? WrapQuotePrefix(orig) : std::string();
  const bool use_prefix = IsQuoteLine(orig) && static_cast<int>(prefix.size()) + 1 < m.Right;
  const int lead = use_prefix ? static_cast<int>(prefix.size()) + 1
                              : static_cast<int>(LeadingBlanks(TrimRightBlanks(orig)));
  const int w = WrapCut(orig, m, lead);
  const std::string moved = TrimRightBlanks(orig.substr(static_cast<size_t>(w))) + " ";
  const bool cursor_here = CurLine == n;
  const std::string next_line = n < LineCount() ? TrimRightBlanks(LineAt(n + 1)) : std::string();

  // A new line starts with the prefix, or with the left margin as far as the text fits.
  const size_t indent = std::min(static_cast<size_t>(m.Left), kMaxLineLength - moved.size());
  std::string next = use_prefix ? prefix + " " : std::string(indent, ' ');
  size_t col = next.size();
  bool into_next = false;
  if (use_prefix) {
    into_next = IsQuoteLine(next_line) && WrapQuotePrefix(next_line) == prefix;
    if (into_next) col = prefix.size() + (next_line[prefix.size()] == ' ' ? 1 : 0);
  } else if (!(cursor_here && CurCol > m.Right) && !next_line.empty() && !IsQuoteLine(next_line)) {
    into_next = true;
    col = std::min(LeadingBlanks(next_line), indent);
  }
  if (into_next && next_line.size() + moved.size() > static_cast<size_t>(kMaxLineLength)) {
    into_next = false;
    col = next.size();
  }
  if (into_next) next = next_line;
  next.insert(col, moved);
  SetLine(n, orig.substr(0, static_cast<size_t>(w)));
  if (into_next)
    SetLine(n + 1, next);
  else
    InsertLine(n + 1, next);
  if (cursor_here && CurCol > w) {
    CurCol = CurCol - w + static_cast<int32_t>(col);
    CurLine = n + 1;
  }
}

}  // namespace velmora
