// Display lines of a *.MSG text.
#include "msgbase/msgdir/msgdir_text.h"

#include <algorithm>

namespace velmora::msgdir {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';
constexpr char kKludgeMark = '\x01';
constexpr size_t kLineLimit = 255;

}  // namespace

LineCut CutMsgDirLine(std::string_view chunk, size_t max_len, bool prev_wrapped,
                      bool show_kludges, size_t tab_size) {
  max_len = std::min(max_len, kMaxLineLength);
  if (!chunk.empty() && chunk[0] == kKludgeMark && !show_kludges) max_len = kMaxLineLength;
  LineCut cut;
  std::string& line = cut.line;
  bool dropped_blank = false;
  size_t wrap_len = 0;  // line length just after the last wrap point (0: none)
  size_t wrap_pos = 0;  // chunk position just after that blank
  size_t i = 0;
  while (i < chunk.size() && line.size() < max_len) {
    char c = chunk[i++];
    if (c == kCr) {
      cut.ended_at_cr = true;
      cut.used = i;
      return cut;
    }
    if (c == kLf || c == '\0') continue;
    if (c == kTab) {
      size_t blanks = (i == 1) ? 1 : tab_size;
      while (blanks-- > 0 && line.size() < max_len && line.size() < kLineLimit) line += ' ';
      continue;
    }
    if (c == ' ') {
      if (line.empty() && prev_wrapped && !dropped_blank) {
        dropped_blank = true;
        continue;
      }
      line += ' ';
      wrap_len = line.size();
      wrap_pos = i;
      continue;
    }
    line += c;
  }
  cut.used = i;
  // The line is full before a CR: cut after its last wrap point when it has one.
  if (line.size() >= max_len && wrap_len > 0) {
    line.resize(wrap_len);
    cut.used = wrap_pos;
  }
  return cut;
}

}  // namespace velmora::msgdir
