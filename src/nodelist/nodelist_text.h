// Reading the text of a nodelist file: its lines with their real byte offsets, the
// address each line stands for, and the fields of one line as the details show them.
//
//   NodelistLineReader lines(file);          // file opened with record size 1
//   NodelistAddressWalker walk;
//   while (lines.Next(line, offset))
//     if (walk.Take(line, entry)) ... entry.Addr, entry.SysopField at `offset`
//
// A nodelist line is "keyword,number,system,location,sysop,phone,speed,flags..."
// (FTS-5000). Lines end with CR LF, LF or CR; ^Z (1Ah) ends the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fidoaddr.h"
#include "core/fileio.h"

namespace velmora {

// The lines of an open file, from its current position on, each with the byte offset of
// its first character. A line may be of any length.
class NodelistLineReader {
 public:
  explicit NodelistLineReader(FileRecord& file, size_t buffer_size = 64 * 1024);

  // The next line without its line end; false at the end of the file, at ^Z, or when a
  // read failed (then failed() is true).
  bool Next(std::string& line, int64_t& offset);
  bool failed() const { return failed_; }

 private:
  bool Fill();

  FileRecord& file_;
  std::vector<char> buf_;
  size_t pos_ = 0;
  size_t len_ = 0;
  int64_t buf_start_ = 0;   // file offset of buf_[0]
  bool done_ = false;
  bool failed_ = false;
  bool skip_lf_ = false;    // the last line ended with CR: an LF right after belongs to it
};

// What an indexable line gives: the address it stands for and its sysop field as
// written (underscores and all), blanks removed at both ends.
struct NodelistEntry {
  FidoAddr Addr;
  std::string SysopField;
};

// Follows the address through the lines of one nodelist file. It starts at 2:0/0.0.
// "Zone,z" makes the address z:z/0 (the zone coordinator's own node, FTS-5000) and the
// nodes after it lie in net z; "Region,n" and "Host,n" make it zone:n/0; "Boss,addr"
// makes the given address current (parts it leaves out kept, the point 0 when none) and
// is no entry; "Point,p" sets the point; any other keyword (none, Hub, Pvt, Hold, Down,
// ...) sets the node, point 0. A number that is not one counts as 0.
class NodelistAddressWalker {
 public:
  // Takes one line; true when it is an entry (not empty, not a ';' comment, not Boss).
  bool Take(std::string_view line, NodelistEntry& entry);
  const FidoAddr& current() const { return addr_; }

 private:
  FidoAddr addr_{2, 0, 0, 0};
};

// The fields of a nodelist line as the details show them: every '_' made a blank, the
// fields between commas taken as they stand, cut to their lengths; Flags is all that
// follows the seventh comma.
struct NodeLineFields {
  std::string Keyword;   // 20
  std::string System;    // 80
  std::string Location;  // 80
  std::string SysopName; // 80
  std::string Phone;     // 40
  std::string Speed;     // 20
  std::string Flags;     // 80
};
NodeLineFields SplitNodeLine(std::string_view line);

}  // namespace velmora
