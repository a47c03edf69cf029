// The five shared files of a Hudson base: opens, positioned transfers, the lock byte,
// the consistency test and the export lists, all through the retrying file layer.
#include "msgbase/hudson/hudson_files.h"

#include <algorithm>

#include "tv/base/byteorder.h"
#include "msgbase/hudson/hudson_errors.h"
#include "platform/paths.h"

namespace velmora {

namespace {

// More index records than this is damage, not a base (a real one holds at most 65534
// live messages and the deleted ones not yet packed).
constexpr uint64_t kMaxIndexRecords = uint64_t{1} << 24;

// The order must match HudsonFile: CheckFiles and OpenAll use the position in this table as the
// index into their sizes and into files_, so swapping two names would swap two files.
constexpr std::string_view kFileNames[] = {kHudsonInfoFile, kHudsonTextFile,
                                           kHudsonHeaderFile, kHudsonToIdxFile,
                                           kHudsonIdxFile};

// Used after a step has failed. LastIoError may still be 0 then, and the fallback keeps the
// failure from being returned as success.
int ErrorOr(int fallback) { return LastIoError ? LastIoError : fallback; }

// Only these two codes make Open try again read-only; a missing file or another failure is
// returned as it is.
bool WriteRefused(int code) { return code == kDosAccessDenied || code == kDosWriteProtected; }

// A negative size means the query failed; `bytes` is then left as it was.
int SizeOf(FileRecord& f, uint64_t* bytes) {
  const int64_t n = f.Size();
  if (n < 0) return ErrorOr(kDosInvalidHandle);
  *bytes = static_cast<uint64_t>(n);
  return 0;
}

// The position is set even when there is nothing to write, so an empty span still reports a closed
// file or a failed seek.
int WriteBytes(FileRecord& f, uint64_t offset, std::span<const uint8_t> bytes) {
  if (!f.is_open()) return kDosInvalidHandle;
  if (!f.SeekChecked(static_cast<int64_t>(offset))) return kDosSeekError;
  if (bytes.empty()) return 0;
  return f.RetryBlockWrite(bytes.data(), bytes.size()) ? 0 : ErrorOr(kDosWriteFault);
}

// Creates `name` with `content` when it does not exist; an existing file is kept as it
// is (also one that another program made a moment ago).
int CreateIfAbsent(const std::string& name, std::span<const uint8_t> content) {
  if (FileExists(name)) return 0;
  FileRecord f;
  if (!f.AssignChecked(name) || !f.OpenOrCreate()) return ErrorOr(kDosCannotMake);
  // The size is asked again after the open, because another program may have made and filled the
  // file since the FileExists test; the content goes only into an empty file.
  if (f.Size() == 0 && !content.empty()) {
    if (int rc = WriteBytes(f, 0, content)) return rc;
  }
  return f.Close() ? 0 : ErrorOr(kDosWriteFault);
}

}  // namespace

// Works by name, so the base need not be open. A size below 0 counts as a missing file. The size
// of msgtxt.bbs is not compared, as it does not follow from the number of messages.
HudsonFilesState HudsonFiles::CheckFiles() const {
  int64_t size[static_cast<size_t>(HudsonFile::kCount)];
  int present = 0;
  for (size_t i = 0; i < std::size(kFileNames); ++i) {
    size[i] = GetFileSize(Name(kFileNames[i]));
    if (size[i] >= 0) ++present;
  }
  if (present == 0) return HudsonFilesState::kNone;
  if (present < static_cast<int>(std::size(kFileNames))) return HudsonFilesState::kPartial;
  // Whole records are compared, a cut record at the end being dropped by the division. With 374
  // bytes of headers, 6 of msgidx.bbs and 72 of msgtoidx.bbs, each gives 2 records and the files
  // agree.
  const int64_t headers = size[static_cast<size_t>(HudsonFile::kHeader)] /
                          static_cast<int64_t>(kHudsonHeaderSize);
  const bool agree =
      size[static_cast<size_t>(HudsonFile::kInfo)] == static_cast<int64_t>(kHudsonInfoSize) &&
      size[static_cast<size_t>(HudsonFile::kIdx)] / static_cast<int64_t>(kHudsonIdxSize) ==
          headers &&
      size[static_cast<size_t>(HudsonFile::kToIdx)] / static_cast<int64_t>(kHudsonToIdxSize) ==
          headers;
  return agree ? HudsonFilesState::kConsistent : HudsonFilesState::kPartial;
}

int HudsonFiles::OpenAll(OpenMode mode) {
  for (size_t i = 0; i < std::size(kFileNames); ++i) {
    FileRecord& f = files_[i];
    if (!f.AssignChecked(Name(kFileNames[i])) || !f.RetryReset(mode)) {
      // The code is taken before Close, whose own file calls may change LastIoError.
      const int rc = ErrorOr(kDosFileNotFound);
      (void)Close();
      return rc;
    }
  }
  return 0;
}

// The second attempt starts with no file open, because a failing OpenAll closes what it had
// opened. The flag is reset first so that an earlier read-only opening does not carry over.
int HudsonFiles::Open() {
  read_only_ = false;
  int rc = OpenAll(OpenMode::kReadWrite);
  if (WriteRefused(rc)) {
    read_only_ = true;
    rc = OpenAll(OpenMode::kReadOnly);
  }
  // Looked up once here: ReadStamp asks for the file time by path, and the name on disk may differ
  // in case from ours.
  if (rc == 0) idx_path_ = ResolveExistingPath(Name(kHudsonIdxFile));
  return rc;
}

// Goes on after a failure so that each open file gets its close, and returns the first error.
// Files that are not open are skipped, so calling it twice does no harm.
int HudsonFiles::Close() {
  int rc = 0;
  for (FileRecord& f : files_) {
    if (f.is_open() && !f.Close() && !rc) rc = ErrorOr(kDosInvalidHandle);
  }
  return rc;
}

// `out` is made `len` bytes long for the transfer and then cut to what arrived. Use its content
// only when the result is 0.
int HudsonFiles::ReadAt(HudsonFile which, uint64_t offset, size_t len,
                        std::vector<uint8_t>* out) {
  FileRecord& f = Of(which);
  out->resize(len);
  size_t got = 0;
  if (!f.is_open()) return kDosInvalidHandle;
  if (!f.SeekChecked(static_cast<int64_t>(offset))) return kDosSeekError;
  if (len && !f.RetryBlockRead(out->data(), len, &got)) {
    out->clear();
    return ErrorOr(kDosReadFault);
  }
  out->resize(got);
  return 0;
}

// For records of fixed size, where a part is useless. With msghdr.bbs at 400 bytes, record 2
// starts at 374, only 26 of its 187 bytes arrive, and the result is kDosReadPastEnd.
int HudsonFiles::ReadExact(HudsonFile which, uint64_t offset, std::span<uint8_t> out) {
  FileRecord& f = Of(which);
  size_t got = 0;
  if (!f.is_open()) return kDosInvalidHandle;
  if (!f.SeekChecked(static_cast<int64_t>(offset))) return kDosSeekError;
  if (!f.RetryBlockRead(out.data(), out.size(), &got)) return ErrorOr(kDosReadFault);
  return got == out.size() ? 0 : kDosReadPastEnd;
}

int HudsonFiles::WriteAt(HudsonFile which, uint64_t offset, std::span<const uint8_t> bytes) {
  if (read_only_) return kHudsonReadOnly;
  return WriteBytes(Of(which), offset, bytes);
}

int HudsonFiles::Size(HudsonFile which, uint64_t* bytes) { return SizeOf(Of(which), bytes); }

int HudsonFiles::CutTo(HudsonFile which, uint64_t bytes) {
  FileRecord& f = Of(which);
  if (read_only_) return kHudsonReadOnly;
  // The file is cut at its current position, so the seek must come first.
  if (!f.SeekChecked(static_cast<int64_t>(bytes))) return kDosSeekError;
  return f.TruncateChecked() ? 0 : ErrorOr(kDosWriteFault);
}

int HudsonFiles::ReadInfo(HudsonInfo* info) {
  return ReadExact(HudsonFile::kInfo, 0, info->bytes);
}

int HudsonFiles::ReadHeader(uint32_t record, HudsonHeader* h) {
  return ReadExact(HudsonFile::kHeader, uint64_t{record} * kHudsonHeaderSize, h->bytes);
}

// The size is tested before the buffer is made, so a damaged file cannot ask for more than 2^24
// records (about 50 million bytes). A file of 10 bytes is read as 3 records, 9 bytes. The result
// can be shorter if the file shrinks between the two calls.
int HudsonFiles::ReadIndex(std::vector<uint8_t>* out) {
  uint64_t bytes = 0;
  if (int rc = Size(HudsonFile::kIdx, &bytes)) return rc;
  const uint64_t records = bytes / kHudsonIdxSize;
  if (records > kMaxIndexRecords) return kHudsonIndexTooLarge;
  return ReadAt(HudsonFile::kIdx, 0, static_cast<size_t>(records * kHudsonIdxSize), out);
}

// The size comes from the open file, the time from the path. A time that cannot be read becomes 0
// and is no error, while a failure to read the size or the counters is.
int HudsonFiles::ReadStamp(HudsonStamp* stamp) {
  uint64_t bytes = 0;
  if (int rc = Size(HudsonFile::kIdx, &bytes)) return rc;
  stamp->idx_bytes = static_cast<int64_t>(bytes);
  const std::optional<PathInfo> info = StatPath(idx_path_);
  stamp->idx_time = info ? info->modified : 0;
  return ReadInfo(&stamp->info);
}

// The record test of CheckFiles, made on the open files. `records` is set only on success, and the
// limit keeps the count well within 32 bits.
int HudsonFiles::RecordCount(uint32_t* records) {
  uint64_t hdr = 0, idx = 0, toidx = 0;
  if (int rc = Size(HudsonFile::kHeader, &hdr)) return rc;
  if (int rc = Size(HudsonFile::kIdx, &idx)) return rc;
  if (int rc = Size(HudsonFile::kToIdx, &toidx)) return rc;
  const uint64_t n = hdr / kHudsonHeaderSize;
  if (idx / kHudsonIdxSize != n || toidx / kHudsonToIdxSize != n) return kHudsonPartial;
  if (n > kMaxIndexRecords) return kHudsonIndexTooLarge;
  *records = static_cast<uint32_t>(n);
  return 0;
}

int HudsonFiles::LockByte() {
  if (read_only_) return kHudsonReadOnly;
  return Of(HudsonFile::kInfo).LockRegionWait(kHudsonLockOffset, kHudsonLockLength);
}

// Offset and length must equal those of LockByte, so that exactly the region taken is released.
int HudsonFiles::UnlockByte() {
  return Of(HudsonFile::kInfo).UnlockRegion(kHudsonLockOffset, kHudsonLockLength);
}

// The list is opened for this one call and is not among files_. On a list of 6 bytes, record 300
// is stored as 2C 01 at offset 6 and `size_before` is 6. That size is set before the write, so
// CutList can take the entry back even when the write fails.
int HudsonFiles::AppendToList(std::string_view list, uint16_t record, uint64_t* size_before) {
  if (read_only_) return kHudsonReadOnly;
  FileRecord f;
  if (!f.AssignChecked(Name(list)) || !f.OpenOrCreate()) return ErrorOr(kDosCannotMake);
  if (int rc = SizeOf(f, size_before)) return rc;
  uint8_t word[2];
  StoreLE16(word, record);
  if (int rc = WriteBytes(f, *size_before, word)) return rc;
  return f.Close() ? 0 : ErrorOr(kDosWriteFault);
}

// `size` is the value AppendToList reported. The list must exist: it is opened, never created,
// here.
int HudsonFiles::CutList(std::string_view list, uint64_t size) {
  FileRecord f;
  if (!f.AssignChecked(Name(list)) || !f.RetryReset(OpenMode::kReadWrite)) {
    return ErrorOr(kDosFileNotFound);
  }
  if (!f.SeekChecked(static_cast<int64_t>(size)) || !f.TruncateChecked()) {
    return ErrorOr(kDosWriteFault);
  }
  return f.Close() ? 0 : ErrorOr(kDosWriteFault);
}

int HudsonFiles::CreateMissing() const {
  if (!MakeDirPath(dir_)) return kDosPathNotFound;
  if (!FileExists(Name(kHudsonInfoFile))) {
    // Only files that hold data stop the creation. Missing or empty ones pass, so a creation that
    // was interrupted before the counters were written can be completed by another call.
    for (std::string_view file : {kHudsonHeaderFile, kHudsonIdxFile, kHudsonToIdxFile}) {
      if (GetFileSize(Name(file)) > 0) return kHudsonPartial;
    }
  }
  // The counters last: until they exist the base counts as partial for every program.
  for (std::string_view file :
       {kHudsonIdxFile, kHudsonToIdxFile, kHudsonHeaderFile, kHudsonTextFile}) {
    if (int rc = CreateIfAbsent(Name(file), {})) return rc;
  }
  // The span points into the temporary record, which lives until this call has returned.
  return CreateIfAbsent(Name(kHudsonInfoFile), HudsonInfo::Fresh().bytes);
}

}  // namespace velmora
