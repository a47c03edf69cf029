// The five shared files of a Hudson directory (msginfo.bbs, msgtxt.bbs, msghdr.bbs,
// msgtoidx.bbs, msgidx.bbs), their consistency test, the lock byte and the export lists.
// Byte-positioned reads and writes only; every call returns 0 or a DOS code.
//
// The lock follows the convention of every Hudson program: the byte at offset 406 of
// msginfo.bbs, just past the counters, is locked for the time of an update (a region
// lock past the end of a file needs no growth). It is taken through the descriptor that
// writes the counters, and only through that one.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fileio.h"
#include "msgbase/hudson/hudson_format.h"

namespace velmora {

enum class HudsonFile : uint8_t { kInfo, kText, kHeader, kToIdx, kIdx, kCount };

// What CheckFiles finds.
enum class HudsonFilesState : uint8_t {
  kConsistent = 0,  // all five exist and their record counts agree
  kNone = 1,        // none of the five exists
  kPartial = 2,     // some are missing, or msginfo.bbs or a record count is wrong
};

// What tells that another program changed the index: the size and time of msgidx.bbs
// and the counters record (a deletion rewrites an index record in place, so the size
// alone is not enough).
struct HudsonStamp {
  int64_t idx_bytes = -1;
  std::time_t idx_time = 0;
  HudsonInfo info;
  bool operator==(const HudsonStamp&) const = default;
};

class HudsonFiles {
 public:
  HudsonFiles() = default;
  HudsonFiles(const HudsonFiles&) = delete;
  HudsonFiles& operator=(const HudsonFiles&) = delete;

  // The directory, ending with '/'.
  void SetDir(std::string dir) { dir_ = std::move(dir); }
  const std::string& dir() const { return dir_; }
  std::string Name(std::string_view file) const { return dir_ + std::string(file); }

  HudsonFilesState CheckFiles() const;

  // Opens the five files for shared reading and writing; when writing is refused
  // (permissions, a read-only file system) all five are opened read-only instead. The
  // code of the first that fails, the others closed again.
  [[nodiscard]] int Open();
  [[nodiscard]] int Close();
  bool is_open() const { return files_[0].is_open(); }
  bool read_only() const { return read_only_; }

  // Up to `len` bytes from `offset` (fewer at the end of the file).
  [[nodiscard]] int ReadAt(HudsonFile f, uint64_t offset, size_t len, std::vector<uint8_t>* out);
  // Exactly out.size() bytes; a short read is kDosReadPastEnd.
  [[nodiscard]] int ReadExact(HudsonFile f, uint64_t offset, std::span<uint8_t> out);
  [[nodiscard]] int WriteAt(HudsonFile f, uint64_t offset, std::span<const uint8_t> bytes);
  [[nodiscard]] int Size(HudsonFile f, uint64_t* bytes);
  [[nodiscard]] int CutTo(HudsonFile f, uint64_t bytes);

  [[nodiscard]] int ReadInfo(HudsonInfo* info);
  [[nodiscard]] int ReadHeader(uint32_t record, HudsonHeader* h);
  // msgidx.bbs whole (whole records only); kHudsonIndexTooLarge past any real base.
  [[nodiscard]] int ReadIndex(std::vector<uint8_t>* out);
  [[nodiscard]] int ReadStamp(HudsonStamp* stamp);
  // Whole records of each message file; kHudsonPartial when they disagree.
  [[nodiscard]] int RecordCount(uint32_t* records);

  [[nodiscard]] int LockByte();  // waits while another program holds it
  [[nodiscard]] int UnlockByte();

  // Appends a 16-bit header record number to an export list (created when missing) and
  // reports the list's size before.
  [[nodiscard]] int AppendToList(std::string_view list, uint16_t record, uint64_t* size_before);
  // Cuts an export list back to `size` bytes.
  [[nodiscard]] int CutList(std::string_view list, uint64_t size);

  // Makes the directory and every missing file; an existing file is never truncated.
  // A missing msginfo.bbs beside messages is not made afresh (the numbers would start
  // again at 1): kHudsonPartial.
  [[nodiscard]] int CreateMissing() const;

 private:
  FileRecord& Of(HudsonFile f) { return files_[static_cast<size_t>(f)]; }
  [[nodiscard]] int OpenAll(OpenMode mode);

  std::string dir_;
  std::string idx_path_;  // msgidx.bbs as found on disk, for its time
  FileRecord files_[static_cast<size_t>(HudsonFile::kCount)];
  bool read_only_ = false;
};

}  // namespace velmora
