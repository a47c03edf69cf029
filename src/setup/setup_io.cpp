// Whole input files and private output files of the configuration.
#include "setup/setup_io.h"

#include <sys/stat.h>

#include "core/errors.h"
#include "core/fileio.h"
#include "platform/paths.h"

namespace velmora {
namespace {

// Reads a configuration file whole into memory, moves one aside under a backup name, or replaces
// one with private contents. Each of these returns a code, kDosOk on success, which DosErrorText
// turns into words for a report. They share no variables, but a private write changes the umask of
// the whole process while it lasts.
constexpr unsigned kPrivateMode = 0600;
constexpr int kMaxBackupNames = 100;

// Files created while this lives are private to the user.
class PrivateFileMode {
 public:
  // umask returns the mask it replaces, so one call both blocks the group and other bits and
  // yields what the destructor must put back.
  PrivateFileMode() : old_(umask(077)) {}
  ~PrivateFileMode() { umask(old_); }
  PrivateFileMode(const PrivateFileMode&) = delete;
  PrivateFileMode& operator=(const PrivateFileMode&) = delete;

 private:
  mode_t old_;
};

}  // namespace

int ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes, int64_t maxSize) {
  bytes.clear();
  if (!FileExists(name)) return kFileMissing;
  FileRecord f;
  if (!f.AssignChecked(name) || !f.RetryReset(OpenMode::kReadOnly)) return LastIoError;
  const int64_t size = f.Size();
  if (size < 0) return LastIoError;
  // Tested before the buffer is sized, so an oversized file costs no memory.
  if (size > maxSize) return kDosInvalidAccess;
  bytes.assign(static_cast<size_t>(size), 0);
  size_t got = 0;
  if (size > 0 && !f.RetryBlockRead(bytes.data(), bytes.size(), &got)) return LastIoError;
  // Had the file shrunk from 100 bytes to 60 after Size, the last 40 bytes here would be mere
  // zeros.
  if (got != bytes.size()) return kDosReadPastEnd;
  return f.Close() ? kDosOk : LastIoError;
}

int MoveToBackup(const std::string& name) {
  if (!PathExists(name)) return kDosOk;
  for (int i = 0; i < kMaxBackupNames; ++i) {
    std::string backup = name + ".bak" + (i == 0 ? std::string() : std::to_string(i));
    if (PathExists(backup)) continue;
    int e = RenameFile(name, backup);
    // The name can be taken after the check above. Only that result tries the next number; success
    // or another error ends the search.
    if (e != kDosFileExists) return e;
  }
  return kDosCannotMake;
}

int WritePrivateFile(const std::string& name, std::string_view contents) {
  // The replacement takes the mode of the file it replaces: an old file that others
  // could read is made private first, so the new contents never are.
  const std::string target = ResolveExistingPath(name);
  if (std::optional<PathInfo> old = StatPath(target); old && old->is_regular) {
    (void)SetPermissions(target, kPrivateMode);
  }
  // Has to live across the call below: the old mask returns only once the file is written.
  PrivateFileMode private_mode;
  return WriteFileAtomically(name, contents);
}

std::string DosErrorText(int code) {
  switch (code) {
    case kDosOk: return "no error";
    case kFileMissing:
    case kDosFileNotFound: return "no such file";
    case kDosPathNotFound: return "no such directory";
    case kDosTooManyOpenFiles: return "too many open files";
    case kDosAccessDenied: return "access denied";
    case kDosInvalidAccess: return "not a file of this kind (too large)";
    case kDosWriteProtected: return "read-only file system";
    case kDosCannotMake: return "cannot create a file in its directory";
    case kDosReadPastEnd: return "the file changed while it was read";
    case kDosDiskFull: return "disk full";
    case kDosSharingViolation: return "the file is in use";
    default: return "input/output error (DOS code " + std::to_string(code) + ")";
  }
}

}  // namespace velmora
