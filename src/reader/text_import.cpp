// Reading exported text back into a new JAM base.
#include "reader/text_import.h"

#include <cstdio>
#include <memory>
#include <random>

#include "core/datetime.h"
#include "core/fidoaddr.h"
#include "core/fileio.h"
#include "core/strutil.h"
#include "core/whole_file.h"
#include "msgbase/factory.h"
#include "msgbase/msgbase_errors.h"
#include "reader/from_line.h"
#include "tv/base/cp866.h"
#include "writer/compose/own_address.h"

namespace velmora {

namespace {

// Columns of the header lines, counted from 0.
constexpr size_t kNameFrom = 8;
constexpr size_t kSubjLen = 80;
// The header block (area line to rule) and the empty lines that end each message.
constexpr size_t kHeaderLines = 6;
constexpr size_t kExportEndLines = 2;

constexpr const char* kMonths[2][12] = {
    {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
    {"\x9F\x8D\x82", "\x94\x85\x82", "\x8C\x80\x90", "\x80\x8F\x90", "\x8C\x80\x89",
     "\x88\x9E\x8D", "\x88\x9E\x8B", "\x80\x82\x83", "\x91\x85\x8D", "\x8E\x8A\x92",
     "\x8D\x8E\x9F", "\x84\x85\x8A"}};

std::string Rest(std::string_view line) {
  return line.size() > kNameFrom ? std::string(line.substr(kNameFrom)) : std::string();
}

int MonthNumber(const std::string& word) {
  const std::string up = UpStr(word);
  for (const auto& names : kMonths)
    for (int m = 0; m < 12; ++m)
      if (up == names[m]) return m + 1;
  return 0;
}

// The origin of the message before, the default of the next one's address.
struct Defaults {
  FidoAddr orig{};
};

void StartMessage(MsgBase& base, const std::vector<std::string>& lines, size_t at, Defaults& d) {
  const std::string& fromLine = lines[at + 2];
  const std::string& toLine = lines[at + 3];
  const std::string& subjLine = lines[at + 4];
  const FromLineFields from = ReadFromLine(fromLine);
  FidoAddr orig = d.orig;
  // A point of five digits (2:5020/1042.12345) is kept whole.
  if (!ParseFullAddress(RemoveBlanks(from.address), d.orig, orig)) orig = d.orig;
  d.orig = orig;
  base.NewMsg();
  base.SetFrom(from.name);
  // The To and Subj lines end with their values, as the export wrote them: taken whole,
  // a trailing blank included, never cut at a column. The export writes no destination,
  // so it stays the previous message's (none for the first).
  base.SetTo(Rest(toLine));
  base.SetSubj(Rest(subjLine).substr(0, kSubjLen));
  base.SetDate(ExportDateToMsgDate(from.date));
  base.SetTime(from.time);
  base.SetAreaKind(AreaKind::kEcho);
  base.SetOrig(orig);
  base.SetDest(FidoAddr{});
}

// The lines of one message, held until the next header or the end: the two empty lines
// the export writes after every message are not part of its text.
class PendingMsg {
 public:
  bool started() const { return started_; }
  void Start() {
    started_ = true;
    lines_.clear();
  }
  void Add(const std::string& line) { lines_.push_back(line); }
  // Stores the message (after NewMsg and its header fields); false when the save failed.
  bool Save(MsgBase& base) {
    if (!started_) return true;
    started_ = false;
    size_t n = lines_.size();
    if (n >= kExportEndLines && lines_[n - 1].empty() && lines_[n - 2].empty()) n -= kExportEndLines;
    for (size_t i = 0; i < n; ++i) base.PutLine(lines_[i]);
    return MsgStored(base.SaveNewMsg());
  }

 private:
  bool started_ = false;
  std::vector<std::string> lines_;
};

// Every message of the exported lines into the base; false at the first failed save.
bool ImportMsgLines(MsgBase& base, const std::vector<std::string>& lines) {
  std::string separator;
  for (const std::string& l : lines)
    if (!TrimRightBlanks(l).empty()) {
      separator = l;
      break;
    }
  Defaults defaults;
  PendingMsg msg;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!separator.empty() && lines[i] == separator) {
      if (i + kHeaderLines >= lines.size()) break;  // a header at the very end is dropped
      if (!msg.Save(base)) return false;
      StartMessage(base, lines, i, defaults);
      msg.Start();
      i += kHeaderLines - 1;
      continue;
    }
    if (msg.started()) msg.Add(lines[i]);
  }
  return msg.Save(base);
}

}  // namespace

std::string ExportDateToMsgDate(std::string text) {
  size_t blanks = 0;
  for (char c : text) blanks += c == ' ';
  if (blanks == 3) text.erase(0, text.find(' ') + 1);
  size_t first = text.find(' ');
  if (first == std::string::npos) return text;
  size_t last = text.rfind(' ');
  size_t second = text.find(' ', first + 1);
  if (second == std::string::npos) second = text.size();
  std::string day = text.substr(0, first);
  std::string year = text.substr(last + 1);
  int month = MonthNumber(text.substr(first + 1, second - first - 1));
  char mm[8];
  std::snprintf(mm, sizeof mm, "%02d", month);
  return std::string(mm) + "-" + day + "-" + year;
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string NewImportBaseName(const std::string& dir, uint32_t packedNow, uint32_t random) {
  for (uint32_t serial = packedNow + random;; ++serial) {
    std::string name = LongToHex8(serial);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool taken = false;
    for (const char* ext : {"", ".jhr", ".jdt", ".jdx", ".jlr"})
      taken = taken || PathExists(dir + name + ext);
    if (!taken) return name;
  }
}

bool ImportMsgFromText(const std::string& dir, std::string& fileName) {
  static std::mt19937 rng{std::random_device{}()};
  // The text first: an unreadable one makes no base.
  std::string text;
  if (!ReadWholeFile(dir + fileName, kImportTextMax, /*followLinks=*/false, text)) return false;
  const std::string path = dir + NewImportBaseName(dir, GetPackedNow(), rng() % 100);
  std::unique_ptr<MsgBase> base;
  if (!OpenOrCreateMsgBase("J" + path, base)) return false;
  const bool saved = ImportMsgLines(*base, SplitTextLines(text));
  (void)CloseMsgBase(base);
  if (saved) fileName = path;
  return saved;
}

}  // namespace velmora
