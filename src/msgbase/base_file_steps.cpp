// The file steps of the formats' open files (see base_file_steps.h).
#include "msgbase/base_file_steps.h"

#include "msgbase/msgbase_errors.h"

namespace velmora {

namespace {

// These steps turn the file layer's true/false results into codes where 0 means success. When a
// call fails but LastIoError is 0, the step's own fallback is returned, so the failure isn't taken
// for success.
int ErrorOr(int fallback) { return LastIoError ? LastIoError : fallback; }

}  // namespace

int OpenSharedFile(FileRecord* f, const std::string& name, bool* read_only) {
  *read_only = false;
  if (!f->AssignChecked(name)) return ErrorOr(kDosFileNotFound);
  if (f->RetryReset(OpenMode::kReadWrite)) return 0;
  // Kept before the second open, which may change LastIoError; it is also the fallback if that
  // open fails.
  const int rc = ErrorOr(kDosFileNotFound);
  if (!IsWriteRefused(rc)) return rc;
  if (!f->RetryReset(OpenMode::kReadOnly)) return ErrorOr(rc);
  *read_only = true;
  return 0;
}

int ReadFileAt(FileRecord& f, uint64_t offset, size_t len, std::vector<uint8_t>* out) {
  out->resize(len);
  size_t got = 0;
  if (!f.is_open()) return kDosInvalidHandle;
  if (!f.SeekChecked(static_cast<int64_t>(offset))) return kDosSeekError;
  if (len && !f.RetryBlockRead(out->data(), len, &got)) {
    out->clear();
    return ErrorOr(kDosReadFault);
  }
  // With 10 bytes left and len 28, out shrinks to 10 and the result is still 0, so callers must
  // check the size.
  out->resize(got);
  return 0;
}

int WriteFileAt(FileRecord& f, uint64_t offset, std::span<const uint8_t> bytes) {
  if (!f.is_open()) return kDosInvalidHandle;
  if (!f.SeekChecked(static_cast<int64_t>(offset))) return kDosSeekError;
  if (bytes.empty()) return 0;
  return f.RetryBlockWrite(bytes.data(), bytes.size()) ? 0 : ErrorOr(kDosWriteFault);
}

int FileSizeOf(FileRecord& f, uint64_t* size) {
  const int64_t n = f.Size();
  if (n < 0) return ErrorOr(kDosInvalidHandle);
  *size = static_cast<uint64_t>(n);
  return 0;
}

int CreateFileIfAbsent(const std::string& name, std::span<const uint8_t> content) {
  if (FileExists(name)) return 0;
  FileRecord f;
  if (!f.AssignChecked(name) || !f.OpenOrCreate()) return ErrorOr(kDosCannotMake);
  // A file that another program created and filled after the FileExists check has a nonzero size
  // and is left alone.
  if (f.Size() == 0 && !content.empty()) {
    if (int rc = WriteFileAt(f, 0, content)) return rc;
  }
  return f.Close() ? 0 : ErrorOr(kDosWriteFault);
}

}  // namespace velmora
