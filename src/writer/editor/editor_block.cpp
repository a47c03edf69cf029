// The block: its ends, its text, paste, delete, move and copy, case, indentation and the
// keyboard-layout conversion.
#include <algorithm>

#include "tv/base/cp866.h"
#include "tv/base/keylayout.h"
#include "core/strutil.h"
#include "writer/editor/editor_text.h"

namespace velmora {

namespace {

constexpr auto kMaxLen = static_cast<size_t>(kMaxLineLength);
// A piece of pasted text ends after this many characters.
constexpr size_t kPastePieceMax = 254;
// Pasted stream lines of this length or more are broken, at a blank before column 79.
constexpr size_t kPasteBreakAt = 80;
constexpr size_t kPasteLineMax = 78;

std::string Sub(const std::string& s, int32_t from, int32_t count = kMaxLineLength + 1) {
  if (from < 0) from = 0;
  if (static_cast<size_t>(from) >= s.size() || count <= 0) return {};
  return s.substr(static_cast<size_t>(from), static_cast<size_t>(count));
}

struct PastePiece {
  std::string text;
  bool ended = false;  // ended by a line end (or by its length)
};

// The clipboard text in pieces: CR and 00h dropped, LF ends a piece, and a piece ends
// after 254 characters too (a line end right behind it belongs to it). The last piece
// is the text after the last line end, often empty.
std::vector<PastePiece> SplitPastePieces(std::string_view src) {
  std::vector<PastePiece> out;
  std::string cur;
  auto skipped = [](char c) { return c == '\r' || c == '\0'; };
  for (size_t i = 0; i < src.size(); ++i) {
    if (skipped(src[i])) continue;
    if (src[i] == '\n') {
      out.push_back({std::move(cur), true});
      cur.clear();
      continue;
    }
    cur.push_back(src[i]);
    if (cur.size() < kPastePieceMax) continue;
    size_t j = i + 1;
    while (j < src.size() && skipped(src[j])) ++j;
    if (j < src.size() && src[j] == '\n') i = j;
    out.push_back({std::move(cur), true});
    cur.clear();
  }
  out.push_back({std::move(cur), false});
  return out;
}

// A pasted line of 80 characters or more in lines of at most 78: broken at the last
// blank at column 78 or before (the blank is dropped), else after 78 characters.
void AppendBroken(std::string s, std::vector<std::string>& out) {
  while (s.size() >= kPasteBreakAt) {
    const size_t blank = s.rfind(' ', kPasteLineMax - 1);
    if (blank == std::string::npos) {
      out.push_back(s.substr(0, kPasteLineMax));
      s.erase(0, kPasteLineMax);
    } else {
      out.push_back(s.substr(0, blank));
      s.erase(0, blank + 1);
    }
  }
  out.push_back(std::move(s));
}

std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t p; (p = text.find("\r\n", from)) != std::string_view::npos; from = p + 2)
    out.emplace_back(text.substr(from, p - from));
  out.emplace_back(text.substr(from));
  return out;
}

void DropTrailingEmpty(std::vector<std::string>& rows) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
}

}  // namespace

// ---- Block ends follow the text ---------------------------------------------------

void EditorText::ShiftBlockCols(int32_t line, int32_t from_col, bool inclusive, int32_t delta) {
  if (!HasBlock()) return;
  for (TextPos* p : {&BlockStart, &BlockEnd})
    if (p->Line == line && (p->Col > from_col || (inclusive && p->Col == from_col)))
      p->Col = std::clamp(p->Col + delta, 0, kMaxCursorCol);
}

void EditorText::ShiftBlockLines(int32_t from_line, int32_t delta) {
  if (!HasBlock()) return;
  for (TextPos* p : {&BlockStart, &BlockEnd})
    if (p->Line >= from_line) p->Line = std::max(p->Line + delta, 1);
}

void EditorText::BlockLinesRemoved(int32_t first, int32_t count) {
  if (!HasBlock() || count <= 0) return;
  for (TextPos* p : {&BlockStart, &BlockEnd})
    if (p->Line >= first && p->Line < first + count) {
      ClearBlock();
      return;
    }
  ShiftBlockLines(first + count, -count);
}

// ---- Copy -----------------------------------------------------------------------------

std::string EditorText::BlockText() const {
  if (!HasBlock()) return {};
  auto [s, e] = OrderedBlock();
  std::string out;
  if (ColumnBlock) {
    const auto width = static_cast<size_t>(e.Col - s.Col);
    for (int32_t n = s.Line; n <= e.Line; ++n)
      out += PadBlanks(Sub(LineAt(n), s.Col, e.Col - s.Col), width) + "\r\n";
    return out;
  }
  if (s.Line == e.Line) return Sub(LineAt(s.Line), s.Col, e.Col - s.Col);
  out = Sub(LineAt(s.Line), s.Col) + "\r\n";
  for (int32_t n = s.Line + 1; n < e.Line; ++n) out += LineAt(n) + "\r\n";
  return out + Sub(LineAt(e.Line), 0, e.Col);
}

// ---- Insertion ------------------------------------------------------------------------

PasteResult EditorText::PasteText(std::string_view clipboard) {
  if (clipboard.empty()) return PasteResult::kNothing;
  std::vector<PastePiece> pieces = SplitPastePieces(clipboard);
  BeginRecord(kUndoNone);
  if (ColumnBlock) {
    std::vector<std::string> rows;
    for (PastePiece& p : pieces) rows.push_back(std::move(p.text));
    DropTrailingEmpty(rows);
    return InsertColumn(rows);
  }
  // The pieces ended by a line end are the lines; the text after the last line end
  // joins the last of them (or is the only line).
  std::vector<std::string> lines;
  for (size_t i = 0; i + 1 < pieces.size(); ++i) lines.push_back(std::move(pieces[i].text));
  if (lines.empty()) lines.emplace_back();
  lines.back() += pieces.back().text;
  return InsertStream(lines, true);
}

PasteResult EditorText::InsertExact(std::string_view text, bool column) {
  std::vector<std::string> lines = SplitCrLf(text);
  if (!column) return InsertStream(lines, false);
  DropTrailingEmpty(lines);
  return InsertColumn(lines);
}

// Each row into its own line from the cursor line down, at the cursor column; lines the
// text lacks are added. Refused as a whole when a line would pass kMaxLineLength.
PasteResult EditorText::InsertColumn(const std::vector<std::string>& rows) {
  if (rows.empty()) return PasteResult::kNothing;
  std::vector<std::string> result;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string line = WorkLine(CurLine + static_cast<int32_t>(i), CurCol);
    line = TrimRightBlanks(line.insert(static_cast<size_t>(CurCol), rows[i]));
    if (line.size() > kMaxLen) return PasteResult::kTooLong;
    result.push_back(std::move(line));
  }
  for (size_t i = 0; i < result.size(); ++i) SetLine(CurLine + static_cast<int32_t>(i), result[i]);
  BlockStart = TextPos{CurCol, CurLine};
  BlockEnd = TextPos{CurCol + static_cast<int32_t>(rows[0].size()),
                     CurLine + static_cast<int32_t>(rows.size()) - 1};
  return PasteResult::kPasted;
}

// The lines into the text at the cursor: the first after the text left of the cursor,
// the last followed by the text right of it. With break_long (a paste) lines of 80 or
// more are broken, and when the last would pass kMaxLineLength with the text right of
// the cursor, that text keeps a line of its own; without (a move or copy) such a line
// refuses the insertion.
PasteResult EditorText::InsertStream(const std::vector<std::string>& lines, bool break_long) {
  const std::string work = WorkLine(CurLine, CurCol);
  const std::string tail = work.substr(static_cast<size_t>(CurCol));
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = (i == 0 ? work.substr(0, static_cast<size_t>(CurCol)) : std::string()) + lines[i];
    if (break_long)
      AppendBroken(std::move(line), out);
    else
      out.push_back(std::move(line));
  }
  const auto end_col = static_cast<int32_t>(out.back().size());
  const auto end_line = CurLine + static_cast<int32_t>(out.size()) - 1;
  if (out.back().size() + tail.size() <= kMaxLen)
    out.back() += tail;
  else if (break_long)
    out.push_back(tail);
  else
    return PasteResult::kTooLong;
  for (const std::string& line : out)
    if (line.size() > kMaxLen) return PasteResult::kTooLong;
  SetLine(CurLine, out[0]);
  for (size_t i = 1; i < out.size(); ++i) InsertLine(CurLine + static_cast<int32_t>(i), out[i]);
  BlockStart = TextPos{CurCol, CurLine};
  BlockEnd = TextPos{end_col, end_line};
  return PasteResult::kPasted;
}

// ---- Delete, move, copy to the cursor --------------------------------------------------

// Removes the block's text. A stream block's start line takes the rest of its end line,
// unless that would pass kMaxLineLength: then the rest keeps a line of its own
// (*joined false).
bool EditorText::DeleteBlockText(bool* joined) {
  auto [s, e] = OrderedBlock();
  *joined = true;
  if (s.Line > LineCount()) return false;
  const int32_t last = std::min(e.Line, LineCount());
  if (ColumnBlock) {
    for (int32_t n = s.Line; n <= last; ++n) {
      const std::string& line = LineAt(n);
      SetLine(n, TrimRightBlanks(PadBlanks(Sub(line, 0, s.Col), static_cast<size_t>(s.Col)) + Sub(line, e.Col)));
    }
    return true;
  }
  const std::string head = PadBlanks(Sub(LineAt(s.Line), 0, s.Col), static_cast<size_t>(s.Col));
  const std::string tail = e.Line <= LineCount() ? Sub(LineAt(e.Line), e.Col) : std::string();
  *joined = s.Line == e.Line || head.size() + TrimRightBlanks(tail).size() <= kMaxLen;
  if (*joined) {
    SetLine(s.Line, TrimRightBlanks(head + tail));
  } else {
    SetLine(s.Line, TrimRightBlanks(head));
    SetLine(s.Line + 1, tail);
  }
  const int32_t keep = *joined ? s.Line : s.Line + 1;
  for (int32_t n = last; n > keep; --n) RemoveLine(n);
  return true;
}

bool EditorText::DeleteBlock(bool move_cursor) {
  if (!HasBlock()) return false;
  OrderBlock();
  BeginRecord(kUndoNone);
  bool joined = true;
  DeleteBlockText(&joined);
  if (move_cursor) {
    CurCol = BlockStart.Col;
    CurLine = std::min(BlockStart.Line, LineCount());
    ClearBlock();
  }
  return true;
}

void EditorText::AbandonAction() {
  if (pending_valid_)
    pending_valid_ = false;
  else if (record_open_)
    RevertNewest();
}

PasteResult EditorText::MoveBlock() {
  if (!HasBlock()) return PasteResult::kNothing;
  auto [s, e] = OrderedBlock();
  TextPos cur{CurCol, CurLine};
  const bool inside = ColumnBlock
      ? cur.Line >= s.Line && cur.Line <= e.Line && cur.Col >= s.Col && cur.Col < e.Col
      : PosBefore(s, cur) && PosBefore(cur, e);
  if (cur == s || inside) return PasteResult::kNothing;
  const std::string text = BlockText();
  BeginRecord(kUndoNone);
  bool joined = true;
  DeleteBlockText(&joined);
  // Behind the block the cursor's place moved with the removal.
  if (PosBefore(s, cur)) {
    if (ColumnBlock) {
      if (cur.Line <= e.Line && cur.Col >= e.Col) cur.Col -= e.Col - s.Col;
    } else if (cur.Line == e.Line) {
      cur = joined ? TextPos{s.Col + cur.Col - e.Col, s.Line} : TextPos{cur.Col - e.Col, s.Line + 1};
    } else {
      cur.Line -= e.Line - s.Line - (joined ? 0 : 1);
    }
  }
  CurCol = cur.Col;
  CurLine = cur.Line;
  const PasteResult r = InsertExact(text, ColumnBlock);
  if (r != PasteResult::kPasted) AbandonAction();
  return r;
}

PasteResult EditorText::CopyBlockToCursor() {
  if (!HasBlock()) return PasteResult::kNothing;
  const std::string text = BlockText();
  BeginRecord(kUndoNone);
  return InsertExact(text, ColumnBlock);
}

// ---- Characters of the block ----------------------------------------------------------

template <class Fn>
bool EditorText::ChangeBlockChars(Fn map) {
  if (!HasBlock()) return false;
  auto [s, e] = OrderedBlock();
  BeginRecord(kUndoNone);
  for (int32_t n = s.Line; n <= std::min(e.Line, LineCount()); ++n) {
    int32_t from = ColumnBlock || n == s.Line ? s.Col : 0;
    int32_t to = ColumnBlock || n == e.Line ? e.Col : kMaxLineLength;
    std::string line = LineAt(n);
    for (int32_t i = from; i < to && static_cast<size_t>(i) < line.size(); ++i)
      line[static_cast<size_t>(i)] = map(line[static_cast<size_t>(i)]);
    SetLine(n, line);
  }
  return true;
}

bool EditorText::UpperBlock() { return ChangeBlockChars(UpCaseChar); }
bool EditorText::LowerBlock() { return ChangeBlockChars(LoCaseChar); }

// The lines from the block's start line to its end line (without the end line when the
// block ends in its column 0) get one blank more, or one character less, in front.
bool EditorText::IndentBlock() {
  if (!HasBlock()) return false;
  auto [s, e] = OrderedBlock();
  const int32_t last = std::min(e.Col == 0 ? e.Line - 1 : e.Line, LineCount());
  for (int32_t n = s.Line; n <= last; ++n)
    if (TrimRightBlanks(LineAt(n)).size() + 1 > kMaxLen) return true;
  BeginRecord(kUndoNone);
  for (int32_t n = s.Line; n <= last; ++n) SetLine(n, " " + LineAt(n));
  return true;
}

bool EditorText::UnindentBlock() {
  if (!HasBlock()) return false;
  auto [s, e] = OrderedBlock();
  const int32_t last = std::min(e.Col == 0 ? e.Line - 1 : e.Line, LineCount());
  BeginRecord(kUndoNone);
  for (int32_t n = s.Line; n <= last; ++n)
    if (!LineAt(n).empty()) SetLine(n, LineAt(n).substr(1));
  return true;
}

bool EditorText::ConvertLayout(bool to_latin) {
  const TextPos saved_start = BlockStart;
  const TextPos saved_end = BlockEnd;
  const bool saved_column = ColumnBlock;
  if (!HasBlock()) {
    // The text typed since the last character that already belongs to the target
    // alphabet (after it, when that is a comma or a full stop).
    const std::string& line = LineAt(CurLine);
    auto target = [to_latin](char c) {
      const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      return c == ',' || c == '.' || (to_latin ? latin : IsCyrillic(c));
    };
    int32_t start = 0;
    for (int32_t i = std::min<int32_t>(CurCol, static_cast<int32_t>(line.size())) - 1; i >= 0; --i)
      if (target(line[static_cast<size_t>(i)])) {
        start = (line[static_cast<size_t>(i)] == ',' || line[static_cast<size_t>(i)] == '.') ? i + 1 : i;
        break;
      }
    BlockStart = TextPos{start, CurLine};
    BlockEnd = TextPos{CurCol, CurLine};
    ColumnBlock = false;
  }
  ChangeBlockChars([to_latin](char c) {
    for (const KeyPair& pair : kKeyPairTable) {
      if (to_latin && c == pair.cyrillic) return pair.latin;
      if (!to_latin && c == pair.latin) return pair.cyrillic;
    }
    return c;
  });
  BlockStart = saved_start;
  BlockEnd = saved_end;
  ColumnBlock = saved_column;
  return true;
}

bool EditorText::CaseAtCursor(bool upper, bool whole_line) {
  std::string line = LineAt(CurLine);
  auto [from, to] = whole_line ? std::pair<size_t, size_t>{0, line.size()}
                               : WordRangeAt(line, static_cast<size_t>(CurCol));
  if (from >= to) return false;
  for (size_t i = from; i < to && i < line.size(); ++i) line[i] = upper ? UpCaseChar(line[i]) : LoCaseChar(line[i]);
  BeginRecord(kUndoNone);
  SetLine(CurLine, line);
  return true;
}

}  // namespace velmora
