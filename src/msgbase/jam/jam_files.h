// The three open files of a JAM base (.jhr, .jdt, .jdx) and the update lock on the
// first byte of .jhr. Positioned reads and appends only; every call returns a DOS code.
//
// The lock follows the published JAM convention: one byte at offset 0 of .jhr is
// locked for the time of an update; the base header (counters) is read again once the
// lock is held and written back before it is released. Lock() nests; only the
// outermost pair touches the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "msgbase/jam/jam_format.h"

namespace velmora {

class JamFiles {
 public:
  JamFiles() = default;
  JamFiles(const JamFiles&) = delete;
  JamFiles& operator=(const JamFiles&) = delete;

  // Path of the base without extension.
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  std::string Name(const char* ext) const { return path_ + ext; }

  // Opens .jhr, .jdt and .jdx for shared read and write; the code of the first that
  // fails, the others closed again.
  [[nodiscard]] int Open();
  [[nodiscard]] int Close();
  bool is_open() const { return jhr_.is_open(); }

  // Up to 76 + 4000 bytes of the header at `offset` (fewer at the end of the file).
  [[nodiscard]] int ReadHeaderBytes(uint32_t offset, std::vector<uint8_t>* out) const;
  // Up to `len` bytes of .jhr from `offset`.
  [[nodiscard]] int ReadHeaderRange(uint32_t offset, size_t len, std::vector<uint8_t>* out) const;
  [[nodiscard]] int ReadText(uint32_t offset, size_t len, std::vector<uint8_t>* out) const;
  [[nodiscard]] int ReadIndex(std::vector<uint8_t>* out) const;
  [[nodiscard]] int ReadIndexFrom(uint64_t byte_offset, std::vector<uint8_t>* out) const;

  [[nodiscard]] int ReadBaseHeader(JamBaseHeader* out) const;
  [[nodiscard]] int WriteBaseHeader(const JamBaseHeader& h);

  // Appends at the current end and reports where the bytes went.
  [[nodiscard]] int AppendHeader(std::span<const uint8_t> bytes, uint32_t* offset);
  [[nodiscard]] int AppendText(std::span<const uint8_t> bytes, uint32_t* offset);
  [[nodiscard]] int AppendIndex(const JamIndexRecord& r);

  [[nodiscard]] int WriteHeaderAt(uint32_t offset, std::span<const uint8_t> bytes);
  [[nodiscard]] int WriteIndexAt(uint32_t record, const JamIndexRecord& r);
  [[nodiscard]] int IndexSize(uint64_t* bytes) const;

  // Replaces .jdx by the given records (sorting): written to base.TMP, then renamed.
  [[nodiscard]] int ReplaceIndex(const std::vector<JamIndexRecord>& records);

  // Makes the directory and every missing file of the base. An existing .jhr is never
  // written over (a fresh header would reset BaseMsgNum and shift every number).
  [[nodiscard]] int CreateMissing(const JamBaseHeader& fresh) const;
  bool BothExist() const;  // .jhr and .jdt

  [[nodiscard]] int LockByte();    // waits for the byte at offset 0 of .jhr
  [[nodiscard]] int UnlockByte();

 private:
  std::string path_;
  // mutable: reading moves the file position, which is no state of the base.
  mutable FileRecord jhr_, jdt_, jdx_;
};

}  // namespace velmora
