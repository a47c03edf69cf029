// Paragraph formatting in memory; see paragraph_format.h. FormatBlock applies it to the
// block of the editor text.
#include "writer/editor/paragraph_format.h"

#include <algorithm>
#include <cstring>

#include "core/strutil.h"
#include "writer/editor/editor_text.h"

namespace velmora {

namespace {

// The limit counts bytes, margin blanks included, and Indented applies it.
constexpr size_t kLineMax = 255;

bool WordSeparator(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\x1a'; }

// A line end separates words just as a blank does, since the word being built is not carried over
// to the next line. Empty lines yield nothing, so paragraph breaks in the input disappear.
std::vector<std::string> Words(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::string cur;
    for (char c : line) {
      if (!WordSeparator(c)) {
        cur.push_back(c);
      } else if (!cur.empty()) {
        words.push_back(std::move(cur));
        cur.clear();
      }
    }
    if (!cur.empty()) words.push_back(std::move(cur));
  }
  return words;
}

// Pass 1: the words filled into lines, each line ending with a blank.
std::vector<std::string> Fill(const std::vector<std::string>& words, int indent, int left, int width) {
  std::vector<std::string> out;
  std::string cur;
  int p = indent;
  for (const std::string& w : words) {
    const int length = static_cast<int>(w.size());
    // p is the column where the word would start, and the blank after the word is not counted
    // against the width. With width 10 and indent 0, "one two three" has p = 8 before "three"; 8 +
    // 5 passes 10, so "three" opens a new line.
    if (width < p + length) {
      out.push_back(std::move(cur));
      cur.clear();
      p = left;
    }
    p += length + 1;
    cur += w + " ";
  }
  // Pushed without a test, so the result has at least one line even for no words; para.back() in
  // FormatBlock relies on that.
  out.push_back(std::move(cur));
  return out;
}

// `blanks` blanks in front of `text`, as many as fit within kLineMax.
std::string Indented(int blanks, const std::string& text) {
  // The min keeps the unsigned subtraction from wrapping when the text is over kLineMax. A text of
  // 250 bytes gets at most 5 blanks.
  const size_t room = kLineMax - std::min(kLineMax, TrimRightBlanks(text).size());
  std::string out(std::min(static_cast<size_t>(std::max(blanks, 0)), room), ' ');
  out += text;
  return out.size() > kLineMax ? TrimRightBlanks(out) : out;
}

// Each pass adds one character, so the loop ends, and the gaps are searched again because the
// insertion moved them. With indent 0 and width 7, "a b c" becomes "a  b c" through gap 2, then "a
// b  c" through gap 5.
std::string Justified(std::string line, int width, int indent) {
  int counter = 1;
  while (static_cast<int>(line.size()) < width) {
    const int p = NextJustifyGap(counter, line, indent);
    line.insert(static_cast<size_t>(p - 1), 1, ' ');
  }
  return line;
}

}  // namespace

int NextJustifyGap(int& counter, const std::string& line, int indent) {
  static constexpr char kGapChars[] = "()*+,.";
  static constexpr char kNotAfter[] = "[\\]^_`";
  std::vector<int> gaps;
  // Starting past indent leaves the margin blanks alone, and stopping at length - 1 keeps line[p]
  // in range.
  for (int p = indent + 1; p <= static_cast<int>(line.size()) - 1; ++p) {
    const auto c = static_cast<uint8_t>(line[static_cast<size_t>(p - 1)]);
    const auto next = static_cast<uint8_t>(line[static_cast<size_t>(p)]);
    const bool gap_char = (c >= 0x01 && c <= 0x22) || (c != 0 && std::strchr(kGapChars, c) != nullptr);
    // The range includes the blank, so only the last blank of a run can be a gap. It also includes
    // '0', so the blank before "05" is not one.
    const bool bad_next = (next >= 0x01 && next <= 0x30) || (next != 0 && std::strchr(kNotAfter, next) != nullptr);
    if (gap_char && !bad_next) gaps.push_back(p);
  }
  if (gaps.empty()) return static_cast<int>(line.size()) + 1;
  if (counter < 1 || counter > static_cast<int>(gaps.size())) counter = 1;
  return gaps[static_cast<size_t>(counter++ - 1)];
}

std::vector<std::string> ReformatParagraph(const std::vector<std::string>& lines, int indent,
                                           int left, int width, int mode) {
  std::vector<std::string> filled = Fill(Words(lines), indent, left, width);
  std::vector<std::string> out;
  for (size_t i = 0; i < filled.size(); ++i) {
    const int margin = i == 0 ? indent : left;
    const std::string trimmed = TrimRightBlanks(filled[i]);
    const int length = static_cast<int>(trimmed.size());
    switch (mode) {
      case kFormatRight:
        out.push_back(Indented(width - length, trimmed));
        break;
      case kFormatCentre:
        out.push_back(Indented(length < width ? (width - length) / 2 : 0, trimmed));
        break;
      case kFormatJustify: {
        std::string line = Indented(margin, trimmed);
        out.push_back(i + 1 < filled.size() ? Justified(line, width, margin) : line);
        break;
      }
      default:
        // Left alignment passes the untrimmed line, so the blank that Fill put after the last word
        // normally stays.
        out.push_back(Indented(margin, filled[i]));
        break;
    }
  }
  return out;
}

// ---- The editor's block as one paragraph ---------------------------------------------

// The block's whole lines (the end line left out when the block ends in its column 0)
// are refilled in memory. Two user actions, as two undos take them back: the removal
// of the block's lines, then the insertion of the paragraph.
bool EditorText::FormatBlock(int mode) {
  if (!HasBlock() || mode < kFormatLeft || mode > kFormatCentre) return false;
  auto [s, e] = OrderedBlock();
  const int32_t first = std::max(s.Line, 1);
  const int32_t last = std::min(e.Col == 0 ? e.Line - 1 : e.Line, LineCount());
  if (first > last) return false;
  std::vector<std::string> block;
  for (int32_t n = first; n <= last; ++n) block.push_back(LineAt(n));
  // Tested before the first BeginRecord, so a block of nothing but blanks is left as it was.
  if (Words(block).empty()) return false;
  const Margins m = EffectiveMargins(Settings);
  const std::vector<std::string> para = ReformatParagraph(block, m.Indent, m.Left, m.Right, mode);
  BeginRecord(kUndoNone);
  // From the last line up, so the numbers of the lines still to be removed stay valid.
  for (int32_t n = last; n >= first; --n) RemoveLine(n);
  const bool placeholder = LineCount() == 0;
  // The empty line goes in before the second BeginRecord, as part of the removal, and the
  // paragraph's first line then replaces it.
  if (placeholder) InsertLine(1, "");
  CurLine = first;
  CurCol = 0;
  BeginRecord(kUndoNone);
  for (size_t i = 0; i < para.size(); ++i) {
    const auto n = first + static_cast<int32_t>(i);
    if (placeholder && i == 0)
      SetLine(n, para[i]);
    else
      InsertLine(n, para[i]);
  }
  BlockStart = TextPos{0, first};
  BlockEnd = TextPos{static_cast<int32_t>(para.back().size()), first + static_cast<int32_t>(para.size()) - 1};
  return true;
}

}  // namespace velmora
