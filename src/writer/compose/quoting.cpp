// Quoting and the rewrap of a composed body to 79 columns.
#include "writer/compose/quoting.h"

#include <algorithm>

#include "core/strutil.h"
#include "core/textlines.h"

namespace velmora {

namespace {

// Turns text into quotes and rewraps a composed body to the wrap width. RewrapQuotes feeds each
// line to a Rewrapper, which splits off the quote prefix, joins the rest to text still pending
// under the same prefix and emits what is complete. Finish must follow the last line, or a quoted
// left-over would be lost. The marks travel with the text, one per emitted line.
constexpr size_t kQuoteLookAhead = 7;
constexpr size_t kPrefixLookAhead = 8;

// Builds the rewrapped lines: Pending holds the text of a paragraph not yet emitted.
class Rewrapper {
 public:
  Rewrapper() : out_(50, 50) {}
  void Line(const std::string& line, bool mark);
  void Finish() {
    if (!pending_.empty()) Emit(prev_ + pending_);
  }
  TextLineCollection& Out() { return out_; }
  std::vector<uint8_t>& Marks() { return marks_; }

 private:
  void Emit(const std::string& s) {
    out_.Insert(NewStr(s));
    marks_.push_back(pendingMark_ ? 1 : 0);
  }
  void Flush(const std::string& p);
  void Drop() {
    pending_.clear();
    pendingMark_ = false;
  }

  TextLineCollection out_;
  std::vector<uint8_t> marks_;
  std::string pending_, prev_;
  bool pendingMark_ = false;
};

void Rewrapper::Line(const std::string& line, bool mark) {
  if (IsEndLine(line)) {
    if (!pending_.empty()) Emit(prev_ + pending_);
    Drop();
    pendingMark_ = mark;
    // Emit reads pendingMark_, so the field is lent to this one line and cleared again.
    Emit(line);
    pendingMark_ = false;
    prev_.clear();
    return;
  }
  const std::string prefix = RewrapPrefix(line);
  const std::string rest = line.substr(prefix.size());
  if (prefix == prev_) {
    // The left-over of a cut line and the next line of its paragraph: one blank between.
    if (!pending_.empty() && !rest.empty() && pending_.back() != ' ' && rest.front() != ' ') pending_ += ' ';
    pending_ += rest;
    pendingMark_ = pendingMark_ || mark;
  } else {
    // A new prefix ends the paragraph, so its left-over goes out under the old prefix first.
    if (!pending_.empty()) Emit(prev_ + pending_);
    pending_ = rest;
    pendingMark_ = mark;
  }
  Flush(prefix);
  prev_ = prefix;
}

// Emits the complete lines of Pending under the prefix p; for a quote prefix the rest
// stays pending for the next line of the same prefix.
void Rewrapper::Flush(const std::string& p) {
  if (p.size() + pending_.size() <= kWrapWidth) {
    Emit(p + pending_);
    Drop();
    return;
  }
  // The mark is not cleared between cuts, so every piece of a marked line carries it.
  while (p.size() + pending_.size() > kWrapWidth) {
    const size_t room = kWrapWidth > p.size() ? kWrapWidth - p.size() : 0;
    size_t cut = 0;
    for (size_t i = std::min(room, pending_.size()); i > 0; --i) {
      if (pending_[i - 1] == ' ' || pending_[i - 1] == ':') {
        cut = i;
        break;
      }
    }
    // With no blank or colon in reach the text is cut hard, one short of the room: the prefix "
    // JS> " leaves 74, so 73 characters go out.
    if (cut == 0) cut = std::max<size_t>(1, room > 0 ? room - 1 : 1);
    Emit(p + pending_.substr(0, cut));
    pending_.erase(0, cut);
  }
  // Text without a prefix is not carried over, so each unquoted line is wrapped by itself.
  if (!pending_.empty() && p.empty()) {
    Emit(pending_);
    Drop();
  }
}

}  // namespace

std::string QuoteInitials(std::string_view fromName) {
  const std::string name = Trim(fromName);
  if (name.empty()) return std::string();
  std::string out(1, name.front());
  const size_t blank = name.rfind(' ');
  if (blank != std::string::npos) out += name[blank + 1];
  return out;
}

std::string QuoteLine(std::string_view line, std::string_view initials) {
  if (line.empty()) return std::string();
  // An existing quote only gets deeper and keeps its initials: " JS> text" becomes " JS>> text".
  const size_t gt = line.substr(0, kQuoteLookAhead).find('>');
  if (gt != std::string_view::npos) {
    std::string out(line);
    out.insert(gt, 1, '>');
    return out;
  }
  std::string out(1, ' ');
  out.append(initials).append("> ").append(line);
  return out;
}

void QuoteLines(const TextLineCollection& text, std::string_view initials, TextLineCollection& quotes) {
  for (int32_t i = 0; i < text.Count(); ++i) quotes.Insert(NewStr(QuoteLine(text.Line(i), initials)));
}

std::string RewrapPrefix(std::string_view line) {
  const size_t last = line.substr(0, kPrefixLookAhead).rfind('>');
  if (last == std::string_view::npos) return std::string();
  // The run of ">" may reach past the look-ahead. For " JS>> text" the last ">" is at 4, and the
  // prefix is the six characters " JS>> ".
  size_t j = last + 1;
  while (j < line.size() && line[j] == '>') ++j;
  return std::string(line.substr(0, std::min(j + 1, line.size())));
}

bool IsEndLine(std::string_view line) { return line.starts_with("---") || line.starts_with(" * Origin:"); }

void RewrapQuotes(TextLineCollection& body, std::vector<uint8_t>* marks) {
  Rewrapper w;
  for (int32_t i = 0; i < body.Count(); ++i) {
    // Lines beyond the end of a shorter marks list count as unmarked.
    const bool mark = marks != nullptr && static_cast<size_t>(i) < marks->size() && (*marks)[static_cast<size_t>(i)] != 0;
    w.Line(body.Line(i), mark);
  }
  w.Finish();
  // The body is emptied only now, since the loop above still reads from it.
  body.FreeAll();
  TextLineCollection& out = w.Out();
  for (int32_t i = 0; i < out.Count(); ++i) body.Insert(NewStr(out.Line(i)));
  if (marks != nullptr) *marks = std::move(w.Marks());
}

}  // namespace velmora
