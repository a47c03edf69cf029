// Cutting the text of a *.MSG message into display lines: the shared line contract of
// the message bases with this format's own treatment of TAB, NUL, LF and 8Dh.
//
//   LineCut c = CutMsgDirLine(chunk, 79, /*prev_wrapped=*/false, /*show_kludges=*/false, 8);
//   // c.line, c.used (bytes of chunk consumed), c.ended_at_cr
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::msgdir {

// A line is built from at most this many bytes of the text.
inline constexpr size_t kLineChunk = 255;
// The longest line asked for, also for kludge lines.
inline constexpr size_t kMaxLineLength = 254;

struct LineCut {
  std::string line;
  size_t used = 0;           // bytes of the chunk consumed (the next line starts there)
  bool ended_at_cr = false;  // false: the line was wrapped or the chunk ran out
};

// Builds one line from `chunk` (the bytes from the read position, at most kLineChunk):
// CR ends the line; LF and NUL are skipped; 8Dh is kept; a TAB as the first byte is one
// blank, a later TAB `tab_size` blanks (never a wrap point). A blank is a wrap point,
// and the first blank of a line that follows a wrapped one is dropped. A kludge line
// (01h first) takes kMaxLineLength unless kludges are shown. A full line is cut after
// its last wrap point, or at max_len when it has none.
LineCut CutMsgDirLine(std::string_view chunk, size_t max_len, bool prev_wrapped,
                      bool show_kludges, size_t tab_size);

}  // namespace velmora::msgdir
