// Helpers of the nodelist tests: a scratch nodelist directory, setting a file's time,
// the records of an open index in name order, and a count of compiles (a compile puts
// its files in place by renaming; a start that reuses the index renames nothing).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/fidoaddr.h"
#include "nodelist/nodelist.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora::testing {

// A scratch directory standing for NodePath (with its trailing '/').
class NodelistDir {
 public:
  std::string path() const { return dir_.path() + "/"; }
  std::string operator/(std::string_view name) const { return dir_ / name; }
  void Put(std::string_view name, std::string_view text) const { PutFile(dir_ / name, text); }
  std::string Get(std::string_view name) const { return GetFile(dir_ / name); }

 private:
  TempDir dir_;
};

// Sets a file's modification time to a local date and time.
inline bool SetLocalFileTime(const std::string& path, int year, int month, int day,
                             int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  timespec times[2] = {{t, 0}, {t, 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// The byte offset of every line start of a text: 0, and after each LF and each CR that
// no LF follows.
inline std::vector<size_t> LineStarts(const std::string& text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      starts.push_back(i + 1);
    }
  }
  return starts;
}

// One record of the index as the lookups load it.
struct IndexedNode {
  std::string addr;   // AddrToStr
  std::string name;   // index form
  friend bool operator==(const IndexedNode&, const IndexedNode&) = default;
};

inline void PrintTo(const IndexedNode& n, std::ostream* os) { *os << n.addr << " " << n.name; }

// Every record of an opened index, in name order (the object is left in name order).
inline std::vector<IndexedNode> RecordsInNameOrder(Nodelist& nl) {
  std::vector<IndexedNode> out;
  nl.Order = kNodeOrderName;
  for (int32_t i = 0; i < nl.RecordCount(); ++i) {
    nl.Current = i;
    if (!nl.ReadRecord()) break;
    out.push_back({AddrToStr(nl.Addr), nl.SysopName});
  }
  return out;
}

// Makes a Nodelist and tells whether making it compiled the index.
struct MadeNodelist {
  std::unique_ptr<Nodelist> nodelist;
  bool compiled = false;
};

inline MadeNodelist MakeNodelist(const std::string& path, std::vector<std::string> masks) {
  FaultInjectingIo counting;
  ScopedFileIo use(counting);
  MadeNodelist made;
  made.nodelist = std::make_unique<Nodelist>(path, std::move(masks));
  made.compiled = counting.Calls(IoOp::kRename) > 0;
  return made;
}

}  // namespace velmora::testing
