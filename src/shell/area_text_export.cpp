// The text of a whole area for the area export.
#include "shell/area_text_export.h"

#include "core/datetime.h"
#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "reader/export_header.h"
#include "reader/kludge_lines.h"

namespace velmora {

namespace {

// Turns the messages of an open base into export text. WriteAreaText steps through the base and,
// for each message, collects the header fields, has AreaExportLines filter and space the body,
// then appends header, lines and an empty line to the output. The two share the address pair,
// which kludge lines in the body may change.
constexpr int32_t kExportLineMax = 80;

bool IsBlankLine(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

bool Hidden(const std::string& line, const MsgBase& base, const AreaTextSource& src) {
  if (base.ShowKludges) return false;
  for (const std::string& entry : src.hiddenKludges)
    if (IsHiddenLine(line, entry)) return true;
  return false;
}

}  // namespace

std::vector<std::string> AreaExportLines(MsgBase& base, const AreaTextSource& src,
                                         FidoAddr& orig, FidoAddr& dest) {
  std::vector<std::string> lines;
  bool prevQuote = false;
  bool prevText = false;  // the last kept line was unquoted and not blank
  while (!base.EndOfText()) {
    std::string line = base.GetLine(kExportLineMax);
    if (line.size() == 1 && line[0] == '\0') break;
    if (!line.empty() && line[0] == kKludgeMark) {
      // Parsed before the hiding test, so a kludge line left out of the text still supplies its
      // address.
      ParseAddrKludge(line, orig, dest);
      if (Hidden(line, base, src)) continue;
    }
    const bool quote = IsQuoteLine(line), blank = IsBlankLine(line);
    // A blank line clears both flags, so no second gap is added where one exists. The lines
    // "text", "> quote", "reply" come out with an empty line on each side of the quote.
    if ((quote && prevText) || (!quote && !blank && prevQuote)) lines.emplace_back();
    lines.push_back(line);
    prevQuote = quote;
    prevText = !quote && !blank;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

int32_t WriteAreaText(MsgBase& base, const AreaTextSource& src, int32_t total, std::string& out,
                      const std::function<void(int32_t)>& progress) {
  int32_t n = 0;
  for (base.SeekMsg(-1); base.MsgFound(); base.SeekNext()) {
    ++n;
    if (progress) progress(n);
    base.ReadHeader(false);
    ExportHeader h;
    h.areaDescr = src.descr;
    h.ownAddr = src.ownAddr;
    h.areaTag = src.tag;
    h.shownNum = n;
    h.total = total;
    h.fromName = base.GetFrom();
    h.toName = base.GetTo();
    h.subject = base.GetSubj();
    h.dateText = base.GetDate();
    h.timeText = base.GetTime();
    FormatMsgDate(h.dateText, h.timeText);
    base.ReadText();
    FidoAddr orig{}, dest{};
    base.GetOrig(orig);
    base.GetDest(dest);
    // The body must be read before the header block is built, although it is written after it:
    // orig starts from the message header and may be changed by kludge lines here.
    std::vector<std::string> lines = AreaExportLines(base, src, orig, dest);
    h.origAddr = AddrToStr(orig);
    out += ExportHeaderText(h);
    for (const std::string& line : lines) out += line + "\n";
    out += "\n";
  }
  return n;
}

}  // namespace velmora
