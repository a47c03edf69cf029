// Search and replace on the editor text; see editor_find.h.
#include "writer/editor/editor_find.h"

#include <algorithm>
#include <limits>

#include "tv/base/cp866.h"
#include "core/strutil.h"

namespace velmora {

// Searches the editor text line by line and replaces what it finds, once or through the whole
// text. RunFindReplace drives the work: its first pass goes through FindInText, which turns the
// options into a start line and a bound, and later passes call Find directly from the last hit.
// Find hands its lines to FindInLine, and ReplaceHit rewrites the line of a hit. The cursor and
// the block carry a hit from one step to the next. The search state is one static object, so
// options added by one run remain set for the next.
SearchState& EditorSearch() {
  static SearchState state;
  return state;
}

namespace {

bool WholeWordAt(const std::string& line, size_t pos, size_t length) {
  if (pos > 0 && IsWordChar(line[pos - 1])) return false;
  return pos + length >= line.size() || !IsWordChar(line[pos + length]);
}

// The occurrence of `s` in `line` that the search takes: forward the first that starts
// at `bound` or later, backward the last that ends at `bound` or earlier; with whole
// words every occurrence is tried until one stands alone.
std::optional<size_t> FindInLine(const std::string& line, const std::string& s, bool forward,
                                 int64_t bound, bool whole) {
  // A search text longer than the line would make the unsigned subtraction below wrap around.
  if (s.size() > line.size()) return std::nullopt;
  const auto last_start = static_cast<int64_t>(line.size() - s.size());
  if (forward) {
    for (int64_t p = std::max<int64_t>(bound, 0); p <= last_start; ++p) {
      p = static_cast<int64_t>(line.find(s, static_cast<size_t>(p)));
      // When nothing is left, find gives npos, which has become -1 here and ends the loop.
      if (p < 0 || p > last_start) break;
      if (!whole || WholeWordAt(line, static_cast<size_t>(p), s.size())) return static_cast<size_t>(p);
    }
    return std::nullopt;
  }
  // A hit must end by the bound, so it starts no later than the bound less its length: for "ab" in
  // "abcab" with bound 4 the search starts at 2 and takes the hit at 0, not the one at 3.
  for (int64_t p = std::min(last_start, bound - static_cast<int64_t>(s.size())); p >= 0; --p) {
    const size_t found = line.rfind(s, static_cast<size_t>(p));
    if (found == std::string::npos) break;
    p = static_cast<int64_t>(found);
    if (!whole || WholeWordAt(line, found, s.size())) return found;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FindHit> EditorText::Find(uint32_t options, std::string_view s, int32_t start,
                                        int32_t bound) const {
  if (s.empty()) return std::nullopt;
  const bool cased = options & kFindCaseSensitive;
  const bool forward = options & kFindForward;
  const std::string needle = cased ? std::string(s) : UpStr(s);
  constexpr int64_t kAnywhere = std::numeric_limits<int32_t>::max();
  for (int32_t n = start; n >= 1 && n <= LineCount(); n += forward ? 1 : -1) {
    const std::string line = cased ? LineAt(n) : UpStr(LineAt(n));
    // The bound holds on the start line alone; the lines reached after it are searched whole.
    const int64_t b = n == start ? bound : (forward ? 0 : kAnywhere);
    if (auto p = FindInLine(line, needle, forward, b, options & kFindWholeWords))
      return FindHit{n, static_cast<int32_t>(*p), static_cast<int32_t>(needle.size())};
  }
  return std::nullopt;
}

bool EditorText::FindInText(uint32_t options, std::string_view s) {
  const bool forward = options & kFindForward;
  const bool from_cursor = options & kFindFromCursor;
  int32_t start = forward ? 1 : LineCount();
  int32_t bound = forward ? 0 : std::numeric_limits<int32_t>::max();
  if (from_cursor) {
    // Backward the hit must end before the character left of the cursor, so that the
    // occurrence a forward search left the cursor behind is not found again.
    start = CurLine;
    bound = forward ? CurCol : CurCol - 1;
  }
  const std::optional<FindHit> hit = Find(options, s, start, bound);
  if (!hit) return false;
  EndUndoRun();
  CurLine = hit->Line;
  CurCol = hit->Col + hit->Length;
  BlockStart = TextPos{hit->Col, hit->Line};
  BlockEnd = TextPos{CurCol, hit->Line};
  return true;
}

bool EditorText::ReplaceHit(const FindHit& hit, std::string_view replacement) {
  const std::string& line = LineAt(hit.Line);
  std::string next = line.substr(0, static_cast<size_t>(hit.Col));
  next += replacement;
  next += line.substr(static_cast<size_t>(hit.Col + hit.Length));
  // Checked before the undo record and SetLine, so a refused replacement changes nothing. Trailing
  // blanks do not count towards the limit.
  if (TrimRightBlanks(next).size() > static_cast<size_t>(kMaxLineLength)) return false;
  BeginRecord(kUndoNone);
  SetLine(hit.Line, next);
  CurLine = hit.Line;
  CurCol = std::min(hit.Col + static_cast<int32_t>(replacement.size()), kMaxCursorCol);
  BlockStart = TextPos{hit.Col, hit.Line};
  BlockEnd = TextPos{CurCol, hit.Line};
  return true;
}

int RunFindReplace(EditorText& text, SearchState& state, uint32_t mode, FindReplaceUi& ui) {
  int replaced = 0;
  std::optional<FindHit> hit;
  bool again = false;
  for (;;) {
    state.FindOptions |= mode;
    const uint32_t opt = state.FindOptions;
    const bool forward = opt & kFindForward;
    if (again) {
      // Behind the last hit (before it, backward): nothing is searched twice.
      const int32_t bound = forward ? text.CurCol : hit->Col;
      // Forward, "a" replaced by "aa" at column 0 leaves the cursor at 2, so the new text is
      // skipped. Backward the old column still holds, as a replacement changes nothing left of it.
      hit = text.Find(opt, state.FindText, hit->Line, bound);
    } else if (text.FindInText(opt, state.FindText)) {
      hit = FindHit{text.CurLine, text.BlockStart.Col, text.CurCol - text.BlockStart.Col};
    } else {
      hit.reset();
    }
    if (!hit) {
      // A replace-all ends silently even when it found nothing at all.
      if (!((opt & kFindAll) && (opt & kFindReplace))) ui.NotFound();
      break;
    }
    text.CurLine = hit->Line;
    text.CurCol = hit->Col + hit->Length;
    text.BlockStart = TextPos{hit->Col, hit->Line};
    text.BlockEnd = TextPos{text.CurCol, hit->Line};
    ui.ShowHit();
    // This value stays when the run only finds, so a plain find stops at its first hit even with
    // kFindAll.
    ReplaceAnswer answer = ReplaceAnswer::kCancel;
    if (opt & kFindReplace) answer = (opt & kFindAsk) ? ui.AskReplace() : ReplaceAnswer::kYes;
    if (answer == ReplaceAnswer::kYes && text.ReplaceHit(*hit, state.ReplaceText)) ++replaced;
    if (answer == ReplaceAnswer::kCancel || !(opt & kFindAll)) break;
    again = true;
  }
  return replaced;
}

}  // namespace velmora
