// Reading the help source into topics.
#include "help_source.h"

#include <charconv>

#include "core/resid.h"
#include "lang_source.h"

namespace velmora {

namespace {

// Turns help text into topics in two passes. AddHelpSource reads each file line by line,
// collecting paragraphs through a TopicBuilder and queuing each reference as pending, because its
// target may come later or in another file. FinishHelpSource then writes the contexts into the
// stored references, so it must run after the last file and before the topics are moved out. Both
// passes append faults to the shared error list and go on, so one run can report several.
constexpr std::string_view kTopicMark = ".topic";
constexpr size_t kRefTextMax = 255;

// pos counts from 0 in the line's text after the braces and targets are removed; len is the length
// of the visible text.
struct LineRef {
  size_t pos;
  size_t len;
  std::string target;
};

// One topic as its lines come in: the paragraph being built and the text before it.
struct TopicBuilder {
  // An index, not a pointer, since the topic vector may reallocate as topics are added.
  size_t topic = 0;
  std::string cur;
  bool curWrap = false;
  bool hasCur = false;
  // Length of the paragraphs already flushed, their '\r' included; reference positions count from
  // the start of the topic.
  size_t textBefore = 0;

  void Flush(HelpSource& src) {
    if (!hasCur) return;
    // A wrapped paragraph gets its single '\r' here; unwrapped lines each got theirs in Add.
    if (curWrap) cur += '\r';
    HelpTopicData& t = src.topics[topic].second;
    t.paragraphs.push_back({cur, curWrap});
    textBefore += cur.size();
    cur.clear();
    hasCur = false;
  }
  void Add(HelpSource& src, const std::string& text, bool wrap, const std::vector<LineRef>& refs,
           const std::string& where) {
    // A paragraph has one wrap mode, so a change of mode closes it.
    if (hasCur && curWrap != wrap) Flush(src);
    if (hasCur && wrap) cur += ' ';
    // Taken after the joining blank, so that the blank counts in the positions below.
    const size_t base = cur.size();
    cur += text;
    if (!wrap) cur += '\r';
    hasCur = true;
    curWrap = wrap;
    HelpTopicData& t = src.topics[topic].second;
    for (const LineRef& r : refs) {
      src.pending.push_back({topic, t.refs.size(), r.target, where});
      // Positions count from 1: after a flushed "ab\r" (3) and a current "cd" plus blank (3), a
      // reference at pos 0 gets 3 + 3 + 0 + 1 = 7. The target stays 0 until FinishHelpSource fills
      // it in.
      t.refs.push_back({0, static_cast<int32_t>(textBefore + base + r.pos + 1), static_cast<uint8_t>(r.len)});
    }
  }
  // Drops the empty lines at the end of a topic, such as those before the next .topic line. They
  // hold no references, so no position shifts.
  void End(HelpSource& src) {
    Flush(src);
    auto& ps = src.topics[topic].second.paragraphs;
    while (!ps.empty() && ps.back().text == "\r" && !ps.back().wrap) ps.pop_back();
  }
};

// The text of a line with its references taken out; an error text, or empty.
std::string TakeRefs(std::string_view line, std::string& text, std::vector<LineRef>& refs) {
  text.clear();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '{') {
      text += line[i];
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '{') {
      text += '{';
      ++i;
      continue;
    }
    size_t close = line.find('}', i);
    if (close == std::string_view::npos) return "a reference without its closing }";
    std::string_view inner = line.substr(i + 1, close - i - 1);
    // The last colon divides, so the text may hold colons itself: "{a:b:Name}" shows "a:b" and
    // points to Name.
    size_t colon = inner.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == inner.size())
      return "a reference is {text:Name} or {text:#number}";
    // The length is stored in a uint8_t and would be cut off above 255.
    if (colon > kRefTextMax) return "a reference text is longer than 255 characters";
    refs.push_back({text.size(), colon, std::string(inner.substr(colon + 1))});
    text += inner.substr(0, colon);
    i = close;
  }
  return {};
}

// ".topic Name 1100": an error text, or empty with name and context set.
std::string ParseTopicLine(std::string_view line, std::string& name, uint32_t& context) {
  std::string_view rest = line.substr(kTopicMark.size());
  auto word = [&rest]() {
    size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string_view();
    rest.remove_prefix(start);
    size_t end = rest.find(' ');
    std::string_view w = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return w;
  };
  name = std::string(word());
  std::string_view number = word();
  if (name.empty() || number.empty() || !word().empty()) return "expected \".topic Name number\"";
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), context);
  // Checking end rejects trailing characters, as in "11x"; ec catches numbers too large for 32
  // bits.
  if (ec != std::errc() || end != number.data() + number.size() || context > 0xFFFF)
    return "the help context is not a number from 0 to 65535";
  return {};
}

}  // namespace

bool AddHelpSource(const std::string& fileName, std::string_view utf8, HelpSource& src) {
  const size_t errorsBefore = src.errors.size();
  TopicBuilder b;
  bool inTopic = false;
  int number = 0;
  while (!utf8.empty()) {
    size_t nl = utf8.find('\n');
    std::string_view raw = utf8.substr(0, nl);
    utf8.remove_prefix(nl == std::string_view::npos ? utf8.size() : nl + 1);
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string where = fileName + ":" + std::to_string(number);
    auto fail = [&](const std::string& what) { src.errors.push_back(where + ": " + what); };
    std::string line;
    // Conversion comes before parsing, so positions and lengths count CP866 bytes, one per
    // character, not UTF-8 bytes.
    if (!ToCp866(raw, &line)) {
      fail("a character has no CP866 code");
      continue;
    }
    // The mark must be followed by a blank or the line's end, so ".topics" is ordinary text.
    if (line.rfind(kTopicMark, 0) == 0 && (line.size() == kTopicMark.size() || line[kTopicMark.size()] == ' ')) {
      if (inTopic) b.End(src);
      std::string name;
      uint32_t context = 0;
      if (std::string e = ParseTopicLine(line, name, context); !e.empty()) {
        fail(e);
        inTopic = false;
        continue;
      }
      // src spans all files, so duplicates are found across files too. The topic is still added,
      // and reading goes on.
      if (src.names.count(name) != 0) fail("the topic " + name + " is given twice");
      for (const auto& t : src.topics)
        if (t.first == context) fail("help context " + std::to_string(context) + " has two topics");
      src.names[name] = context;
      src.topics.push_back({context, HelpTopicData{}});
      b = TopicBuilder();
      b.topic = src.topics.size() - 1;
      inTopic = true;
      continue;
    }
    const bool blank = line.find_first_not_of(' ') == std::string::npos;
    if (!inTopic) {
      if (!blank) fail("text before the first .topic line");
      continue;
    }
    if (blank) {
      // Flushing before and after makes the empty line a paragraph of its own, a lone '\r', which
      // End can recognise.
      b.Flush(src);
      b.Add(src, "", false, {}, where);
      b.Flush(src);
      continue;
    }
    std::string text;
    std::vector<LineRef> refs;
    if (std::string e = TakeRefs(line, text, refs); !e.empty()) {
      fail(e);
      continue;
    }
    b.Add(src, text, line.front() != ' ', refs, where);
  }
  if (inTopic) b.End(src);
  // Compares counts because src may already hold errors from earlier files.
  return src.errors.size() == errorsBefore;
}

bool FinishHelpSource(HelpSource& src, bool checkContexts) {
  for (const HelpSource::PendingRef& p : src.pending) {
    uint32_t context = 0;
    // A number is only checked for its range; unlike a name, it needs no topic in these sources.
    if (!p.target.empty() && p.target.front() == '#') {
      std::string_view n = std::string_view(p.target).substr(1);
      auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), context);
      if (n.empty() || ec != std::errc() || end != n.data() + n.size() || context > 0xFFFF) {
        src.errors.push_back(p.where + ": " + p.target + " is not a help context number");
        continue;
      }
    } else if (auto it = src.names.find(p.target); it != src.names.end()) {
      context = it->second;
    } else {
      src.errors.push_back(p.where + ": no topic is named " + p.target);
      continue;
    }
    // The indexes were saved when the reference was read, so topics and their refs must not be
    // reordered or removed before this.
    src.topics[p.topic].second.refs[p.ref].ref = context;
  }
  if (checkContexts)
    for (const HelpContextInfo& c : kHelpContexts) {
      bool found = false;
      for (const auto& t : src.topics) found = found || t.first == c.context;
      if (!found)
        src.errors.push_back("help context " + std::to_string(c.context) + " (" + c.name + ") has no topic");
    }
  return src.errors.empty();
}

}  // namespace velmora
