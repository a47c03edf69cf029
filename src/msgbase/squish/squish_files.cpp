// The open files of a Squish base: positioned reads and writes, the index file and the
// update lock, all through the retrying file layer.
#include "msgbase/squish/squish_files.h"

#include <algorithm>

#include "msgbase/base_file_steps.h"
#include "msgbase/squish/squish_errors.h"
#include "msgbase/squish/squish_format.h"

namespace velmora {

namespace {

// Holds the .sqd and .sqi of one base open and gives the rest of the format reads and writes by
// offset or record number, with 0 for success and an error code otherwise. Open and ReopenReplaced
// set read_only_, which makes WriteData, WriteIndex and LockByte refuse before they touch a file.
// Where a file step reports only true or false, ErrorOr takes the code from LastIoError, or a
// fallback if that is 0.
int ErrorOr(int fallback) { return LastIoError ? LastIoError : fallback; }

}  // namespace

int SquishFiles::Open() {
  bool sqi_read_only = false, sqd_read_only = false;
  if (OpenSharedFile(&sqi_, Name(".sqi"), &sqi_read_only)) return kSquishIndexOpenFailed;
  // If .sqd fails, .sqi is closed again, so a failed Open does not leave one file of the pair
  // open.
  if (int rc = OpenSharedFile(&sqd_, Name(".sqd"), &sqd_read_only)) {
    (void)sqi_.Close();
    return rc;
  }
  // Writing either file alone would leave the base half changed: one read-only file
  // makes the whole base read-only.
  read_only_ = sqi_read_only || sqd_read_only;
  return 0;
}

int SquishFiles::ReopenReplaced(bool* data_file, bool* any) {
  *data_file = *any = false;
  for (FileRecord* f : {&sqd_, &sqi_}) {
    if (!f->is_open() || f->StillNamed()) continue;
    const std::string name = f->FileNameOf();
    (void)f->Close();
    bool read_only = false;
    if (int rc = OpenSharedFile(f, name, &read_only)) return rc;
    // Once set, the flag stays: a writable replacement does not lift it.
    read_only_ = read_only_ || read_only;
    *any = true;
    if (f == &sqd_) *data_file = true;
  }
  return 0;
}

int SquishFiles::Close() {
  int rc = 0;
  for (FileRecord* f : {&sqd_, &sqi_}) {
    // A failure does not stop the loop, so both files get their Close; the first error is the one
    // returned.
    if (f->is_open() && !f->Close() && !rc) rc = ErrorOr(kDosInvalidHandle);
  }
  return rc;
}

int SquishFiles::ReadData(uint64_t offset, size_t len, std::vector<uint8_t>* out) const {
  return ReadFileAt(sqd_, offset, len, out);
}

int SquishFiles::WriteData(uint64_t offset, std::span<const uint8_t> bytes) {
  if (read_only_) return kSquishReadOnly;
  return WriteFileAt(sqd_, offset, bytes);
}

int SquishFiles::DataSize(uint64_t* bytes) const { return FileSizeOf(sqd_, bytes); }

int SquishFiles::ReadIndex(size_t max_bytes, std::vector<uint8_t>* out) const {
  uint64_t size = 0;
  if (int rc = FileSizeOf(sqi_, &size)) return rc;
  // The smaller value is picked in 64 bits, before the cast, so a huge file length cannot wrap in
  // size_t.
  return ReadFileAt(sqi_, 0, static_cast<size_t>(std::min<uint64_t>(size, max_bytes)), out);
}

int SquishFiles::ReadIndexRecord(size_t record, std::vector<uint8_t>* out) const {
  return ReadFileAt(sqi_, uint64_t{record} * kSquishIndexRecordSize, kSquishIndexRecordSize, out);
}

int SquishFiles::IndexSize(uint64_t* bytes) const { return FileSizeOf(sqi_, bytes); }

int SquishFiles::WriteIndex(size_t first, std::span<const uint8_t> bytes, size_t total) {
  if (read_only_) return kSquishReadOnly;
  // `first` and `total` count records, and `total` is the length of the whole index, not of
  // `bytes`. With total 10 and 12 records in the file, the last 2 are cut off; a file of 10 or
  // fewer is left as it is.
  if (int rc = WriteFileAt(sqi_, uint64_t{first} * kSquishIndexRecordSize, bytes)) return rc;
  uint64_t size = 0;
  if (int rc = FileSizeOf(sqi_, &size)) return rc;
  const uint64_t want = uint64_t{total} * kSquishIndexRecordSize;
  if (size <= want) return 0;
  // The cut falls at the file position, so the seek has to come first.
  if (!sqi_.SeekChecked(static_cast<int64_t>(want))) return kSquishIndexSeekFailed;
  return sqi_.TruncateChecked() ? 0 : ErrorOr(kSquishIndexSeekFailed);
}

int SquishFiles::SyncIndex() { return sqi_.Sync() ? 0 : ErrorOr(kDosWriteFault); }

int SquishFiles::KeepIndexCopy(std::span<const uint8_t> bytes) const {
  const auto* p = reinterpret_cast<const char*>(bytes.data());
  return WriteFileAtomically(Name(".TMP"), std::string_view(p, bytes.size()));
}

void SquishFiles::DropIndexCopy() const { (void)EraseFile(Name(".TMP")); }

int SquishFiles::CreateMissing(std::span<const uint8_t> fresh_header) const {
  const size_t slash = path_.rfind('/');
  // "mail/net/base" makes "mail/net"; a slash at position 0, as in "/base", leaves no directory to
  // make.
  if (slash != std::string::npos && slash > 0 && !MakeDirPath(path_.substr(0, slash))) {
    return kDosPathNotFound;
  }
  if (int rc = CreateFileIfAbsent(Name(".sqd"), fresh_header)) return rc;
  for (const char* ext : {".sqi", ".sql"}) {
    if (int rc = CreateFileIfAbsent(Name(ext), {})) return rc;
  }
  return 0;
}

bool SquishFiles::DataExists() const { return FileExists(Name(".sqd")); }

int SquishFiles::LockByte() {
  if (read_only_) return kSquishReadOnly;
  // No nesting is counted here, and UnlockByte must name the same one-byte range.
  return sqd_.LockRegionWait(0, 1);
}

int SquishFiles::UnlockByte() { return sqd_.UnlockRegion(0, 1); }

}  // namespace velmora
