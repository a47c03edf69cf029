// The clipboard layout of copied messages, written and read back.
#include "reader/msg_clip_text.h"

#include "core/strutil.h"
#include "reader/export_header.h"
#include "reader/from_line.h"
#include "reader/kludge_lines.h"
#include "reader/msg_attrs.h"
#include "reader/text_import.h"

namespace velmora {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Columns of the header lines, counted from 0.
constexpr size_t kFieldFrom = 8;
constexpr size_t kAttrColumn = 44, kAttrMax = 200;
constexpr size_t kNameLen = 36;
constexpr size_t kAddrColumn = 44;
constexpr size_t kDateColumn = 60;
constexpr size_t kSubjLen = 80;
// A header: the separator, Msg#, From, To, Subj and the rule.
constexpr size_t kHeaderLines = 6;

constexpr std::string_view kDroppedKludges[] = {"INTL", "PID", "TOPT", "FMPT", "MSGID", "REPLY",
                                                "FLAGS"};

// Pads to `column` characters, or adds one blank when the text reaches it already.
void PadAfter(std::string& line, size_t column) {
  if (line.size() < column) {
    line.append(column - line.size(), ' ');
  } else {
    line += ' ';
  }
}

std::string Cut(std::string_view line, size_t from, size_t len) {
  if (from >= line.size()) return {};
  return TrimRightBlanks(line.substr(from, len));
}

// The address words as they stand: a point of five digits (2:5020/1042.12345) is kept,
// which StrToAddr would drop.
FidoAddr ParsedAddr(const std::string& text) {
  FidoAddr a{};
  ParseAddrInto(RemoveBlanks(text), a);
  return a;
}

// The To line: the name, and in netmail the address after column 45 (the last word, so
// that a long point address stays whole).
void ReadToLine(std::string_view line, PastedMsg& m) {
  m.to = Cut(line, kFieldFrom, kNameLen);
  if (line.size() <= kAddrColumn) return;
  std::string tail = Trim(line.substr(kAddrColumn));
  const size_t blank = tail.rfind(' ');
  m.dest = ParsedAddr(blank == std::string::npos ? tail : tail.substr(blank + 1));
}

PastedMsg ReadHeader(const std::vector<std::string>& lines, size_t at) {
  PastedMsg m;
  // Every word of the attribute text ends with a blank, the last one too.
  m.attrs = AttrWordFromText(Cut(lines[at + 1], kAttrColumn, kAttrMax) + " ");
  const FromLineFields from = ReadFromLine(lines[at + 2]);
  m.from = from.name;
  m.orig = ParsedAddr(from.address);
  m.date = ExportDateToMsgDate(from.date);
  m.time = from.time;
  ReadToLine(lines[at + 3], m);
  m.subject = Cut(lines[at + 4], kFieldFrom, kSubjLen);
  return m;
}

}  // namespace

std::string ClipMsgText(const ClipMsgHeader& h, const std::vector<std::string>& lines) {
  std::string out = ExportAreaLine(h.areaDescr, h.ownAddr, h.areaTag);
  out += kCrLf;
  std::string num = " Msg# :";
  if (h.shownNum != 0) {
    num += ' ';
    num += IntToStr(h.shownNum);
    num += " of ";
    num += IntToStr(h.total);
    num += "  ";
  }
  num = PadRightSpaces(num, kAttrColumn + 1);
  out += num + h.attrText;
  out += kCrLf;
  std::string from = " From : " + h.fromName;
  PadAfter(from, kAddrColumn + 1);
  from += h.origAddr;
  PadAfter(from, kDateColumn);
  out += from + h.dateText + "  " + h.timeText;
  out += kCrLf;
  std::string to = " To   : " + h.toName;
  if (!h.destAddr.empty()) {
    PadAfter(to, kAddrColumn + 1);
    to += h.destAddr;
  }
  out += to;
  out += kCrLf;
  out += " Subj : " + h.subject;
  out += kCrLf;
  out += std::string(kExportLineWidth, kExportLineChar);
  out += kCrLf;
  for (const std::string& line : lines) {
    out += line;
    out += kCrLf;
  }
  out += kCrLf;
  out += kCrLf;
  return out;
}

bool IsDroppedPasteKludge(std::string_view line) {
  for (std::string_view name : kDroppedKludges)
    if (IsKludgeNamed(line, name)) return true;
  return false;
}

std::vector<PastedMsg> ParseClipText(std::string_view text) {
  std::vector<PastedMsg> msgs;
  text = text.substr(0, text.find('\0'));
  const std::vector<std::string> lines = SplitTextLines(text);
  if (lines.empty() || lines[0].empty() || lines[0][0] != kExportLineChar) return msgs;
  const std::string& separator = lines[0];
  bool started = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == separator) {
      // A header with nothing after its rule creates no message.
      if (i + kHeaderLines >= lines.size()) break;
      msgs.push_back(ReadHeader(lines, i));
      started = true;
      i += kHeaderLines - 1;
      continue;
    }
    if (started && !IsDroppedPasteKludge(lines[i])) msgs.back().lines.push_back(lines[i]);
  }
  // The copy ends each text with two empty lines and wrote none of its own at the end.
  for (PastedMsg& m : msgs)
    while (!m.lines.empty() && m.lines.back().empty()) m.lines.pop_back();
  return msgs;
}

}  // namespace velmora
