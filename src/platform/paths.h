// Names and paths as the program meets them: DOS-style names turned native, existing
// files found whatever the case of their name, what a path names, and the process's own
// directories.
//
//   std::string p = ResolveExistingPath("/mail/hudson/MSGINFO.BBS");  // ".../msginfo.bbs"
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// '\' (the separator in DOS-made names and in names the user types) becomes '/'.
std::string NativePath(std::string_view path);

// The name of the existing file or directory that `path` means. The native form of
// `path` when that exists as written; otherwise each component that is missing as
// written is looked up without regard to ASCII case in its directory (MSGINFO.BBS finds
// msginfo.bbs, Export finds export). From the first component that matches nothing on,
// the rest stays as written, so a new file keeps the name it was given.
std::string ResolveExistingPath(std::string_view path);

// True when the two names are equal without regard to ASCII letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

struct PathInfo {
  bool is_directory = false;
  bool is_regular = false;
  std::int64_t size = 0;
  std::time_t modified = 0;
  unsigned mode = 0;   // the permission bits (07777)
};

// What the (already resolved) path names, following symbolic links; nothing when it
// names nothing.
std::optional<PathInfo> StatPath(const std::string& path);

// What tells one file from another whatever its name: the device and inode numbers. A
// file replaced by a rename has another identity under the same name.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the file a path names now (following links) or of an open descriptor;
// nothing when there is none.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// True when this process may create and remove names in the directory, or write the
// file (access W_OK).
bool MayWrite(const std::string& path);

// chmod(path, mode); 0 or the negated errno.
int SetPermissions(const std::string& path, unsigned mode);

// mkdir(path, 0777 less umask); 0 or the negated errno.
int MakeDirectory(const std::string& path);

// mkdir(path, mode less umask) for each missing directory of the path, the parents made
// with 0777 less umask; 0 when the directory exists afterwards, else the negated errno.
int MakeDirectories(const std::string& path, unsigned mode);

// The user's home directory: $HOME when set and not empty, else the one of the password
// database; empty when neither is known.
std::string UserHomeDirectory();

// The current working directory ("/" at the root), empty when it cannot be read.
std::string CurrentDirectory();

// chdir; true on success.
bool ChangeDirectory(const std::string& path);

// The directory of the running program (from /proc/self/exe), ending with '/'; empty
// when the link cannot be read.
std::string ExecutableDirectory();

}  // namespace velmora
