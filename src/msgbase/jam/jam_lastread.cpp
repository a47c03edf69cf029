// JamBase: the lastread records of .jlr. A user's record is found by UserID or by
// UserCRC (other programs key their records by either), so no second record is made.
// The file is created only when it is absent; any other failure to open it is an error
// and leaves every record as it was.
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_errors.h"

namespace velmora {

namespace {

constexpr size_t kChunkRecords = 100;

// Reads every whole record of the open .jlr, in chunks of 100 records.
int ReadAll(FileRecord& f, std::vector<JamLastRead>* out) {
  if (!f.SeekChecked(0)) return kDosSeekError;
  std::vector<uint8_t> chunk(kChunkRecords * kJamLastReadSize);
  for (;;) {
    size_t got = 0;
    if (!f.RetryBlockRead(chunk.data(), kChunkRecords, &got)) return LastIoError;
    for (size_t i = 0; i < got; ++i) {
      out->push_back(ParseJamLastRead(
          std::span(chunk).subspan(i * kJamLastReadSize).first<kJamLastReadSize>()));
    }
    if (got < kChunkRecords) return 0;
  }
}

// Record number of the user's record: one whose UserID is the key, else one whose
// UserCRC is; -1 when there is none.
int64_t FindUser(const std::vector<JamLastRead>& recs, uint32_t key) {
  for (size_t i = 0; i < recs.size(); ++i) {
    if (recs[i].user_id == key) return static_cast<int64_t>(i);
  }
  for (size_t i = 0; i < recs.size(); ++i) {
    if (recs[i].user_crc == key) return static_cast<int64_t>(i);
  }
  return -1;
}

// Opens .jlr in records of 16 bytes, for reading only or for writing; only a missing
// file is created (for writing). A file or directory we may not write answers
// kMsgBaseReadOnly.
int OpenLastRead(FileRecord* f, const std::string& name, bool for_writing) {
  if (!f->AssignChecked(name)) return LastIoError ? LastIoError : kDosPathNotFound;
  const OpenMode mode = for_writing ? OpenMode::kReadWrite : OpenMode::kReadOnly;
  bool ok = false;
  if (FileExists(name)) {
    ok = f->RetryReset(mode, kJamLastReadSize);
  } else if (!for_writing) {
    return kDosFileNotFound;
  } else {
    ok = f->OpenOrCreate(kJamLastReadSize);
  }
  if (ok) return 0;
  return IsWriteRefused(LastIoError) && for_writing ? kMsgBaseReadOnly : LastIoError;
}

}  // namespace

int32_t JamBase::ReadLastRead(int32_t signed_key) {
  const uint32_t key = static_cast<uint32_t>(signed_key);
  FileRecord f;
  std::vector<JamLastRead> recs;
  if (OpenLastRead(&f, files_.Name(".jlr"), false) || ReadAll(f, &recs)) return 0;
  const int64_t i = FindUser(recs, key);
  return i < 0 ? 0 : static_cast<int32_t>(recs[static_cast<size_t>(i)].last_read_msg);
}

MsgBaseCode JamBase::WriteLastRead(int32_t msg_num, int32_t signed_key) {
  const uint32_t key = static_cast<uint32_t>(signed_key);
  FileRecord f;
  std::vector<JamLastRead> recs;
  int rc = OpenLastRead(&f, files_.Name(".jlr"), true);
  if (!rc) rc = ReadAll(f, &recs);
  if (rc) {
    last_error_ = rc;
    return rc;
  }
  const int64_t i = FindUser(recs, key);
  JamLastRead r = i < 0 ? JamLastRead{key, key, 0, 0} : recs[static_cast<size_t>(i)];
  r.last_read_msg = r.high_read_msg = static_cast<uint32_t>(msg_num);
  std::vector<uint8_t> bytes;
  EncodeJamLastRead(r, &bytes);
  if (!f.SeekChecked(i < 0 ? static_cast<int64_t>(recs.size()) : i) ||
      !f.RetryBlockWrite(bytes.data(), 1)) {
    last_error_ = LastIoError ? LastIoError : kDosWriteFault;
    return last_error_;
  }
  return f.Close() ? 0 : LastIoError;
}

}  // namespace velmora
