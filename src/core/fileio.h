// The file layer: shared opens whose transfers are retried while the answer is "access
// denied", region locks between programs, whole-block reads and writes of named files
// with a plain result code, and the small tests on names that the rest of the program
// uses. Every transfer goes through the platform's file door (platform/file_io.h), so
// tests can make any step fail.
//
//   FileRecord f;
//   if (f.AssignChecked(dir + "msghdr.bbs") && f.RetryReset(OpenMode::kReadWrite, 187) &&
//       f.SeekChecked(rec) && f.RetryBlockRead(buf, 1, &got)) { ... }
//   else report(LastIoError);
//
// Positions and counts of a FileRecord are in records of its record size (1 = bytes),
// as record files have always worked: SeekChecked(3) on a file of 187-byte records goes
// to byte 561, RetryBlockRead(buf, 2, &got) reads 374 bytes and counts whole records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace velmora {

// Attempts in all that the retrying operations make while the answer is access denied.
inline constexpr int kIoRetries = 150;

// The DOS error code of the last retrying operation, of AssignChecked, Rewrite, Close,
// Size, Pos and TruncateChecked (0 = success). SeekChecked leaves it alone.
inline int LastIoError = 0;

// The DOS sharing open modes. Sharing is always deny-none here; what counts is the access.
enum class OpenMode : std::uint8_t {
  kReadOnly = 0x40,         // read only, deny none
  kReadWrite = 0x42,        // read/write, deny none
  kCompatReadWrite = 0x02,  // read/write, compatibility sharing (*.MSG message files)
};

// One file: its descriptor, record size and the name it was assigned. Closes itself.
class FileRecord {
 public:
  FileRecord() = default;
  ~FileRecord();
  FileRecord(FileRecord&& other) noexcept;
  FileRecord& operator=(FileRecord&& other) noexcept;
  FileRecord(const FileRecord&) = delete;
  FileRecord& operator=(const FileRecord&) = delete;

  // Binds a name (closing an open file first). '\' in it is taken as '/'.
  bool AssignChecked(std::string_view name);
  // Opens the existing file, found whatever the case of its name, with the retry rule.
  [[nodiscard]] bool RetryReset(OpenMode mode, std::uint32_t record_size = 1);
  // Opens the file for reading and writing, creating it when it is missing; a file that
  // exists (or that another program created a moment ago) is opened as it is, never
  // truncated. One attempt.
  [[nodiscard]] bool OpenOrCreate(std::uint32_t record_size = 1);
  // Creates the file empty, truncating it when it exists. One attempt.
  [[nodiscard]] bool Rewrite(std::uint32_t record_size = 1);
  // Reads up to `count` records at the current position with the retry rule; `got`
  // (may be null) gets the whole records read. A short read at the end of the file is
  // no error.
  [[nodiscard]] bool RetryBlockRead(void* dest, std::size_t count, std::size_t* got);
  // Writes `count` records at the current position with the retry rule.
  [[nodiscard]] bool RetryBlockWrite(const void* src, std::size_t count);
  // Moves to a record position (past the end is allowed; a write there fills the gap).
  [[nodiscard]] bool SeekChecked(std::int64_t record);
  // The size and the position in records; -1 on failure.
  std::int64_t Size();
  std::int64_t Pos();
  // Cuts the file at the current position.
  [[nodiscard]] bool TruncateChecked();
  // fsync.
  [[nodiscard]] bool Sync();
  // Closes the file; true also when it was not open.
  bool Close();

  // Region locks on byte ranges (not records) between programs; 0 or a DOS error code.
  // Contention with another program's lock is kDosLockViolation.
  [[nodiscard]] int LockRegion(std::uint32_t offset, std::uint32_t length);
  [[nodiscard]] int UnlockRegion(std::uint32_t offset, std::uint32_t length);
  // Locks, waiting while another program holds the region: at each refusal the
  // lock-wait handler runs (the UI's shows the box with a Cancel; the default pauses)
  // and the lock is tried again, until the handler gives up: the result is then
  // kDosLockViolation and nothing is locked. Any other error is returned at once.
  [[nodiscard]] int LockRegionWait(std::uint32_t offset, std::uint32_t length);

  // True while the assigned name still names the open file; false when another program
  // replaced it (a rename over it) or removed it, or when no file is open.
  bool StillNamed() const;

  const std::string& FileNameOf() const { return name_; }
  int handle() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  std::uint32_t record_size() const { return record_size_; }

 private:
  bool OpenWith(int flags, std::uint32_t record_size);
  void Release();

  int fd_ = -1;
  std::uint32_t record_size_ = 1;
  std::string name_;
};

// The DOS lock and unlock calls on a descriptor: 0, kDosLockViolation when another
// program holds an overlapping region, or the DOS code of another failure. A length of
// 0 is refused with kDosInvalidFunction (POSIX would read it as "to the end of file").
[[nodiscard]] int DosLockRegion(int handle, std::uint32_t offset, std::uint32_t length);
[[nodiscard]] int DosUnlockRegion(int handle, std::uint32_t offset, std::uint32_t length);

// Runs while LockRegionWait waits, once per refused attempt, with the file's name and
// the milliseconds waited so far; it returns true to try again, false to give up. The
// program's UI installs one that shows the "waiting for lock" box with a Cancel; the
// default pauses a little (longer the longer it waits, at most a tenth of a second)
// and gives up after kDefaultLockWaitMs, so that no test and no tool waits for ever on
// a program that never unlocks.
using LockWaitHandler = std::function<bool(const std::string& file_name, std::int64_t waited_ms)>;
inline constexpr std::int64_t kDefaultLockWaitMs = 30000;
// Installs a handler (an empty one restores the default) and returns the one before.
LockWaitHandler SetLockWaitHandler(LockWaitHandler handler);
bool DefaultLockWait(const std::string& file_name, std::int64_t waited_ms);
// The pause of the default handler alone (for handlers that decide on giving up
// themselves).
void PauseForLock(std::int64_t waited_ms);

// Whole-file operations on a named file: open, transfer, close. 0, kFileMissing (reads
// of a missing file), kNoWorkBuffer (ExtendFile) or the DOS code of the failed step.
[[nodiscard]] int ReadFileBlockAt(std::string_view name, void* dest, std::size_t count,
                                  std::int64_t position);
[[nodiscard]] int ReadFileBlock(std::string_view name, void* dest, std::size_t count);
[[nodiscard]] int WriteFileBlockAt(std::string_view name, const void* src, std::size_t count,
                                   std::int64_t position);
// With count 0 only makes sure the file exists.
[[nodiscard]] int WriteFileBlock(std::string_view name, const void* src, std::size_t count);
// Grows the file (created when missing) with zero bytes to at least `size` bytes.
[[nodiscard]] int ExtendFile(std::string_view name, std::int64_t size);
// Creates the file empty, or truncates it; failures are not reported.
void CreateEmptyFile(std::string_view name);

// True when the name is an existing file (anything but a directory), found whatever
// the case of its name.
bool FileExists(std::string_view name);
// The size in bytes of the file or directory, -1 when the name names nothing.
std::int64_t GetFileSize(std::string_view name);
// True when the name is an existing file or directory.
bool PathExists(std::string_view name);
// The modification time of an existing file or directory as a DOS packed local date and
// time; false (and `packed` untouched) when the name names nothing.
[[nodiscard]] bool GetPackedFileTime(std::string_view name, std::uint32_t* packed);
// Makes every missing directory of the path, outermost first; true when the whole path
// is a directory afterwards.
bool MakeDirPath(std::string_view path);
// Creates a new empty file of `prefix` and eight random letters ('b' to 'x') in `dir`
// and returns its full name; the name is taken with O_EXCL, so it is never handed out
// twice. Empty after kUniqueNameTries names that all exist (or when the directory
// refuses the create).
inline constexpr int kUniqueNameTries = 1000;
std::string UniqueTempName(std::string_view dir, std::string_view prefix = {});
// The part after the last '\', '/' or ':' (a NUL also ends the directory part), at most
// 64 characters; the whole text when there is none.
std::string JustFileName(std::string_view path);

// Makes the names created, renamed or removed in `dir` durable (fsync of the directory);
// failures change nothing for the caller.
void SyncDirectory(const std::string& dir);

// Erases a file; 0 or the DOS code.
[[nodiscard]] int EraseFile(std::string_view name);
// Renames, never replacing an existing `to` (kDosFileExists then); 0 or the DOS code.
[[nodiscard]] int RenameFile(std::string_view from, std::string_view to);
// Renames over an existing `to` in one step; 0 or the DOS code.
[[nodiscard]] int ReplaceFile(std::string_view from, std::string_view to);
// Writes our own file so that it is either the old or the whole new contents, even
// after a crash: a unique temp file beside it, fsync, rename over it. The file keeps the
// permission bits it had. 0 or the DOS code.
[[nodiscard]] int WriteFileAtomically(std::string_view name, std::string_view contents);

}  // namespace velmora
