// Native names, case-insensitive resolution of existing names, and process directories.
#include "platform/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace velmora {
namespace {

// Names written with backslashes or in another case are turned into names the file system knows,
// and thin wrappers report on or change what those names refer to. ResolveExistingPath tries the
// name as written and only then searches directory by directory, ignoring ASCII case. Failure
// shows as an empty optional, an empty string, false or a negated errno, depending on the
// function. Relative names depend on the process's current directory, which ChangeDirectory alters
// for the whole process.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as an existing name.
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case; the first one in
// directory order when several do.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name) {
  // An empty directory name means the current one; the pointer closes the stream on each return.
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!d) return std::nullopt;
  while (dirent* e = ::readdir(d.get())) {
    if (SameNameIgnoringCase(e->d_name, name)) return std::string(e->d_name);
  }
  return std::nullopt;
}

}  // namespace

std::string NativePath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string ResolveExistingPath(std::string_view path) {
  std::string native = NativePath(path);
  // An exact match wins over any other spelling and saves the directory scans.
  if (native.empty() || Exists(native)) return native;
  // Walk the components; `done` is the resolved prefix (with its trailing '/').
  std::string done;
  std::size_t pos = 0;
  if (native[0] == '/') {
    done = "/";
    pos = 1;
  }
  // With only /data/msg on disk, "/Data/MSG" resolves "Data" to "data", makes done "/data/", then
  // finds "msg" there. The test includes the size so that a trailing '/' yields a last empty part
  // and is kept.
  while (pos <= native.size()) {
    std::size_t slash = native.find('/', pos);
    if (slash == std::string::npos) slash = native.size();
    std::string_view part(native.data() + pos, slash - pos);
    std::string candidate = done + std::string(part);
    if (!part.empty() && part != "." && part != ".." && !Exists(candidate)) {
      std::optional<std::string> found = FindIgnoringCase(done, part);
      // A name about to be created thus lands in the existing directory: "/DATA/New" becomes
      // "/data/New".
      if (!found) return done + native.substr(pos);   // the rest stays as written
      candidate = done + *found;
    }
    if (slash == native.size()) return candidate;
    done = candidate + "/";
    pos = slash + 1;
  }
  return done;
}

std::optional<PathInfo> StatPath(const std::string& path) {
  struct stat st {};
  // stat follows links, so the result describes the target, and a dangling link gives nothing.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  PathInfo info;
  info.is_directory = S_ISDIR(st.st_mode);
  info.is_regular = S_ISREG(st.st_mode);
  info.size = static_cast<std::int64_t>(st.st_size);
  info.modified = st.st_mtime;
  // Keeps the permission bits with setuid, setgid and sticky, and drops the file type.
  info.mode = static_cast<unsigned>(st.st_mode) & 07777u;
  return info;
}

namespace {
FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
}  // namespace

// Device and inode together identify a file, so two paths joined by a hard or symbolic link
// compare equal.
std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

bool MayWrite(const std::string& path) { return !path.empty() && ::access(path.c_str(), W_OK) == 0; }

int SetPermissions(const std::string& path, unsigned mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : -errno;
}

int MakeDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : -errno;
}

// Parents are made first, by recursion, with 0777; only the last directory gets `mode`, and the
// umask applies to all. For "/a/b/c" with only /a present, b is made before c. A directory that
// already exists keeps its permissions.
int MakeDirectories(const std::string& path, unsigned mode) {
  std::string dir = path;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::optional<PathInfo> info = StatPath(dir);
  if (info) return info->is_directory ? 0 : -ENOTDIR;
  const std::size_t slash = dir.rfind('/');
  // Stops the recursion at a name directly under the root or one without a slash.
  if (slash != std::string::npos && slash > 0) {
    if (const int e = MakeDirectories(dir.substr(0, slash), 0777)) return e;
  }
  // Another process may create the directory between the check above and this call, so EEXIST
  // counts as success.
  if (::mkdir(dir.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST) return 0;
  return -errno;
}

std::string UserHomeDirectory() {
  // An empty HOME is treated as unset, and the user database is asked instead.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  std::vector<char> buf(16384);
  // The strings of this record lie in buf, so the directory is copied into the result before buf
  // goes away.
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr)
    return std::string();
  return found->pw_dir;
}

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
    // Only a buffer that is too small is worth another try; growth ends once a buffer over 1 MB
    // has failed.
    if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
}

bool ChangeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string ExecutableDirectory() {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminating zero, so the length comes from n.
  std::string exe(buf.data(), static_cast<std::size_t>(n));
  std::size_t slash = exe.rfind('/');
  // The trailing '/' is kept: "/opt/app/run" gives "/opt/app/".
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

}  // namespace velmora
