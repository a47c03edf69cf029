// The two open files of a Squish base (.sqd, .sqi) and the update lock on the first byte
// of .sqd. Positioned reads and writes only; every call returns a DOS code.
//
// The lock follows the Squish convention: one byte at offset 0 of .sqd, taken through the
// same read/write descriptor the writes use (an open-file-description lock, which
// conflicts with the record locks Linux tossers take). Files whose owner refuses us
// writing are opened read-only; such a base reads, and refuses every write.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/fileio.h"

namespace velmora {

class SquishFiles {
 public:
  SquishFiles() = default;
  SquishFiles(const SquishFiles&) = delete;
  SquishFiles& operator=(const SquishFiles&) = delete;

  // Path of the base without extension.
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  std::string Name(const char* ext) const { return path_ + ext; }

  // Opens .sqi, then .sqd, for shared reading and writing, or reading only when writing
  // is refused. kSquishIndexOpenFailed when .sqi cannot be opened; the DOS code when
  // .sqd cannot; nothing stays open on failure.
  [[nodiscard]] int Open();
  [[nodiscard]] int Close();
  bool is_open() const { return sqd_.is_open(); }
  bool read_only() const { return read_only_; }

  // Up to `len` bytes of .sqd from `offset` (fewer at its end).
  [[nodiscard]] int ReadData(uint64_t offset, size_t len, std::vector<uint8_t>* out) const;
  [[nodiscard]] int WriteData(uint64_t offset, std::span<const uint8_t> bytes);
  [[nodiscard]] int DataSize(uint64_t* bytes) const;

  // The whole of .sqi, but at most `max_bytes` of it.
  [[nodiscard]] int ReadIndex(size_t max_bytes, std::vector<uint8_t>* out) const;
  // One record of .sqi; `out` is shorter than a record when the file ends before it.
  [[nodiscard]] int ReadIndexRecord(size_t record, std::vector<uint8_t>* out) const;
  [[nodiscard]] int IndexSize(uint64_t* bytes) const;
  // Writes `bytes` from record `first` on, then cuts .sqi after `total` records when it
  // is longer: written before cut, so a failure never leaves a shorter index than before.
  [[nodiscard]] int WriteIndex(size_t first, std::span<const uint8_t> bytes, size_t total);
  [[nodiscard]] int SyncIndex();

  // A copy of .sqi's bytes in base.TMP (written whole and synced before it gets its
  // name), kept while the index is rewritten in place; erased afterwards.
  [[nodiscard]] int KeepIndexCopy(std::span<const uint8_t> bytes) const;
  void DropIndexCopy() const;

  // Makes the directory and every missing file; an existing .sqd is never written over
  // (a fresh header would cut every chain of the base).
  [[nodiscard]] int CreateMissing(std::span<const uint8_t> fresh_header) const;
  bool DataExists() const;

  // Opens again each file that another program replaced (renamed another over it) since
  // we opened it; *data_file tells whether that was .sqd (whose lock byte then belongs
  // to the old file), *any whether any was.
  [[nodiscard]] int ReopenReplaced(bool* data_file, bool* any);

  [[nodiscard]] int LockByte();  // waits for the byte at offset 0 of .sqd
  [[nodiscard]] int UnlockByte();

 private:
  std::string path_;
  bool read_only_ = false;
  // mutable: reading moves the file position, which is no state of the base.
  mutable FileRecord sqd_, sqi_;
};

}  // namespace velmora
