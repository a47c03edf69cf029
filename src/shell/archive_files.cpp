// Names, member lists and files of the area archives.
#include "shell/archive_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/whole_file.h"
#include "platform/file_io.h"
#include "tv/base/cp866.h"

namespace velmora {

namespace {

// ---- ZIP (PKWARE APPNOTE): the records read, little-endian -----------------------
// End of central directory: 0 signature 06054B50h; 10 total entries (16); 12 size of
//   the central directory (32); 16 its offset (32); 20 comment length (16); 22 bytes.
// Central directory header: 0 signature 02014B50h; 28 name length (16); 30 extra
//   length (16); 32 comment length (16); 42 offset of the local header (32); 46 name.
// Local file header: 0 signature 04034B50h; 26 name length (16); 28 extra length (16);
//   30 name.
constexpr uint32_t kZipEnd = 0x06054B50, kZipCentral = 0x02014B50, kZipLocal = 0x04034B50;
constexpr size_t kZipEndSize = 22, kZipCentralSize = 46, kZipLocalSize = 30;
constexpr size_t kZipMaxComment = 0xFFFF;

// ---- ARJ (the ARJ technical description): each header, little-endian --------------
// 0 header id 60h EAh; 2 basic header size (16; 0 = end of archive, at most 2600);
// then the basic header: 0 size of its fixed part (8 bit); 6 file type (8 bit: 0 binary,
// 1 text, 2 the archive's main header, 3 directory, 4 volume label); 12 compressed size
// (32); at the fixed part's end the name, NUL-ended, then the comment, NUL-ended; after
// the basic header its CRC (32) and extended headers, each a 16-bit size (0 ends them),
// the data and a 32-bit CRC; then, for a member, its compressed data.
constexpr uint8_t kArjId0 = 0x60, kArjId1 = 0xEA;
constexpr size_t kArjMaxBasic = 2600;
constexpr uint8_t kArjMainHeader = 2;

uint32_t U16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8);
}
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
bool Fits(std::string_view b, size_t at, size_t len) { return at <= b.size() && len <= b.size() - at; }

ArchiveLayout ReadZip(std::string_view b, std::vector<std::string>& names) {
  if (b.size() < kZipEndSize) return ArchiveLayout::kDamaged;
  size_t lowest = b.size() > kZipEndSize + kZipMaxComment ? b.size() - kZipEndSize - kZipMaxComment : 0;
  size_t end = std::string_view::npos;
  for (size_t at = b.size() - kZipEndSize + 1; at-- > lowest;)
    if (U32(b, at) == kZipEnd) {
      end = at;
      break;
    }
  if (end == std::string_view::npos) return ArchiveLayout::kDamaged;
  uint32_t count = U16(b, end + 10), offset = U32(b, end + 16);
  size_t at = offset;
  for (uint32_t i = 0; i < count; ++i) {
    if (!Fits(b, at, kZipCentralSize) || U32(b, at) != kZipCentral) return ArchiveLayout::kDamaged;
    size_t nameLen = U16(b, at + 28), skip = nameLen + U16(b, at + 30) + U16(b, at + 32);
    if (!Fits(b, at + kZipCentralSize, skip)) return ArchiveLayout::kDamaged;
    names.emplace_back(b.substr(at + kZipCentralSize, nameLen));
    // An unpacker may take the name from the local header instead: it must be plain too.
    size_t local = U32(b, at + 42);
    if (!Fits(b, local, kZipLocalSize) || U32(b, local) != kZipLocal) return ArchiveLayout::kDamaged;
    size_t localLen = U16(b, local + 26);
    if (!Fits(b, local + kZipLocalSize, localLen)) return ArchiveLayout::kDamaged;
    names.emplace_back(b.substr(local + kZipLocalSize, localLen));
    at += kZipCentralSize + skip;
  }
  return ArchiveLayout::kZip;
}

// One ARJ header at `at`: its name, and where the next header starts; false when damaged.
bool ReadArjHeader(std::string_view b, size_t& at, std::string& name, uint8_t& type, bool& last) {
  if (!Fits(b, at, 4) || static_cast<uint8_t>(b[at]) != kArjId0 || static_cast<uint8_t>(b[at + 1]) != kArjId1)
    return false;
  size_t basic = U16(b, at + 2);
  if (basic == 0) {
    last = true;
    return true;
  }
  size_t start = at + 4;
  if (basic > kArjMaxBasic || !Fits(b, start, basic + 4)) return false;
  size_t fixed = static_cast<uint8_t>(b[start]);
  if (fixed < 16 || fixed >= basic) return false;
  type = static_cast<uint8_t>(b[start + 6]);
  std::string_view rest = b.substr(start + fixed, basic - fixed);
  size_t nul = rest.find('\0');
  if (nul == std::string_view::npos) return false;
  name = std::string(rest.substr(0, nul));
  uint32_t packed = U32(b, start + 12);
  at = start + basic + 4;
  for (;;) {  // extended headers
    if (!Fits(b, at, 2)) return false;
    size_t ext = U16(b, at);
    at += 2;
    if (ext == 0) break;
    if (!Fits(b, at, ext + 4)) return false;
    at += ext + 4;
  }
  if (type != kArjMainHeader) {
    if (!Fits(b, at, packed)) return false;
    at += packed;
  }
  return true;
}

ArchiveLayout ReadArj(std::string_view b, std::vector<std::string>& names) {
  size_t at = 0;
  bool first = true;
  for (;;) {
    std::string name;
    uint8_t type = 0;
    bool last = false;
    if (!ReadArjHeader(b, at, name, type, last)) return ArchiveLayout::kDamaged;
    if (last) return first ? ArchiveLayout::kDamaged : ArchiveLayout::kArj;
    if (first != (type == kArjMainHeader)) return ArchiveLayout::kDamaged;
    if (!first) names.push_back(name);
    first = false;
  }
}

// Removes the entries of the open directory fd, depth first, never following a link.
void RemoveEntries(int fd) {
  DIR* d = ::fdopendir(fd);
  if (d == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  for (const std::string& n : names) {
    struct stat st {};
    if (::fstatat(::dirfd(d), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      int sub = ::openat(::dirfd(d), n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) RemoveEntries(sub);
      (void)::unlinkat(::dirfd(d), n.c_str(), AT_REMOVEDIR);
    } else {
      (void)::unlinkat(::dirfd(d), n.c_str(), 0);
    }
  }
  ::closedir(d);
}

std::string Stem(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.size() - dot <= 4) return name.substr(0, dot);
  return name;
}

}  // namespace

bool IsPlainArchiveName(std::string_view name) {
  return IsPlainMemberName(name) && name.front() != '-';
}

bool IsPlainMemberName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive: C:x
  return name.find('\0') == std::string_view::npos;
}

ArchiveLayout ReadArchiveMembers(std::string_view bytes, std::vector<std::string>& names) {
  names.clear();
  if (bytes.size() >= 4 && U32(bytes, 0) == kZipLocal) return ReadZip(bytes, names);
  if (bytes.size() >= kZipEndSize && U32(bytes, 0) == kZipEnd) return ReadZip(bytes, names);
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == kArjId0 && static_cast<uint8_t>(bytes[1]) == kArjId1)
    return ReadArj(bytes, names);
  return ArchiveLayout::kUnknown;
}

bool AllMembersPlain(const std::vector<std::string>& names) {
  return !names.empty() && std::all_of(names.begin(), names.end(), [](const std::string& n) {
    return IsPlainMemberName(n);
  });
}

bool ReadArchiveFile(const std::string& path, std::string& bytes) {
  return ReadWholeFile(path, kArchiveReadMax, /*followLinks=*/false, bytes);
}

int CreateFreshFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) (void)CurrentFileIo().Unlink(path.c_str());
  int fd = CurrentFileIo().Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  return fd < 0 ? -1 : fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    int64_t n = CurrentFileIo().Write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string MakeFreshDir(const std::string& dir) {
  std::string pattern = dir;
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += "import-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern + "/";
}

std::vector<ArchiveEntry> ListArchives(const std::string& dir) {
  std::vector<ArchiveEntry> entries;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return entries;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    struct stat st {};
    if (::fstatat(::dirfd(d), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (UpStr(n) == UpStr(kDescriptFile)) continue;
    entries.push_back({n, n});
  }
  ::closedir(d);
  std::sort(entries.begin(), entries.end(),
            [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.fileName < b.fileName; });
  std::string text;
  if (!ReadArchiveFile(dir + std::string(kDescriptFile), text)) return entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    size_t blank = line.find(' ');
    std::string word = UpStr(line.substr(0, blank));
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (word.empty()) continue;
    for (ArchiveEntry& a : entries)
      if (UpStr(Stem(a.fileName)) == word) a.description = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  return entries;
}

bool AppendDescription(const std::string& dir, const std::string& name, const std::string& description) {
  const std::string path = dir + std::string(kDescriptFile);
  FileIo& io = CurrentFileIo();
  int fd = io.Open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string line;
  if (ok && st.st_size > 0) {
    char last = 0;
    ok = io.Seek(fd, st.st_size - 1, SEEK_SET) >= 0 && io.Read(fd, &last, 1) == 1;
    if (last != '\n') line.push_back('\n');
  }
  line += name + " " + description;
  ok = ok && WriteAll(fd, line);
  ok = io.Close(fd) == 0 && ok;
  return ok;
}

void RemoveTreeContents(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) RemoveEntries(fd);
}

}  // namespace velmora
