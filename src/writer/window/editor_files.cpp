// The editor window's files: reading, writing whole, the autosave files, the stamp.
#include "writer/window/editor_files.h"

#include <sys/stat.h>

#include "core/errors.h"
#include "core/fileio.h"

namespace velmora {

namespace {

constexpr char kSoftBreak = '\x8D';
constexpr char kBoxLine = '\xC4';
constexpr int kSlotCount = 3;

// Splits at CR, LF or CR LF and drops the line ends, so "a\r\nb\rc" gives "a", "b" and "c". A line
// end closes a line but opens none: "a\n" is one line, and "a\n\n" is "a" followed by an empty
// line. Empty input gives no lines.
std::vector<std::string> SplitTextLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      // The move leaves `cur` valid but with unspecified content, so it is emptied explicitly.
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

// The modification time of a file in nanoseconds; -1 when it names nothing.
int64_t FileTimeNs(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

int ReadEditorFile(const std::string& name, std::vector<std::string>& lines) {
  lines.clear();
  if (!FileExists(name)) return kFileMissing;
  const int64_t size = GetFileSize(name);
  if (size < 0) return kFileMissing;
  std::string bytes(static_cast<size_t>(size), '\0');
  // `lines` is filled only after a successful read, so a failure code comes with the vector
  // emptied at the top.
  if (const int code = ReadFileBlock(name, bytes.data(), bytes.size()); code != 0) return code;
  lines = SplitTextLines(bytes);
  return 0;
}

std::string EditorFileBytes(const std::vector<std::string>& lines, EditorFileKind kind) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  if (kind == EditorFileKind::kMessage)
    for (char& c : out)
      if (c == kSoftBreak) c = 'H';
  return out;
}

int WriteEditorFile(const std::string& name, const std::vector<std::string>& lines, EditorFileKind kind) {
  return WriteFileAtomically(name, EditorFileBytes(lines, kind));
}

std::string AutosaveFileName(const std::string& tempDir, int slot) {
  return tempDir + "autosave." + std::to_string(slot);
}

std::string FindAutosaveFile(const std::string& tempDir, int slot, const std::vector<bool>& freeSlots) {
  // A slot outside 0 to 2, such as the -1 that EditorWindow::Load passes without a context, goes
  // straight to the search among the free slots.
  if (slot >= 0 && slot < kSlotCount && FileTimeNs(AutosaveFileName(tempDir, slot)) >= 0)
    return AutosaveFileName(tempDir, slot);
  std::string best;
  int64_t bestTime = -1;
  for (int other = 0; other < kSlotCount && other < static_cast<int>(freeSlots.size()); ++other) {
    if (!freeSlots[static_cast<size_t>(other)]) continue;
    const std::string name = AutosaveFileName(tempDir, other);
    const int64_t t = FileTimeNs(name);
    // FileTimeNs gives -1 for a missing file, which cannot beat the starting -1. With equal times
    // the lower slot stays chosen.
    if (t > bestTime) {
      bestTime = t;
      best = name;
    }
  }
  return best;
}

std::string NotepadStampLine(const std::string& date, const std::string& time) {
  return std::string(6, kBoxLine) + "< " + date + " " + time + " >" + std::string(36, kBoxLine);
}

}  // namespace velmora
