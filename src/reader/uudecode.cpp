// Uudecoding: safe names, the scan into collection files and the decoder.
#include "reader/uudecode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/whole_file.h"
#include "reader/text_import.h"
#include "platform/file_io.h"

namespace velmora {

namespace {

// Gathers uuencoded texts into collection files and decodes those into real files. UudecodeScan
// works in two passes, since the parts of one file may be spread over several texts: it first
// appends every named text to its collection through AppendToUueFile, then runs DecodeUueFile on
// each collection noted. The decoder picks the set to decode from the header lines, builds the
// data in memory, and lets NameDecodedFile write them only when the set is whole. Failures come
// back as DOS codes, empty names or a status, and that status decides whether the collection file
// is kept.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiUpper(s[i]) != AsciiUpper(prefix[i])) return false;
  }
  return true;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Returns the next blank-separated word and leaves *pos just behind it, so repeated calls walk
// along the line. At the end of the line the word is empty. *pos must not be past the end on
// entry.
std::string_view Word(std::string_view s, size_t* pos) {
  while (*pos < s.size() && s[*pos] == ' ') ++*pos;
  size_t start = *pos;
  while (*pos < s.size() && s[*pos] != ' ') ++*pos;
  return s.substr(start, *pos - start);
}

bool AllDigits(std::string_view s, bool octal) {
  // An empty word is no number, so a missing field fails the callers' checks.
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [octal](char c) {
    return c >= '0' && c <= (octal ? '7' : '9');
  });
}

// Has no overflow check: callers allow at most 9 digits, and 999999999 still fits in 32 bits.
uint32_t DecimalOf(std::string_view s) {
  uint32_t n = 0;
  for (char c : s) n = n * 10 + static_cast<uint32_t>(c - '0');
  return n;
}

// "section K of T of file NAME ..." (T may be unknown: 0).
struct SectionLine {
  uint32_t number = 0;
  uint32_t total = 0;
  std::string raw_name;
};

// "section 2 of 5 of file a.zip" gives number 2, total 5 and name "a.zip". Anything after the name
// is ignored.
std::optional<SectionLine> ParseSectionLine(std::string_view line) {
  if (!StartsNoCase(line, "section ")) return std::nullopt;
  size_t pos = 8;
  std::string_view k = Word(line, &pos);
  if (!AllDigits(k, false) || k.size() > 9) return std::nullopt;
  SectionLine out;
  out.number = DecimalOf(k);
  std::string_view w = Word(line, &pos);
  if (StartsNoCase(w, "of") && w.size() == 2) {
    std::string_view t = Word(line, &pos);
    if (AllDigits(t, false) && t.size() <= 9) {
      out.total = DecimalOf(t);
      w = Word(line, &pos);
    }
  }
  if (!(StartsNoCase(w, "of") && w.size() == 2)) return std::nullopt;
  w = Word(line, &pos);
  if (!(StartsNoCase(w, "file") && w.size() == 4)) return std::nullopt;
  out.raw_name = std::string(Word(line, &pos));
  // Sections count from 1, as DecodeSections does, so number 0 is refused.
  if (out.number == 0 || out.raw_name.empty()) return std::nullopt;
  return out;
}

// "begin MODE NAME": the raw name, or nullopt.
std::optional<std::string> ParseBeginLine(std::string_view line) {
  if (!StartsNoCase(line, "begin ")) return std::nullopt;
  size_t pos = 6;
  std::string_view mode = Word(line, &pos);
  // Requiring an octal mode of at most 4 digits keeps prose such as "begin the work" from being
  // taken for a header.
  if (!AllDigits(mode, true) || mode.size() > 4) return std::nullopt;
  if (pos >= line.size()) return std::nullopt;
  // Word stopped at the blank behind the mode, so the name starts one further on and may hold
  // blanks itself: "begin 644 my file.txt" gives "my file.txt".
  return std::string(TrimEnd(line.substr(pos + 1)));
}

bool IsEndLine(std::string_view line) { return TrimEnd(line) == "end"; }

// The byte count of a data line: (c - 20h) & 3Fh, so that "`" (and a blank) is 0.
size_t UueCount(char c) { return static_cast<size_t>((static_cast<unsigned char>(c) - 32) & 63); }

// A data line: all characters in 20h..60h and a length that fits its count: at least the
// characters its bytes need, at most whole groups and one check character.
bool IsUueDataLine(std::string_view line) {
  line = line.substr(0, line.size() - (!line.empty() && line.back() == '\r' ? 1 : 0));
  if (line.empty()) return false;
  for (char c : line) {
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b > 96) return false;
  }
  size_t n = UueCount(line[0]);
  size_t chars = line.size() - 1;
  if (n == 0) return chars <= 1;
  // For "M" the count is 45, so 60 or 61 characters must follow. For a count of 1, between 2 and 5
  // are accepted, which admits a last group cut to what its byte needs.
  return chars >= (n * 4 + 2) / 3 && chars <= (n + 2) / 3 * 4 + 1;
}

// Turns each 4 characters into 3 bytes; the line must not be empty. "#0V%T" has count 3 and the
// values 16, 54, 5 and 52, which give the bytes 67, 97 and 116, "Cat".
void DecodeUueLine(std::string_view line, std::string* out) {
  size_t n = UueCount(line[0]);
  auto six = [&](size_t i) -> unsigned {
    // Characters missing at the end of the line count as 0, so a shortened last group can still be
    // read.
    return i < line.size() ? (static_cast<unsigned char>(line[i]) - 32) & 63 : 0;
  };
  for (size_t g = 0, i = 1; g < n; g += 3, i += 4) {
    unsigned c0 = six(i), c1 = six(i + 1), c2 = six(i + 2), c3 = six(i + 3);
    out->push_back(static_cast<char>((c0 << 2) | (c1 >> 4)));
    // The last group may stand for fewer than 3 bytes; its padding is not written.
    if (g + 1 < n) out->push_back(static_cast<char>(((c1 & 15) << 4) | (c2 >> 2)));
    if (g + 2 < n) out->push_back(static_cast<char>(((c2 & 3) << 6) | c3));
  }
}

// "sum -r/size S/N entire input file": N, or nullopt.
std::optional<uint64_t> EntireSize(std::string_view line) {
  size_t e = line.find(" entire input file");
  if (!StartsNoCase(line, "sum -r/size ") || e == std::string_view::npos) return std::nullopt;
  // Searches backwards from the phrase: "sum -r/size 12345/6789 entire input file" gives 6789. The
  // slash inside "-r/size" is at index 6 and is ruled out by the limit of 11.
  size_t slash = line.rfind('/', e);
  if (slash == std::string_view::npos || slash < 11) return std::nullopt;
  std::string_view n = line.substr(slash + 1, e - slash - 1);
  // 18 digits fit in 64 bits, so the sum below cannot overflow.
  if (!AllDigits(n, false) || n.size() > 18) return std::nullopt;
  uint64_t v = 0;
  for (char c : n) v = v * 10 + static_cast<uint64_t>(c - '0');
  return v;
}

// What one section gave: its data, whether its "end" line came, the announced size.
struct SectionData {
  bool saw_end = false;
  std::optional<uint64_t> entire;
};

// Decodes one section from the line after its header (or its begin line) up to the next
// section line: data start at its first data line; a count of 0, an "end" line or a line
// that is no data line ends them; after them only "end" and the size line count.
SectionData DecodeSection(const std::vector<std::string>& lines, size_t from,
                          std::string* out) {
  enum { kBefore, kIn, kAfter } state = kBefore;
  SectionData got;
  for (size_t i = from; i < lines.size(); ++i) {
    // Trimming only tests for emptiness. The line itself is kept whole, since a trailing blank is
    // a valid character with the value 0.
    std::string_view line = TrimEnd(lines[i]).empty() ? std::string_view() : lines[i];
    if (line.empty()) continue;  // empty lines (a mailer's or an editor's) are skipped
    if (ParseSectionLine(line)) break;
    // Once the data have ended, a later line that merely looks like data, such as part of a
    // signature, is not decoded.
    if (state != kAfter && IsUueDataLine(line)) {
      if (UueCount(line[0]) == 0) {
        // A zero count ends the data only after some were seen; before that the line is skipped.
        state = state == kIn ? kAfter : state;
        continue;
      }
      DecodeUueLine(line, out);
      state = kIn;
      continue;
    }
    if (state == kIn) state = kAfter;
    // Lower-case letters lie above 60h, so "end" is never taken for data and reaches this test. It
    // counts even when no data came before it, which makes an empty file a whole one.
    if (IsEndLine(line)) {
      got.saw_end = true;
      state = kAfter;
    } else if (auto size = EntireSize(line)) {
      got.entire = size;
    }
  }
  return got;
}

// Repeats after short writes until all bytes are out. FileIo returns a negative errno on failure;
// a result of 0 is treated as a fault too, as the loop would otherwise never end.
int WriteAll(int fd, std::string_view bytes) {
  FileIo& io = CurrentFileIo();
  size_t done = 0;
  while (done < bytes.size()) {
    std::int64_t n = io.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return n < 0 ? DosErrorFromErrno(static_cast<int>(-n)) : kDosWriteFault;
    done += static_cast<size_t>(n);
  }
  return 0;
}

std::string JoinDir(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

// Writes the decoded bytes to a temporary file in the target and names it with the first
// free one of name, name.1, name.2 ...: the full name, or "" when that failed.
std::string NameDecodedFile(const std::string& dir, const std::string& name,
                            std::string_view bytes) {
  // The temporary file lies in the target directory, so the later rename stays within one file
  // system.
  std::string temp = UniqueTempName(dir, ".uud");
  if (temp.empty()) return {};
  FileIo& io = CurrentFileIo();
  int fd = io.Open(temp.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  // Synced before the rename, so that the final name does not appear ahead of its data on the
  // disk.
  bool ok = fd >= 0 && WriteAll(fd, bytes) == 0 && io.Sync(fd) == 0;
  // The close comes first in the expression, so the descriptor is released even when writing
  // failed.
  if (fd >= 0) ok = io.Close(fd) == 0 && ok;
  // Tries the plain name, then name.1 up to name.1000. Only an existing target leads to the next
  // try; any other error ends the loop, and the temporary file is erased.
  for (int i = 0; ok && i <= kUueFreeNameTries; ++i) {
    std::string target = JoinDir(dir, i == 0 ? name : name + "." + std::to_string(i));
    int r = RenameFile(temp, target);
    if (r == 0) {
      ::chmod(target.c_str(), 0644);
      SyncDirectory(dir);
      return target;
    }
    if (r != kDosFileExists) break;
  }
  (void)EraseFile(temp);
  return {};
}

// The set a collection file describes: its safe name and whether it is single-part.
struct UueSet {
  std::string name;
  bool single_part = false;
  size_t begin_line = 0;
};

// The first header line with a usable name decides: a section line means a set of parts, a begin
// line a single part whose data follow that line. Headers whose names have no safe form are passed
// over.
std::optional<UueSet> FindUueSet(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto s = ParseSectionLine(lines[i])) {
      std::string name = SafeUueName(s->raw_name);
      if (!name.empty()) return UueSet{name, false, 0};
    } else if (auto b = ParseBeginLine(lines[i])) {
      std::string name = SafeUueName(*b);
      if (!name.empty()) return UueSet{name, true, i};
    }
  }
  return std::nullopt;
}

// Sections 1 to the total, each from the first of its header lines that names the set.
// Without a known total the sections go on while they follow one another.
struct MultiPart {
  bool whole = false;
  std::optional<uint64_t> entire;
};

// Finds where each section starts, then decodes them in number order, so the parts may lie in any
// order in the file. On a gap it returns with whole still false, and the caller discards the data
// added to out so far.
MultiPart DecodeSections(const std::vector<std::string>& lines, const std::string& name,
                         std::string* out) {
  std::map<uint32_t, size_t> first_line;
  uint32_t total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto s = ParseSectionLine(lines[i]);
    if (!s || SafeUueName(s->raw_name) != name) continue;
    // emplace keeps the first entry, so a part that was appended twice is decoded once.
    first_line.emplace(s->number, i);
    // The first total other than 0 holds for the whole set.
    if (total == 0) total = s->total;
  }
  MultiPart got;
  for (uint32_t k = 1; total == 0 || k <= total; ++k) {
    auto at = first_line.find(k);
    if (at == first_line.end()) return got;
    SectionData section = DecodeSection(lines, at->second + 1, out);
    if (section.entire) got.entire = section.entire;
    // With a total of 3, section 3 is the last and must carry the "end" line. With no total, the
    // first section that has one is the last.
    bool last = total == 0 ? section.saw_end : k == total;
    if (last) {
      got.whole = section.saw_end;
      return got;
    }
  }
  return got;
}

}  // namespace

std::string SafeUueName(std::string_view raw) {
  raw = TrimEnd(raw);
  // Either separator cuts, so "..\dir/.profile" becomes ".profile" here and "_profile" below.
  size_t cut = raw.find_last_of("/\\");
  if (cut != std::string_view::npos) raw.remove_prefix(cut + 1);
  if (raw.empty() || raw == "." || raw == "..") return {};
  if (std::any_of(raw.begin(), raw.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    return {};
  }
  // The cut counts bytes from the front, so a very long name loses its extension.
  std::string name(raw.substr(0, kUueNameMax));
  if (name[0] == '.') name[0] = '_';
  return name;
}

// Names that differ only in the case of ASCII letters share one file: "File.zip" and "file.ZIP"
// both give "FILE.ZIP.UUE".
std::string UueCollectionName(std::string_view safe_name) {
  std::string name;
  for (char c : safe_name) name.push_back(AsciiUpper(c));
  return name + ".UUE";
}

std::string FindUueFileName(const std::vector<std::string>& lines) {
  size_t n = std::min(lines.size(), kUueScanLines);
  for (size_t i = 0; i < n; ++i) {
    // The first header found ends the search, even if its name later turns out to have no safe
    // form.
    if (auto s = ParseSectionLine(lines[i])) return s->raw_name;
    if (auto b = ParseBeginLine(lines[i])) return *b;
  }
  return {};
}

int AppendToUueFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    if (line == std::string(1, '\0')) continue;
    bytes += line;
    bytes += '\n';
  }
  FileIo& io = CurrentFileIo();
  int fd = io.Open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return DosErrorFromErrno(-fd);
  std::int64_t old_size = io.Seek(fd, 0, SEEK_END);
  // The old length is the point to cut back to when the write fails, so no half text stays in the
  // collection for a later scan to read.
  int err = old_size < 0 ? DosErrorFromErrno(static_cast<int>(-old_size)) : WriteAll(fd, bytes);
  if (err != 0 && old_size >= 0) (void)io.Truncate(fd, old_size);
  // A close error is reported only when no earlier step failed, so the first cause is the one
  // returned.
  if (io.Close(fd) != 0 && err == 0) err = kDosWriteFault;
  return err;
}

UueDecodeResult DecodeUueFile(const std::string& target_dir, const std::string& collection) {
  UueDecodeResult result;
  std::string text;
  if (!ReadWholeFile(collection, kUueCollectionMax, /*followLinks=*/false, text)) {
    result.status = UueDecodeStatus::kUnreadable;
    return result;
  }
  const std::vector<std::string> lines = SplitTextLines(text);
  std::optional<UueSet> set = FindUueSet(lines);
  // The status is still its default, kNothing.
  if (!set) return result;
  std::string data;
  MultiPart got;
  if (set->single_part) {
    SectionData section = DecodeSection(lines, set->begin_line + 1, &data);
    got = MultiPart{section.saw_end, section.entire};
  } else {
    got = DecodeSections(lines, set->name, &data);
  }
  // Tested before anything is written, so an incomplete set leaves no output file behind.
  if (!got.whole) {
    result.status = UueDecodeStatus::kIncomplete;
    return result;
  }
  result.output = NameDecodedFile(target_dir, set->name, data);
  if (result.output.empty()) {
    result.status = UueDecodeStatus::kWriteFailed;
  } else if (got.entire && *got.entire != data.size()) {
    result.status = UueDecodeStatus::kSizeMismatch;
  } else {
    result.status = UueDecodeStatus::kDecoded;
  }
  return result;
}

// Leaves only kDecoded and kNothing, whose collection files the scan erases.
bool KeepsUueCollection(UueDecodeStatus status) {
  return status == UueDecodeStatus::kIncomplete || status == UueDecodeStatus::kUnreadable ||
         status == UueDecodeStatus::kSizeMismatch || status == UueDecodeStatus::kWriteFailed;
}

UudecodeRun UudecodeScan(const std::string& target_dir, const NextMsgText& next,
                         const UueDecodeProgress& progress) {
  UudecodeRun run;
  struct stat st {};
  // Creating files in a directory needs both write and search permission, so target_ok is also
  // false for a directory without them.
  run.target_ok = !target_dir.empty() && ::stat(target_dir.c_str(), &st) == 0 &&
                  S_ISDIR(st.st_mode) && ::access(target_dir.c_str(), W_OK | X_OK) == 0;
  if (!run.target_ok) return run;
  std::vector<std::string> lines;
  // The same vector is passed each time and is not cleared here, so the callback has to replace
  // its contents.
  while (next(&lines)) {
    std::string name = SafeUueName(FindUueFileName(lines));
    if (name.empty()) continue;
    std::string collection = JoinDir(target_dir, UueCollectionName(name));
    // A failed append skips only this text; the collection is still decoded if another text was
    // added to it.
    if (AppendToUueFile(collection, lines) != 0) {
      ++run.append_errors;
      continue;
    }
    // Each collection is noted once, however many texts went into it, so it is decoded once per
    // scan.
    if (std::find(run.collections.begin(), run.collections.end(), collection) ==
        run.collections.end()) {
      run.collections.push_back(collection);
    }
  }
  std::sort(run.collections.begin(), run.collections.end());
  for (const std::string& collection : run.collections) {
    // The results stored so far, plus one, give the index counted from 1.
    if (progress) progress(run.results.size() + 1, run.collections.size());
    run.results.push_back(DecodeUueFile(target_dir, collection));
    // Runs only after the decoder is done with the collection, and a failed erase does not change
    // the result.
    if (!KeepsUueCollection(run.results.back().status)) (void)EraseFile(collection);
  }
  return run;
}

}  // namespace velmora
