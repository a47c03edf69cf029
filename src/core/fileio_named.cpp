// Whole-file operations on named files, and the tests and helpers on names.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <random>

#include "core/fileio.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace velmora {
namespace {

// Opens, reads, writes, grows, renames and replaces files given by name, and answers questions
// about names. Names go through ResolvedNative before a direct platform call, while open files are
// driven through a FileRecord. The int results are kDosOk or an error code: failed record
// operations report through LastIoError, and direct platform calls return a negative errno that is
// translated here. WriteFileAtomically joins several of the helpers: UniqueTempName makes the
// file, ReplaceFile moves it over the target and SyncDirectory follows.
constexpr std::size_t kExtendChunk = 8000;

// Opens a named file for a whole-file write: the existing file as it is, or a new one.
int OpenForWrite(FileRecord& f, std::string_view name) {
  (void)f.AssignChecked(name);
  const bool ok = FileExists(name) ? f.RetryReset(OpenMode::kReadWrite) : f.OpenOrCreate();
  return ok ? kDosOk : LastIoError;
}

// Seeks a byte file; 0 or the DOS code of the failure.
int SeekCode(FileRecord& f, std::int64_t position) {
  // A negative position is refused here and never reaches the platform call.
  if (position < 0) return kDosSeekError;
  const std::int64_t r = CurrentFileIo().Seek(f.handle(), position, SEEK_SET);
  return r < 0 ? DosErrorFromErrno(static_cast<int>(-r)) : kDosOk;
}

int CloseCode(FileRecord& f) { return f.Close() ? kDosOk : LastIoError; }

int DosCode(int result) { return result < 0 ? DosErrorFromErrno(-result) : kDosOk; }

// Also takes names that do not exist yet, such as the target of a rename or a new directory.
std::string ResolvedNative(std::string_view name) { return ResolveExistingPath(name); }

}  // namespace

void SyncDirectory(const std::string& dir) {
  // An empty dir stands for the current directory, which is what WriteFileAtomically passes for a
  // target without a slash.
  const int fd = CurrentFileIo().Open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY, 0);
  // Best effort: no failure here reaches the caller.
  if (fd < 0) return;
  (void)CurrentFileIo().Sync(fd);
  (void)CurrentFileIo().Close(fd);
}

int ReadFileBlockAt(std::string_view name, void* dest, std::size_t count, std::int64_t position) {
  // FileExists is false for a directory too, so a directory also gives kFileMissing.
  if (!FileExists(name)) return kFileMissing;
  FileRecord f;
  (void)f.AssignChecked(name);
  if (!f.RetryReset(OpenMode::kReadOnly)) return LastIoError;
  if (int e = SeekCode(f, position)) return e;
  std::size_t got = 0;
  if (!f.RetryBlockRead(dest, count, &got)) return LastIoError;
  return CloseCode(f);
}

int ReadFileBlock(std::string_view name, void* dest, std::size_t count) {
  return ReadFileBlockAt(name, dest, count, 0);
}

int WriteFileBlockAt(std::string_view name, const void* src, std::size_t count,
                     std::int64_t position) {
  FileRecord f;
  // An existing file is opened as it is, so bytes outside the written range stay: 10 bytes written
  // at 0 into a 50-byte file leave the other 40.
  if (int e = OpenForWrite(f, name)) return e;
  if (int e = SeekCode(f, position)) return e;
  // With count 0 nothing is written and src is not used, but a missing file is still created.
  if (count > 0 && !f.RetryBlockWrite(src, count)) return LastIoError;
  return CloseCode(f);
}

int WriteFileBlock(std::string_view name, const void* src, std::size_t count) {
  return WriteFileBlockAt(name, src, count, 0);
}

int ExtendFile(std::string_view name, std::int64_t size) {
  // The buffer comes before the open, so running out of memory neither creates nor touches the
  // file. The trailing () fills it with zeros.
  std::unique_ptr<unsigned char[]> zeros(new (std::nothrow) unsigned char[kExtendChunk]());
  if (!zeros) return kNoWorkBuffer;
  FileRecord f;
  if (int e = OpenForWrite(f, name)) return e;
  std::int64_t length = f.Size();
  if (length < 0) return LastIoError;
  if (int e = SeekCode(f, length)) return e;
  const auto chunk = static_cast<std::int64_t>(kExtendChunk);
  // Leaves a rest of at most one chunk for the write below. From 0 to 20000 it writes 8000 twice,
  // stops at 16000 since that is not below 12000, and 4000 remain. A file already at or above size
  // gets no bytes and is never shortened.
  while (length < size - chunk) {
    if (!f.RetryBlockWrite(zeros.get(), kExtendChunk)) return LastIoError;
    length += chunk;
  }
  if (length < size && !f.RetryBlockWrite(zeros.get(), static_cast<std::size_t>(size - length))) {
    return LastIoError;
  }
  return CloseCode(f);
}

void CreateEmptyFile(std::string_view name) {
  FileRecord f;
  (void)f.AssignChecked(name);
  // The result is dropped; a caller that must know whether the file was made has to test for it
  // afterwards.
  if (f.Rewrite(128)) (void)f.Close();
}

bool FileExists(std::string_view name) {
  std::optional<PathInfo> info = StatPath(ResolvedNative(name));
  return info && !info->is_directory;
}

std::int64_t GetFileSize(std::string_view name) {
  std::optional<PathInfo> info = StatPath(ResolvedNative(name));
  // -1 tells a missing name from an empty file, which gives 0.
  if (!info) return -1;
  return info->is_directory ? 0 : info->size;   // a directory entry has no size in DOS
}

bool PathExists(std::string_view name) { return StatPath(ResolvedNative(name)).has_value(); }

bool GetPackedFileTime(std::string_view name, std::uint32_t* packed) {
  std::optional<PathInfo> info = StatPath(ResolvedNative(name));
  // On false, *packed keeps its old value.
  if (!info) return false;
  *packed = DosFileTime(info->modified);
  return true;
}

bool MakeDirPath(std::string_view path) {
  std::string p = ResolvedNative(path);
  // The closing slash lets the loop below treat the last part like the others.
  if (p.empty() || p.back() != '/') p += '/';
  auto is_dir = [&] {
    std::optional<PathInfo> info = StatPath(p);
    return info && info->is_directory;
  };
  if (is_dir()) return true;
  // Makes each level from the top down: "/a/b/" gives "/a", then "/a/b". Starting at 1 skips a
  // root slash, and the second test skips doubled ones. Single results are ignored because levels
  // that already exist are refused; the last is_dir decides.
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (p[i] == '/' && p[i - 1] != '/') (void)MakeDirectory(p.substr(0, i));
  }
  return is_dir();
}

std::string UniqueTempName(std::string_view dir, std::string_view prefix_name) {
  std::string prefix = ResolvedNative(dir);   // the directory whatever its case
  // An empty prefix stays empty, so that the name is relative to the current directory instead of
  // the root.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  static std::mt19937 rng{std::random_device{}()};
  // 0 to 22 added to 'b' gives the letters 'b' to 'x'.
  std::uniform_int_distribution<int> letter(0, 22);
  for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
    std::string name = prefix;
    name += prefix_name;
    for (int i = 0; i < 8; ++i) name += static_cast<char>('b' + letter(rng));
    if (FileExists(name)) continue;   // also a case variant counts as taken
    // O_EXCL makes the creation itself the claim on the name: if another program takes it after
    // the test above, the open fails with EEXIST and a new name is tried. The empty file stays
    // behind on success, and the caller has to use or remove it.
    const int fd = CurrentFileIo().Open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      (void)CurrentFileIo().Close(fd);
      return name;
    }
    if (fd != -EEXIST) return std::string();   // the directory refuses new files
  }
  return std::string();
}

std::string JustFileName(std::string_view path) {
  // A NUL byte ends a directory part just as the separators do.
  constexpr std::string_view kSeparators("\\/:\0", 4);
  // "C:\DIR\A.TXT" and "C:A.TXT" both give "A.TXT"; a path ending in a separator gives an empty
  // name.
  const std::size_t sep = path.find_last_of(kSeparators);
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  return std::string(name.substr(0, 64));
}

int EraseFile(std::string_view name) {
  return DosCode(CurrentFileIo().Unlink(ResolvedNative(name).c_str()));
}

int RenameFile(std::string_view from, std::string_view to) {
  return DosCode(CurrentFileIo().Rename(ResolvedNative(from).c_str(),
                                        ResolvedNative(to).c_str(), true));
}

int ReplaceFile(std::string_view from, std::string_view to) {
  return DosCode(CurrentFileIo().Rename(ResolvedNative(from).c_str(),
                                        ResolvedNative(to).c_str(), false));
}

int WriteFileAtomically(std::string_view name, std::string_view contents) {
  const std::string target = ResolvedNative(name);
  const std::size_t slash = target.rfind('/');
  // Keeps the slash, so a target directly under the root gives "/" and not the empty string, which
  // would mean the current directory.
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  // The temporary file lies in the target's own directory because a rename cannot cross file
  // systems.
  const std::string temp = UniqueTempName(dir);
  if (temp.empty()) return kDosCannotMake;
  // The new contents get the permissions of the file they replace (a setup file the
  // user made private stays private), set before a byte is written.
  if (std::optional<PathInfo> old = StatPath(target); old && old->is_regular) {
    (void)SetPermissions(temp, old->mode);
  }
  FileRecord f;
  (void)f.AssignChecked(temp);
  // The chain stops at the first failure. Sync comes before the rename below, so that the target's
  // name does not pass to contents that have not reached the disk.
  bool ok = f.RetryReset(OpenMode::kReadWrite) &&
            (contents.empty() || f.RetryBlockWrite(contents.data(), contents.size())) &&
            f.Sync() && f.Close();
  int error = ok ? ReplaceFile(temp, target) : LastIoError;
  if (error != kDosOk) {
    // Needed when the chain stopped before its own Close. The target still has its old contents,
    // and only the temporary file is removed.
    f.Close();
    (void)CurrentFileIo().Unlink(temp.c_str());
  } else {
    // Syncing the file does not cover its directory entry, so the rename is synced separately.
    SyncDirectory(dir);
  }
  return error;
}

}  // namespace velmora
