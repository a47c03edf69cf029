// The files of the area export and import through an outside archiver, without any
// screen: the checks that keep names from disk and from the user from steering a
// command or a write (plain archive names, the member names read from the published
// ZIP and ARJ layouts before anything is unpacked), the text file made afresh, the
// fresh unpack directory, and descript.ion.
//
//   std::vector<std::string> members;
//   if (ReadArchiveMembers(bytes, members) != ArchiveLayout::kZip) ...;   // refuse
//   if (!AllMembersPlain(members)) ...;                                    // refuse
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr std::string_view kDescriptFile = "descript.ion";
inline constexpr std::string_view kArchiveTempDir = "temp";
// The most bytes of an archive that are read to list its members.
inline constexpr int64_t kArchiveReadMax = 256 * 1024 * 1024;

// A name typed for an export: not empty, not "." or "..", no "/" or "\", and not
// beginning with "-" (the archiver would take it for an option).
bool IsPlainArchiveName(std::string_view name);
// A member name that unpacks into the target directory itself: a plain file name, with
// no directory part, drive or parent step of either kind of slash.
bool IsPlainMemberName(std::string_view name);

enum class ArchiveLayout : uint8_t { kUnknown = 0, kZip = 1, kArj = 2, kDamaged = 3 };
// The member names of a ZIP (central directory, each entry's local header as well) or
// an ARJ archive (every local header up to the end mark). kDamaged for an archive of
// either layout whose headers run past the end or do not chain.
ArchiveLayout ReadArchiveMembers(std::string_view bytes, std::vector<std::string>& names);
// True when there is at least one name and every name is plain.
bool AllMembersPlain(const std::vector<std::string>& names);
// The whole archive for ReadArchiveMembers: a regular file only, not past
// kArchiveReadMax; false otherwise.
[[nodiscard]] bool ReadArchiveFile(const std::string& path, std::string& bytes);

// Creates path as a new, empty file for writing: whatever entry stands there (a file, a
// link left behind) is removed first, then the file is made with O_EXCL|O_NOFOLLOW, so
// nothing outside is ever written through it. The descriptor, or -1.
int CreateFreshFile(const std::string& path);
// Writes all of bytes to fd; false on a short or failed write.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);

// A new directory under dir ("import-" and six random characters), made with mode
// 0700; empty when it cannot be made.
std::string MakeFreshDir(const std::string& dir);

// One archive of the archive directory as the import lists it.
struct ArchiveEntry {
  std::string fileName;
  std::string description;
};
// The regular files of dir but descript.ion (in any case), sorted by name, each with its
// description from descript.ion (the first word of a line, upper-cased, against the
// file name without its extension, upper-cased) or its file name.
std::vector<ArchiveEntry> ListArchives(const std::string& dir);
// Appends "name description" to dir's descript.ion, after a line end when the file
// holds text already (a link there is never followed). False when it cannot be written.
[[nodiscard]] bool AppendDescription(const std::string& dir, const std::string& name,
                                     const std::string& description);

// Removes every entry under dir and then dir itself's contents only (not dir): files,
// links (never their targets) and directories, depth first; nothing outside dir is
// touched.
void RemoveTreeContents(const std::string& dir);

}  // namespace velmora
