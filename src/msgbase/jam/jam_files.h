// The three open files of a JAM base (.jhr, .jdt, .jdx) and the update lock on the
// first byte of .jhr. Positioned reads and appends only; every call returns a DOS code.
//
// The lock follows the published JAM convention: one byte at offset 0 of .jhr is
// locked for the time of an update; the base header (counters) is read again once the
// lock is held and written back before it is released. Lock() nests; only the
// outermost pair touches the file.
//
// A base whose files this user may only read (a tosser's base of mode 0644) is opened
// read-only: everything reads, nothing is written (read_only()).
//
// Every program shares one file per name: the index is never replaced by another file
// (a tosser that opened the base before would go on writing to the replaced one);
// sorting rewrites it in place through the same descriptor, after a journal of what it
// overwrites (jam_sort_journal.h). A file another program replaced all the same is
// noticed at the next lock and opened again (ReopenReplaced).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "msgbase/jam/jam_format.h"
#include "platform/large_alloc.h"

namespace velmora {

// The index held in memory: 8 bytes a message, in blocks offered for huge pages.
using JamIndexRecords = std::vector<JamIndexRecord, LargeBlockAllocator<JamIndexRecord>>;

class JamFiles {
 public:
  JamFiles() = default;
  JamFiles(const JamFiles&) = delete;
  JamFiles& operator=(const JamFiles&) = delete;

  // Path of the base without extension.
  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  std::string Name(const char* ext) const { return path_ + ext; }

  // Opens .jhr, .jdt and .jdx for shared read and write, or all three for reading only
  // when one of them refuses to be written; the code of the first that fails, the
  // others closed again.
  [[nodiscard]] int Open();
  [[nodiscard]] int Close();
  bool is_open() const { return jhr_.is_open(); }
  bool read_only() const { return read_only_; }

  // Opens again every file whose name now names another file (another program renamed
  // one over it). `header_file` tells that .jhr was among them (the lock byte of the old
  // file went with it: lock again); `any` that some file was.
  [[nodiscard]] int ReopenReplaced(bool* header_file, bool* any);

  // Up to 76 + 4000 bytes of the header at `offset` (fewer at the end of the file).
  [[nodiscard]] int ReadHeaderBytes(uint32_t offset, std::vector<uint8_t>* out) const;
  // The same bytes as ReadHeaderRange(offset, len), out of a read-ahead block of .jhr
  // kept in memory (64 KB, or `len` when larger) in the direction of the walk: a block
  // starts at `offset`, or ends at offset + len when reading goes back before it. A
  // request past the end of a block that met the end of the file reads again (the file
  // may have grown). The view stays valid until the next call. Every write to .jhr, the
  // lock and reopening drop the block; so does DropReadAhead (a new walk).
  [[nodiscard]] int HeaderBytes(uint32_t offset, size_t len, std::span<const uint8_t>* out) const;
  // Drops the blocks of .jhr and .jdt: what is read next comes from the files.
  void DropReadAhead() const {
    header_block_.Drop();
    text_block_.Drop();
  }
  // Up to `len` bytes of .jhr from `offset`.
  [[nodiscard]] int ReadHeaderRange(uint32_t offset, size_t len, std::vector<uint8_t>* out) const;
  [[nodiscard]] int ReadText(uint32_t offset, size_t len, std::vector<uint8_t>* out) const;
  // Appends up to `len` bytes of .jdt from `offset` to `out` (fewer at the end of the
  // file); `out` is as before on failure. A text up to 64 KB comes out of a read-ahead
  // block of .jdt like the one of .jhr (texts follow one another as their headers do),
  // dropped at the same moments and at every append to .jdt; a larger one is read
  // straight into `out`.
  [[nodiscard]] int AppendTextBytes(uint32_t offset, size_t len, std::string* out) const;
  [[nodiscard]] int ReadIndex(std::vector<uint8_t>* out) const;
  [[nodiscard]] int ReadIndexFrom(uint64_t byte_offset, std::vector<uint8_t>* out) const;
  // Appends the whole index records from `byte_offset` on to `out`, read straight into
  // its memory (a torn record at the end is left out); `out` is as before on failure.
  [[nodiscard]] int ReadIndexRecords(uint64_t byte_offset, JamIndexRecords* out) const;

  [[nodiscard]] int ReadBaseHeader(JamBaseHeader* out) const;
  [[nodiscard]] int ReadRawBaseHeader(std::vector<uint8_t>* out) const;
  [[nodiscard]] int WriteBaseHeader(const JamBaseHeader& h);

  // Appends at the current end and reports where the bytes went.
  [[nodiscard]] int AppendHeader(std::span<const uint8_t> bytes, uint32_t* offset);
  [[nodiscard]] int AppendText(std::span<const uint8_t> bytes, uint32_t* offset);
  [[nodiscard]] int AppendIndex(const JamIndexRecord& r);

  [[nodiscard]] int WriteHeaderAt(uint32_t offset, std::span<const uint8_t> bytes);
  [[nodiscard]] int WriteIndexAt(uint32_t record, const JamIndexRecord& r);
  [[nodiscard]] int IndexSize(uint64_t* bytes) const;

  // Writes the whole index in place through the shared descriptor and cuts the file to
  // its new length (SyncHeadersAndIndex makes it durable).
  [[nodiscard]] int RewriteIndex(std::span<const uint8_t> bytes);
  // fsync of .jhr and .jdx.
  [[nodiscard]] int SyncHeadersAndIndex();

  // The sort journal, base.TMP (jam_sort_journal.h): written whole and synced (the
  // directory too) before a sort changes anything, removed when the sort is done.
  std::string JournalName() const { return path_ + ".TMP"; }
  bool JournalExists() const;
  [[nodiscard]] int WriteJournal(std::span<const uint8_t> bytes) const;
  [[nodiscard]] int ReadJournal(std::vector<uint8_t>* out) const;
  [[nodiscard]] int RemoveJournal() const;

  // Makes the directory and every missing file of the base. An existing .jhr is never
  // written over (a fresh header would reset BaseMsgNum and shift every number).
  [[nodiscard]] int CreateMissing(const JamBaseHeader& fresh) const;
  bool BothExist() const;  // .jhr and .jdt

  [[nodiscard]] int LockByte();    // waits for the byte at offset 0 of .jhr
  [[nodiscard]] int UnlockByte();

 private:
  [[nodiscard]] int OpenAll(OpenMode mode);

  std::string path_;
  bool read_only_ = false;
  // mutable: reading moves the file position, which is no state of the base.
  mutable FileRecord jhr_, jdt_, jdx_;

  // A read-ahead block of one file: bytes [start_, start_ + len_) kept in memory,
  // filled forward from a request, or backward when a walk goes back before it.
  class ReadAheadBlock {
   public:
    [[nodiscard]] int Bytes(FileRecord& f, uint32_t offset, size_t len,
                            std::span<const uint8_t>* out);
    void Drop() { len_ = 0; valid_ = false; }

   private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t cap_ = 0;
    size_t len_ = 0;
    uint32_t start_ = 0;
    bool valid_ = false;
  };
  mutable ReadAheadBlock header_block_;  // .jhr (HeaderBytes)
  mutable ReadAheadBlock text_block_;    // .jdt (AppendTextBytes)
};

}  // namespace velmora
