// The nodelist engine's construction: the freshness check of the index and the compile
// that rebuilds it. See nodelist.h for the states of the index files.
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

#include "core/strutil.h"
#include "nodelist/nodelist.h"
#include "nodelist/nodelist_format.h"
#include "nodelist/nodelist_index_build.h"
#include "platform/dir_list.h"
#include "platform/paths.h"

namespace velmora {
namespace {

// Our own index files never count as nodelists, whatever mask the user gives.
bool IsIndexFile(std::string_view name) {
  return SameNameIgnoringCase(name, kNodeFilesName) ||
         SameNameIgnoringCase(name, kNodeNamesName) ||
         SameNameIgnoringCase(name, kNodeAddrsName);
}

// The lines of a small text file, line ends (CR LF, LF or CR) removed, empty lines
// left out; false when the file cannot be read.
bool ReadTextLines(const std::string& name, std::vector<std::string>& lines) {
  const int64_t size = GetFileSize(name);
  if (size < 0) return false;
  std::string text(static_cast<size_t>(size), '\0');
  if (size > 0 && ReadFileBlock(name, text.data(), text.size()) != kDosOk) return false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

Nodelist::Nodelist(std::string node_path, std::vector<std::string> node_lists)
    : node_path_(WithBackslash(node_path)), node_lists_(std::move(node_lists)) {
  if (!CheckFresh()) {
    nodelist_files_.clear();
    (void)Compile();
  }
}

// --- Freshness check ------------------------------------------------------------------

bool Nodelist::CheckFresh() {
  index_valid_ = false;
  if (!ListedFilesUnchanged() || !MasksFindListedFiles() || !IndexFilesWhole()) {
    return false;
  }
  index_valid_ = true;
  return true;
}

// Reads velmora.ncl into NodelistFiles; true when every listed file is there with the
// time stamp stored for it. The lines after the first changed file are not read.
bool Nodelist::ListedFilesUnchanged() {
  std::vector<std::string> lines;
  if (!ReadTextLines(node_path_ + std::string(kNodeFilesName), lines)) return false;
  for (const std::string& line : lines) {
    const NodeFileEntry entry = ParseNodeFileLine(line);
    if (entry.Name.empty()) return false;
    nodelist_files_.push_back(entry.Name);
    uint32_t time = 0;
    if (!GetPackedFileTime(node_path_ + entry.Name, &time) || time != entry.Time) {
      return false;
    }
  }
  return true;
}

// True when the masks find exactly the files that velmora.ncl lists.
bool Nodelist::MasksFindListedFiles() const {
  const std::vector<std::string> found = FilesToCompile();
  if (found.size() != nodelist_files_.size()) return false;
  const std::set<std::string> listed(nodelist_files_.begin(), nodelist_files_.end());
  if (listed.size() != nodelist_files_.size()) return false;
  for (const std::string& name : found) {
    if (listed.count(name) == 0) return false;
  }
  return true;
}

// True when velmora.ncn holds whole 47-byte records and velmora.nca one record number
// for each of them. Anything else is a damaged or half-written index.
bool Nodelist::IndexFilesWhole() const {
  const int64_t names = GetFileSize(node_path_ + std::string(kNodeNamesName));
  const int64_t addrs = GetFileSize(node_path_ + std::string(kNodeAddrsName));
  if (names < 0 || addrs < 0) return false;
  if (names % static_cast<int64_t>(kNodeNameRecordSize) != 0) return false;
  const int64_t records = names / static_cast<int64_t>(kNodeNameRecordSize);
  return records <= INT32_MAX && addrs == records * static_cast<int64_t>(kNodeAddrRecordSize);
}

// The regular files of the nodelist directory that the masks find, each once: the
// masks in their order, the files of one mask in directory order.
std::vector<std::string> Nodelist::FilesToCompile() const {
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (const std::string& mask : node_lists_) {
    for (const DirEntry& e : ListDirectory(node_path_, mask)) {
      if (!e.is_regular || IsIndexFile(e.name) || !seen.insert(e.name).second) continue;
      files.push_back(e.name);
    }
  }
  return files;
}

// --- Compile --------------------------------------------------------------------------

bool Nodelist::Compile() {
  Close();
  index_valid_ = false;
  nodelist_files_.clear();
  // Without the old velmora.ncl nothing can pass for valid until the new one is written.
  const std::string ncl_name = node_path_ + std::string(kNodeFilesName);
  if (EraseFile(ncl_name) != kDosOk && FileExists(ncl_name)) return false;
  NodeIndexBuilder builder;
  std::string ncl;
  for (const std::string& name : FilesToCompile()) (void)CompileFile(name, builder, ncl);
  return WriteIndex(builder, ncl);
}

// Reads one nodelist file into the builder and lists it. A file that cannot be opened
// or read is left out (its entries dropped), so the next start compiles again. A file
// beyond the 256 that FileNo can number is listed but not indexed; a line that starts
// beyond the 24 bits of LineOffset is not indexed.
bool Nodelist::CompileFile(const std::string& name, NodeIndexBuilder& builder,
                           std::string& ncl) {
  const std::string path = node_path_ + name;
  FileRecord file;
  if (!file.AssignChecked(path) || !file.RetryReset(OpenMode::kReadOnly)) return false;
  // The time is taken before the lines: a file replaced while it is read then shows a
  // newer time at the next start and is compiled again.
  uint32_t time = 0;
  (void)GetPackedFileTime(path, &time);
  const size_t file_no = nodelist_files_.size();
  if (file_no < kMaxNodelistFiles && !builder.AddFile(file, file_no)) return false;
  nodelist_files_.push_back(name);
  ncl += NodeFileLine(name, time);
  return true;
}

// Writes velmora.ncn and velmora.nca, each whole or not at all, then velmora.ncl.
bool Nodelist::WriteIndex(NodeIndexBuilder& builder, const std::string& ncl) {
  std::vector<uint8_t> names;
  std::vector<uint8_t> addrs;
  builder.Build(names, addrs);
  if (WriteFileAtomically(node_path_ + std::string(kNodeNamesName), AsText(names)) != kDosOk ||
      WriteFileAtomically(node_path_ + std::string(kNodeAddrsName), AsText(addrs)) != kDosOk ||
      WriteFileAtomically(node_path_ + std::string(kNodeFilesName), ncl) != kDosOk) {
    return false;
  }
  index_valid_ = true;
  return true;
}

}  // namespace velmora
