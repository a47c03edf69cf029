// Character-set translation tables; see xlat.h.
//
// A translation file is a text of lines (LF, CR LF or CR):
//   - leading blanks are ignored; a line that then starts with ';' is a comment;
//   - the first five other lines (empty ones too) are a header;
//   - then a line starting with "END" (any case) ends the table;
//   - any other line: a label word, a blank, then the entry (a ';' starts a comment):
//     "\\" is 5Ch, '\' and a decimal number is that number modulo 256, anything else
//     is its first character. Entries go to 80h, 81h, ... up to FFh.
#include "core/xlat.h"

#include <algorithm>

#include "core/fileio.h"
#include "core/strutil.h"

namespace velmora {
namespace {

constexpr int kHeaderLines = 5;
constexpr size_t kFirstEntry = 0x80;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
  size_t p = 0;
  while (p < s.size() && IsBlank(s[p])) ++p;
  return s.substr(p);
}

std::string_view TrimBlanks(std::string_view s) {
  s = SkipBlanks(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool StartsWithEnd(std::string_view s) {
  if (s.size() < 3) return false;
  for (int k = 0; k < 3; ++k)
    if ((s[k] & ~0x20) != "END"[k]) return false;
  return true;
}

// The entry a table line gives, or -1 for none.
int EntryOf(std::string_view line) {
  size_t blank = 0;
  while (blank < line.size() && !IsBlank(line[blank])) ++blank;
  if (blank >= line.size()) return -1;
  std::string_view rest = line.substr(blank + 1);
  rest = TrimBlanks(rest.substr(0, rest.find(';')));
  if (rest.empty()) return -1;
  if (rest.size() >= 2 && rest[0] == '\\' && rest[1] == '\\') return 0x5C;
  int64_t n;
  if (rest[0] == '\\' && ReadNumber(rest.substr(1), INT32_MIN, INT32_MAX, n))
    return static_cast<int>(((n % 256) + 256) % 256);
  return static_cast<uint8_t>(rest[0]);
}

// The next line of `text` from `pos`, without its end (LF, CR LF or CR).
bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(pos, end - pos);
  pos = end + 1;
  if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  return true;
}

// Reads a translation file whole; anything past kMaxXlatFile bytes (far more than any
// table needs) is left unread rather than allocated.
constexpr int64_t kMaxXlatFile = 1 << 20;

bool ReadTextFile(const std::string& name, std::string& out) {
  int64_t size = GetFileSize(name);
  if (size < 0) return false;
  out.assign(static_cast<size_t>(std::min(size, kMaxXlatFile)), '\0');
  return ReadFileBlock(name, out.data(), out.size()) == 0;
}

void FillIdentity(XlatTable& table) {
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
}

}  // namespace

XlatTables::XlatTables() { FillIdentity(table_); }

void XlatTables::Configure(std::string_view path, std::vector<XlatPairFile> pairs) {
  path_ = WithBackslash(path);
  pairs_ = std::move(pairs);
  have_pair_ = false;
  loaded_file_.clear();
  FillIdentity(table_);
}

void XlatTables::ParseXlatFile(std::string_view contents, XlatTable& table) {
  FillIdentity(table);
  size_t pos = 0;
  size_t next = kFirstEntry;
  int header = 0;
  std::string_view line;
  while (next < table.size() && NextLine(contents, pos, line)) {
    line = SkipBlanks(line);
    if (!line.empty() && line[0] == ';') continue;
    if (header < kHeaderLines) {
      ++header;
      continue;
    }
    if (StartsWithEnd(line)) break;
    int entry = EntryOf(line);
    if (entry >= 0) table[next++] = static_cast<uint8_t>(entry);
  }
}

bool XlatTables::LoadXlatTable(std::string_view from, std::string_view to) {
  if (have_pair_ && from == pair_from_ && to == pair_to_) return true;
  const XlatPairFile* found = nullptr;
  for (const XlatPairFile& p : pairs_) {
    if (p.from == from && p.to == to) {
      found = &p;
      break;
    }
  }
  if (found == nullptr) return false;
  std::string name = path_ + found->file;
  if (!PathExists(name)) return false;
  if (found->file != loaded_file_ || loaded_file_.empty()) {
    std::string contents;
    if (!ReadTextFile(name, contents)) return false;
    ParseXlatFile(contents, table_);
    loaded_file_ = found->file;
  }
  have_pair_ = true;
  pair_from_ = from;
  pair_to_ = to;
  return true;
}

bool XlatTables::Ready(std::string_view from, std::string_view to) {
  return MayRecode(from, to) && LoadXlatTable(from, to);
}

void XlatTables::XlatInPlace(std::string& s, std::string_view from, std::string_view to) {
  if (!Ready(from, to)) return;
  for (char& c : s) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b >= kFirstEntry) c = static_cast<char>(table_[b]);
  }
}

std::string XlatTables::XlatHeaderStr(std::string_view s, std::string_view from,
                                      std::string_view to) {
  std::string r(s);
  XlatInPlace(r, from, to);
  return r;
}

XlatTables& SharedXlat() {
  static XlatTables tables;
  return tables;
}

}  // namespace velmora
