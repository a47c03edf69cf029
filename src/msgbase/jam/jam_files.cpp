// The open files of a JAM base: positioned reads, appends and the update lock, all
// through the retrying file layer.
#include "msgbase/jam/jam_files.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "msgbase/jam/jam_errors.h"
#include "msgbase/msgbase_errors.h"

namespace velmora {

namespace {

// The read-ahead block of .jhr: some hundred headers of the usual size.
constexpr size_t kReadAheadBlock = 65536;

// Far more than the journal of the largest base a 32-bit index can number.
constexpr int64_t kMaxJournalBytes = int64_t{1} << 30;

// Moves raw bytes between memory and the .jhr, .jdt and .jdx files. Most public methods hand over
// to a few helpers that check the handle, seek and transfer, and return 0 or a nonzero code. Walks
// over headers and texts read through two in-memory blocks, so a write to either file drops the
// matching block first; the index has no such block. Open must succeed before anything is read,
// and an update takes LockByte before it reads the base header. The journal uses a file record of
// its own, opened and closed within one call.
int ErrorOr(int fallback) { return LastIoError ? LastIoError : fallback; }

int OpenShared(FileRecord* f, const std::string& name, OpenMode mode = OpenMode::kReadWrite) {
  if (!f->AssignChecked(name) || !f->RetryReset(mode)) return ErrorOr(kDosFileNotFound);
  return 0;
}

// A short read counts as success: asking for 4076 bytes 500 before the end gives 0 and a vector of
// 500. Callers that need a full record must check the size, and use the bytes only when 0 is
// returned.
int ReadAt(FileRecord& f, uint64_t off, size_t len, std::vector<uint8_t>* out) {
  out->resize(len);
  size_t got = 0;
  if (!f.is_open()) return kDosInvalidHandle;
  if (!f.SeekChecked(static_cast<int64_t>(off))) return kDosSeekError;
  if (len && !f.RetryBlockRead(out->data(), len, &got)) {
    out->clear();
    return ErrorOr(kDosReadFault);
  }
  out->resize(got);
  return 0;
}

int WriteAt(FileRecord& f, uint64_t off, std::span<const uint8_t> bytes) {
  if (!f.is_open()) return kDosInvalidHandle;
  if (!f.SeekChecked(static_cast<int64_t>(off))) return kDosSeekError;
  if (bytes.empty()) return 0;
  return f.RetryBlockWrite(bytes.data(), bytes.size()) ? 0 : ErrorOr(kDosWriteFault);
}

int SizeOf(FileRecord& f, uint64_t* size) {
  const int64_t n = f.Size();
  if (n < 0) return ErrorOr(kDosInvalidHandle);
  *size = static_cast<uint64_t>(n);
  return 0;
}

// The end is measured first and written to afterwards, so the caller must hold the update lock, or
// two programs could choose the same offset.
int Append(FileRecord& f, std::span<const uint8_t> bytes, uint32_t* offset) {
  uint64_t size = 0;
  if (int rc = SizeOf(f, &size)) return rc;
  // FFFFFFFFh marks a deleted record in the index, so no file may grow to it. At size FFFFFFF0h,
  // 14 more bytes pass and 15 are refused; the sum is 64-bit and cannot wrap.
  if (size + bytes.size() >= kJamDeletedOffset) return kDosDiskFull;  // offsets are 32-bit
  *offset = static_cast<uint32_t>(size);
  return WriteAt(f, size, bytes);
}

// Creates `name` with `content` when it does not exist; an existing file is kept as it
// is (also one that another program made a moment ago).
int CreateIfAbsent(const std::string& name, std::span<const uint8_t> content) {
  if (FileExists(name)) return 0;
  FileRecord f;
  if (!f.AssignChecked(name) || !f.OpenOrCreate()) return ErrorOr(kDosCannotMake);
  // The file may have appeared since the check above, so only one of 0 bytes receives the content.
  // For empty content, creating the file is all there is to do.
  if (f.Size() == 0 && !content.empty()) {
    if (int rc = WriteAt(f, 0, content)) return rc;
  }
  return f.Close() ? 0 : ErrorOr(kDosWriteFault);
}

}  // namespace

int JamFiles::OpenAll(OpenMode mode) {
  DropReadAhead();
  int rc = OpenShared(&jhr_, Name(".jhr"), mode);
  if (!rc) rc = OpenShared(&jdt_, Name(".jdt"), mode);
  if (!rc) rc = OpenShared(&jdx_, Name(".jdx"), mode);
  // Close's own result is discarded, so the caller sees why opening failed.
  if (rc) (void)Close();
  return rc;
}

int JamFiles::Open() {
  read_only_ = false;
  const int rc = OpenAll(OpenMode::kReadWrite);
  // Success and failures such as a missing file end here; only a refused write leads to the second
  // attempt. OpenAll has closed everything by then, so the three files share one mode.
  if (!IsWriteRefused(rc)) return rc;
  read_only_ = true;
  return OpenAll(OpenMode::kReadOnly);
}

int JamFiles::ReopenReplaced(bool* header_file, bool* any) {
  DropReadAhead();
  *header_file = *any = false;
  const OpenMode mode = read_only_ ? OpenMode::kReadOnly : OpenMode::kReadWrite;
  for (FileRecord* f : {&jhr_, &jdt_, &jdx_}) {
    if (f->StillNamed()) continue;
    const std::string name = f->FileNameOf();
    (void)f->Close();
    // A failure here leaves this file closed, while files earlier in the loop stay reopened and
    // are already reported in the flags.
    if (int rc = OpenShared(f, name, mode)) return rc;
    *any = true;
    if (f == &jhr_) *header_file = true;
  }
  return 0;
}

int JamFiles::Close() {
  DropReadAhead();
  int rc = 0;
  for (FileRecord* f : {&jhr_, &jdt_, &jdx_}) {
    // Close is called before rc is tested, so a failure on one file does not keep the later ones
    // open, and the first error is the one returned.
    if (f->is_open() && !f->Close() && !rc) rc = ErrorOr(kDosInvalidHandle);
  }
  return rc;
}

// One read covers the fixed part and the largest subfield area. It may run into the next header,
// so the subfields must be bounded by the header's SubfieldLen.
int JamFiles::ReadHeaderBytes(uint32_t offset, std::vector<uint8_t>* out) const {
  return ReadAt(jhr_, offset, kJamMsgHeaderSize + kJamMaxSubfieldBytes, out);
}

int JamFiles::ReadAheadBlock::Bytes(FileRecord& f, uint32_t offset, size_t len,
                                    std::span<const uint8_t>* out) {
  const uint64_t end = uint64_t{offset} + len;
  const bool hit = valid_ && offset >= start_ && end <= start_ + uint64_t{len_};
  if (!hit) {
    const size_t want = std::max(len, kReadAheadBlock);
    uint64_t start = offset;
    // Going back, the request becomes the tail of the new block: with a block starting at 200000,
    // 76 bytes at 199900 end at 199976, so reading starts at 134440. Close to the beginning of the
    // file it starts at 0.
    if (valid_ && offset < start_) start = end > want ? end - want : 0;  // backward
    if (want > cap_) {
      bytes_ = std::make_unique_for_overwrite<uint8_t[]>(want);
      cap_ = want;
    }
    // Must follow the direction test, which needs the old start, and precede the read, so that a
    // failure cannot leave a block marked valid over changed bytes.
    Drop();
    if (!f.is_open()) return kDosInvalidHandle;
    if (!f.SeekChecked(static_cast<int64_t>(start))) return kDosSeekError;
    size_t got = 0;
    if (!f.RetryBlockRead(bytes_.get(), want, &got)) return ErrorOr(kDosReadFault);
    start_ = static_cast<uint32_t>(start);
    len_ = got;
    valid_ = true;
  }
  const size_t from = offset - start_;
  // The block may be shorter than asked for at the end of the file; a request beyond its bytes
  // gets an empty view and still returns 0.
  const size_t avail = len_ > from ? len_ - from : 0;
  *out = std::span<const uint8_t>(bytes_.get() + from, std::min(len, avail));
  return 0;
}

int JamFiles::HeaderBytes(uint32_t offset, size_t len, std::span<const uint8_t>* out) const {
  return header_block_.Bytes(jhr_, offset, len, out);
}

int JamFiles::ReadHeaderRange(uint32_t offset, size_t len, std::vector<uint8_t>* out) const {
  return ReadAt(jhr_, offset, len, out);
}

int JamFiles::ReadText(uint32_t offset, size_t len, std::vector<uint8_t>* out) const {
  return ReadAt(jdt_, offset, len, out);
}

int JamFiles::AppendTextBytes(uint32_t offset, size_t len, std::string* out) const {
  // Up to 64 KB the bytes are copied out of the block, since its view lasts only until the next
  // call.
  if (len <= kReadAheadBlock) {
    std::span<const uint8_t> bytes;
    if (int rc = text_block_.Bytes(jdt_, offset, len, &bytes)) return rc;
    out->append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 0;
  }
  if (!jdt_.is_open()) return kDosInvalidHandle;
  if (!jdt_.SeekChecked(offset)) return kDosSeekError;
  // The old length lets a failed read cut the string back to what the caller had.
  const size_t old = out->size();
  out->resize(old + len);
  size_t got = 0;
  if (!jdt_.RetryBlockRead(out->data() + old, len, &got)) {
    out->resize(old);
    return ErrorOr(kDosReadFault);
  }
  out->resize(old + got);
  return 0;
}

int JamFiles::ReadIndex(std::vector<uint8_t>* out) const { return ReadIndexFrom(0, out); }

int JamFiles::ReadIndexFrom(uint64_t byte_offset, std::vector<uint8_t>* out) const {
  uint64_t size = 0;
  if (int rc = SizeOf(jdx_, &size)) return rc;
  // An offset past the end becomes a read of 0 bytes: for an 80-byte index and offset 96, the
  // length is 96 - 96.
  if (size < byte_offset) size = byte_offset;
  return ReadAt(jdx_, byte_offset, static_cast<size_t>(size - byte_offset), out);
}

int JamFiles::ReadIndexRecords(uint64_t byte_offset, JamIndexRecords* out) const {
  // A record in memory is the record on disk: two little-endian 32-bit words.
  static_assert(sizeof(JamIndexRecord) == kJamIndexRecordSize &&
                offsetof(JamIndexRecord, user_crc) == kJamIxUserCrc &&
                offsetof(JamIndexRecord, hdr_offset) == kJamIxHdrOffset);
  uint64_t size = 0;
  if (int rc = SizeOf(jdx_, &size)) return rc;
  if (size <= byte_offset) return 0;
  // Rounds down to whole records: 100 bytes from offset 80 leave 20, which is 2 records and 4
  // bytes ignored. The offset itself should be a multiple of 8.
  const size_t n = static_cast<size_t>((size - byte_offset) / kJamIndexRecordSize);
  if (n == 0) return 0;
  if (!jdx_.SeekChecked(static_cast<int64_t>(byte_offset))) return kDosSeekError;
  const size_t old = out->size();
  out->resize(old + n);
  size_t got = 0;
  if (!jdx_.RetryBlockRead(out->data() + old, n * kJamIndexRecordSize, &got)) {
    out->resize(old);
    return ErrorOr(kDosReadFault);
  }
  // Divided again because the file may have become shorter between measuring and reading.
  out->resize(old + got / kJamIndexRecordSize);
  if constexpr (std::endian::native != std::endian::little) {
    for (size_t i = old; i < out->size(); ++i) {
      auto* bytes = reinterpret_cast<const uint8_t*>(&(*out)[i]);
      (*out)[i] = ParseJamIndexRecord(std::span<const uint8_t, kJamIndexRecordSize>(
          bytes, kJamIndexRecordSize));
    }
  }
  return 0;
}

int JamFiles::ReadBaseHeader(JamBaseHeader* out) const {
  std::vector<uint8_t> b;
  if (int rc = ReadAt(jhr_, 0, kJamBaseHeaderSize, &b)) return rc;
  return ParseJamBaseHeader(b, out) ? 0 : kJamCorrupt;
}

// Checks the length alone, so a wrong signature passes here, unlike in ReadBaseHeader.
int JamFiles::ReadRawBaseHeader(std::vector<uint8_t>* out) const {
  if (int rc = ReadAt(jhr_, 0, kJamBaseHeaderSize, out)) return rc;
  return out->size() == kJamBaseHeaderSize ? 0 : kJamCorrupt;
}

int JamFiles::WriteBaseHeader(const JamBaseHeader& h) {
  DropReadAhead();
  return WriteAt(jhr_, 0, EncodeJamBaseHeader(h));
}

int JamFiles::AppendHeader(std::span<const uint8_t> bytes, uint32_t* offset) {
  DropReadAhead();
  return Append(jhr_, bytes, offset);
}

int JamFiles::AppendText(std::span<const uint8_t> bytes, uint32_t* offset) {
  // The header block stays, since this append leaves .jhr unchanged.
  text_block_.Drop();
  return Append(jdt_, bytes, offset);
}

// With 83 bytes in .jdx the remainder is 3, so the new record goes to offset 80.
int JamFiles::AppendIndex(const JamIndexRecord& r) {
  std::vector<uint8_t> b;
  EncodeJamIndexRecord(r, &b);
  uint64_t size = 0;
  if (int rc = SizeOf(jdx_, &size)) return rc;
  // A torn record left by someone else is written over, so records stay aligned.
  return WriteAt(jdx_, size - size % kJamIndexRecordSize, b);
}

// Writes over what is stored there; more bytes than the old header occupied would run into the
// next one.
int JamFiles::WriteHeaderAt(uint32_t offset, std::span<const uint8_t> bytes) {
  DropReadAhead();
  return WriteAt(jhr_, offset, bytes);
}

int JamFiles::WriteIndexAt(uint32_t record, const JamIndexRecord& r) {
  std::vector<uint8_t> b;
  EncodeJamIndexRecord(r, &b);
  // Widened first, because record 20000000h times 8 would wrap to 0 in 32 bits.
  return WriteAt(jdx_, uint64_t{record} * kJamIndexRecordSize, b);
}

int JamFiles::IndexSize(uint64_t* bytes) const { return SizeOf(jdx_, bytes); }

int JamFiles::RewriteIndex(std::span<const uint8_t> bytes) {
  if (int rc = WriteAt(jdx_, 0, bytes)) return rc;
  // A shorter index would otherwise keep old records behind the new ones, so the file is cut where
  // the new bytes end.
  if (!jdx_.SeekChecked(static_cast<int64_t>(bytes.size())) || !jdx_.TruncateChecked()) {
    return ErrorOr(kDosWriteFault);
  }
  return 0;
}

int JamFiles::SyncHeadersAndIndex() {
  if (!jhr_.Sync() || !jdx_.Sync()) return ErrorOr(kDosWriteFault);
  return 0;
}

bool JamFiles::JournalExists() const { return FileExists(JournalName()); }

int JamFiles::WriteJournal(std::span<const uint8_t> bytes) const {
  FileRecord f;
  if (!f.AssignChecked(JournalName()) || !f.Rewrite()) return ErrorOr(kDosCannotMake);
  int rc = WriteAt(f, 0, bytes);
  if (!rc && !f.Sync()) rc = ErrorOr(kDosWriteFault);
  if (!f.Close() && !rc) rc = ErrorOr(kDosWriteFault);
  // A partly written journal must not remain, or JournalExists would report it later.
  if (rc) {
    (void)EraseFile(JournalName());
    return rc;
  }
  // Syncing a file does not by itself make its directory entry durable, so the directory is synced
  // too: "/mail/echo" gives "/mail/".
  const size_t slash = path_.rfind('/');
  SyncDirectory(slash == std::string::npos ? std::string() : path_.substr(0, slash + 1));
  return 0;
}

int JamFiles::ReadJournal(std::vector<uint8_t>* out) const {
  FileRecord f;
  if (!f.AssignChecked(JournalName()) || !f.RetryReset(OpenMode::kReadOnly)) {
    return ErrorOr(kDosFileNotFound);
  }
  const int64_t size = f.Size();
  if (size < 0) return ErrorOr(kDosReadFault);
  // Reported as success with no bytes, so callers must accept an empty journal.
  if (size > kMaxJournalBytes) {  // no journal of ours: never read whole
    out->clear();
    return 0;
  }
  return ReadAt(f, 0, static_cast<size_t>(size), out);
}

int JamFiles::RemoveJournal() const { return EraseFile(JournalName()); }

int JamFiles::CreateMissing(const JamBaseHeader& fresh) const {
  const size_t slash = path_.rfind('/');
  // A slash at position 0 means the base lies in the root directory, which needs no making.
  if (slash != std::string::npos && slash > 0 && !MakeDirPath(path_.substr(0, slash))) {
    return kDosPathNotFound;
  }
  if (int rc = CreateIfAbsent(Name(".jhr"), EncodeJamBaseHeader(fresh))) return rc;
  for (const char* ext : {".jdt", ".jdx", ".jlr"}) {
    if (int rc = CreateIfAbsent(Name(ext), {})) return rc;
  }
  return 0;
}

// Leaves .jdx out, so true does not promise that Open will succeed.
bool JamFiles::BothExist() const { return FileExists(Name(".jhr")) && FileExists(Name(".jdt")); }

int JamFiles::LockByte() {
  DropReadAhead();  // what others wrote before the lock is read again
  return jhr_.LockRegionWait(0, 1);
}

int JamFiles::UnlockByte() { return jhr_.UnlockRegion(0, 1); }

}  // namespace velmora
