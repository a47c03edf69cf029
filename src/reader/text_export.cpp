// The message export as text: layout, text-only lines and the checked export file.
#include "reader/text_export.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "core/errors.h"
#include "core/fileio.h"
#include "platform/file_io.h"

namespace velmora {

namespace {

bool BeginsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The slash stays in the result: "out/a.txt" gives "out/", and a bare "a.txt" gives "./", so a
// file name can be appended directly.
std::string DirOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string("./") : name.substr(0, slash + 1);
}

// FileIo reports failure as a negated errno, so -2 is turned back into 2 before the mapping to a
// DOS code.
int Dos(std::int64_t negated_errno) {
  return DosErrorFromErrno(static_cast<int>(-negated_errno));
}

}  // namespace

// With "Hi", "... tag", "--- x", " * Origin" and tear_line 3, indexes 2 and 1 are dropped, then
// the origin at index 3, leaving "Hi".
std::vector<std::string> TextOnlyLines(const std::vector<std::string>& lines, size_t tear_line) {
  std::vector<bool> drop(lines.size(), false);
  if (tear_line >= 1 && tear_line <= lines.size() && BeginsWith(lines[tear_line - 1], "---")) {
    drop[tear_line - 1] = true;
    if (tear_line >= 2 && BeginsWith(lines[tear_line - 2], "... ")) drop[tear_line - 2] = true;
  }
  // The origin: the last " * O" line, when it stands after the tearline (or no tearline).
  size_t from = tear_line >= 1 && tear_line <= lines.size() && drop[tear_line - 1] ? tear_line : 0;
  // Counting down finds the last origin and leaves earlier lookalikes alone; i is one-based, so
  // the unsigned counter stops at 0 without wrapping.
  for (size_t i = lines.size(); i > from; --i) {
    if (BeginsWith(lines[i - 1], " * O")) {
      drop[i - 1] = true;
      break;
    }
  }
  std::vector<std::string> kept;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!drop[i]) kept.push_back(lines[i]);
  }
  return kept;
}

std::string ExportMsgText(const ExportHeader& header, const std::vector<std::string>& lines,
                          bool text_only, size_t tear_line) {
  std::string out = text_only ? std::string() : ExportHeaderText(header);
  for (const std::string& line : text_only ? TextOnlyLines(lines, tear_line) : lines) {
    out += line;
    out += '\n';
  }
  out += "\n\n";
  return out;
}

TextExportFile::~TextExportFile() { Abandon(); }

int TextExportFile::Open(const std::string& name, ExportMode mode) {
  // An uncommitted earlier run is undone first, while name_, mode_ and temp_ still describe it.
  Abandon();
  FileIo& io = CurrentFileIo();
  name_ = name;
  mode_ = mode;
  failed_ = false;
  if (mode == ExportMode::kOverwrite) {
    temp_ = UniqueTempName(DirOf(name), ".export");
    if (temp_.empty()) return kDosCannotMake;
    fd_ = io.Open(temp_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd_ < 0) {
      int err = Dos(fd_);
      fd_ = -1;
      (void)EraseFile(temp_);
      temp_.clear();
      return err;
    }
    ::fchmod(fd_, 0644);
    // Set only once the descriptor is usable; before that Abandon does nothing, so the failure
    // paths above clean up themselves.
    running_ = true;
    return 0;
  }
  fd_ = io.Open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    int err = Dos(fd_);
    fd_ = -1;
    return err;
  }
  // The seek also puts the offset at the end, which the writes rely on because the file is opened
  // without O_APPEND.
  old_size_ = io.Seek(fd_, 0, SEEK_END);
  if (old_size_ < 0) {
    int err = Dos(old_size_);
    (void)io.Close(fd_);
    fd_ = -1;
    return err;
  }
  running_ = true;
  return 0;
}

int TextExportFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return kDosInvalidHandle;
  FileIo& io = CurrentFileIo();
  size_t done = 0;
  // A short write continues from where it stopped; a result of 0 counts as a fault, since retrying
  // it could loop forever.
  while (done < bytes.size()) {
    std::int64_t n = io.Write(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      failed_ = true;
      return n < 0 ? Dos(n) : kDosWriteFault;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int TextExportFile::Commit() {
  if (fd_ < 0 || failed_) return kDosInvalidHandle;
  FileIo& io = CurrentFileIo();
  // The data is synced before the rename, so the final name is not given to text that may still be
  // unwritten.
  int err = io.Sync(fd_) == 0 ? 0 : kDosWriteFault;
  if (err == 0) {
    int closed = io.Close(fd_);
    // Cleared whatever close returned, so Abandon cannot close the same descriptor twice.
    fd_ = -1;
    if (closed != 0) err = Dos(closed);
  }
  if (err == 0 && mode_ == ExportMode::kOverwrite) {
    err = ReplaceFile(temp_, name_);
    if (err == 0) temp_.clear();
  }
  if (err != 0) {
    Abandon();
    return err;
  }
  // From here the destructor's Abandon returns at once; otherwise it would cut a committed append
  // back to old_size_.
  running_ = false;
  SyncDirectory(DirOf(name_));
  return 0;
}

// For an overwrite, undoing means closing and erasing the temporary file, as the target is
// untouched until ReplaceFile.
void TextExportFile::Abandon() {
  if (!running_) return;
  running_ = false;
  FileIo& io = CurrentFileIo();
  if (mode_ == ExportMode::kAppend) {
    // Reopened when the descriptor went with a failed close: the cut back matters more.
    int fd = fd_ >= 0 ? fd_ : io.Open(name_.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (fd >= 0) {
      (void)io.Truncate(fd, old_size_);
      if (fd != fd_) (void)io.Close(fd);
    }
  }
  if (fd_ >= 0) (void)io.Close(fd_);
  fd_ = -1;
  if (!temp_.empty()) (void)EraseFile(temp_);
  temp_.clear();
  failed_ = false;
}

}  // namespace velmora
