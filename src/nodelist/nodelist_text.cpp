// Nodelist text: lines, addresses and fields; see nodelist_text.h.
#include "nodelist/nodelist_text.h"

#include <algorithm>

#include "tv/base/cp866.h"
#include "core/strutil.h"

namespace velmora {
namespace {

constexpr char kEndOfFile = '\x1a';

// The field lengths of the details.
constexpr size_t kKeywordMax = 20;
constexpr size_t kSystemMax = 80;
constexpr size_t kLocationMax = 80;
constexpr size_t kSysopMax = 80;
constexpr size_t kPhoneMax = 40;
constexpr size_t kSpeedMax = 20;
constexpr size_t kFlagsMax = 80;

bool EndsLine(char c) { return c == '\r' || c == '\n' || c == kEndOfFile; }

std::string_view TrimBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // `first` was found, so a last non-blank character exists too and the length is at least 1.
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The text before the next comma (all the rest when there is none); `rest` moves past
// that comma, or becomes empty.
std::string_view NextField(std::string_view& rest) {
  // Empty fields count: "a,,b" gives "a", then an empty field, then "b". Without a comma substr
  // gets npos and takes the whole rest.
  const size_t comma = rest.find(',');
  std::string_view field = rest.substr(0, comma);
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  return field;
}

uint16_t FieldNumber(std::string_view field) {
  // Preset to 0, the value a field without a number counts as.
  uint16_t n = 0;
  StrToWord(TrimBlanks(field), n);
  return n;
}

std::string Cut(std::string_view s, size_t max) { return std::string(s.substr(0, max)); }

}  // namespace

NodelistLineReader::NodelistLineReader(FileRecord& file, size_t buffer_size)
    : file_(file), buf_(buffer_size) {
  // Offsets are counted from the file's position at this moment, so the caller must not move the
  // file while the reader is in use.
  const int64_t start = file_.Pos();
  buf_start_ = start < 0 ? 0 : start;
}

bool NodelistLineReader::Fill() {
  // Moves past the old block while len_ still holds its size, so it must come before the reset. On
  // the first call len_ is 0 and the start stays put.
  buf_start_ += static_cast<int64_t>(len_);
  pos_ = 0;
  len_ = 0;
  size_t got = 0;
  if (!file_.RetryBlockRead(buf_.data(), buf_.size(), &got)) {
    failed_ = true;
    return false;
  }
  len_ = got;
  // Zero bytes without an error is the end of the file; failed_ stays false, and that is how
  // callers tell the two apart.
  return got > 0;
}

bool NodelistLineReader::Next(std::string& line, int64_t& offset) {
  line.clear();
  if (done_) return false;
  // The LF after a CR is looked for only now, since it may lie in the next block. It is skipped
  // before the offset is taken: in "A\r\nB" the second line starts at 3, not 2.
  if (skip_lf_) {
    if (pos_ == len_ && !Fill()) {
      done_ = true;
      return false;
    }
    if (buf_[pos_] == '\n') ++pos_;
    skip_lf_ = false;
  }
  // Also right when the block is used up: Fill adds len_ to buf_start_ and sets pos_ to 0, which
  // leaves the sum unchanged.
  offset = buf_start_ + static_cast<int64_t>(pos_);
  for (;;) {
    if (pos_ == len_ && !Fill()) {
      done_ = true;
      // A last line without a line end is still delivered. The same happens to the part read
      // before a failure, so failed() has to be checked once the loop is over.
      return !line.empty();
    }
    const char* begin = buf_.data() + pos_;
    const char* end = buf_.data() + len_;
    const char* p = std::find_if(begin, end, EndsLine);
    line.append(begin, p);
    pos_ += static_cast<size_t>(p - begin);
    // No line end in this block: the piece is kept in `line` and the search goes on in the next
    // one, which is how a line can be longer than the buffer.
    if (p == end) continue;
    ++pos_;
    if (*p == kEndOfFile) {
      done_ = true;
      return !line.empty();
    }
    skip_lf_ = *p == '\r';
    return true;
  }
}

bool NodelistAddressWalker::Take(std::string_view raw, NodelistEntry& entry) {
  std::string_view line = TrimBlanks(raw);
  if (line.empty() || line[0] == ';') return false;
  std::string_view rest = line;
  const std::string keyword = UpStr(TrimBlanks(NextField(rest)));
  // What follows the keyword here is a whole address, not a number, so this case comes before
  // FieldNumber takes the next field.
  if (keyword == "BOSS") {
    FidoAddr boss;
    (void)StrToAddr(TrimBlanks(rest), addr_, boss);
    addr_ = boss;
    return false;
  }
  const uint16_t number = FieldNumber(NextField(rest));
  if (keyword == "ZONE") {
    // The lines "Zone,2", "Host,5020", ",123" and "Point,4" lead to 2:2/0, 2:5020/0, 2:5020/123
    // and 2:5020/123.4. Each step keeps the parts above the one it sets.
    addr_ = FidoAddr{number, number, 0, 0};
  } else if (keyword == "REGION" || keyword == "HOST") {
    addr_ = FidoAddr{addr_.zone, number, 0, 0};
  } else if (keyword == "POINT") {
    addr_.point = number;
  } else {
    // The point goes back to 0, or a node listed after a point would inherit that point's number.
    addr_ = FidoAddr{addr_.zone, addr_.net, number, 0};
  }
  (void)NextField(rest);   // system name
  (void)NextField(rest);   // location
  entry.Addr = addr_;
  entry.SysopField = std::string(TrimBlanks(NextField(rest)));
  return true;
}

NodeLineFields SplitNodeLine(std::string_view text) {
  // The fields are views into this copy until Cut makes strings of them, so it has to live until
  // the last field is taken.
  std::string blanks(text);
  std::replace(blanks.begin(), blanks.end(), '_', ' ');
  std::string_view rest = blanks;
  NodeLineFields f;
  f.Keyword = Cut(NextField(rest), kKeywordMax);
  (void)NextField(rest);   // node number
  f.System = Cut(NextField(rest), kSystemMax);
  f.Location = Cut(NextField(rest), kLocationMax);
  f.SysopName = Cut(NextField(rest), kSysopMax);
  f.Phone = Cut(NextField(rest), kPhoneMax);
  f.Speed = Cut(NextField(rest), kSpeedMax);
  f.Flags = Cut(rest, kFlagsMax);
  return f;
}

}  // namespace velmora
