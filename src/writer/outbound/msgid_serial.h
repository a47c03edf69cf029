// The serials of the MSGID lines this system writes (saves, copies, posted files, areafix
// and file requests): one generator for the run, whose serials never repeat.
//
//   std::string line = MsgIdKludge(FormatAddress(orig));   // "\x01MSGID: 2:5020/9 4f2a1c07"
//
// A serial is the packed local date and time (the clock) or, when that is not above the
// last serial handed out, the last one plus 1. The last serial is kept in a small state
// file in the home directory, written whole (temp file and rename) after every serial,
// so the next run, even with the clock set back or unchanged, goes on above it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

// The state file's name in the home directory. It holds the last serial as eight
// lower-case hexadecimal digits and a LF.
inline constexpr std::string_view kMsgIdStateName = "msgid.dat";

class MsgIdSerialGenerator {
 public:
  explicit MsgIdSerialGenerator(std::string stateFile) : file_(std::move(stateFile)) {}

  // The next serial: above every serial handed out before by any generator on the same
  // state file, and not below the packed clock. The state file is read first (another
  // run may have gone on since) and written afterwards; a failing write keeps the
  // serial good for this run and is left in LastWriteError.
  std::uint32_t Next();

  // 0, or the DOS code of the last state-file write that failed.
  int LastWriteError() const { return write_error_; }
  const std::string& StateFile() const { return file_; }

 private:
  std::uint32_t StoredLast() const;

  std::string file_;
  std::uint32_t last_ = 0;
  int write_error_ = 0;
};

// The generator of the run, on HomeDir's state file (a new one when HomeDir changed).
MsgIdSerialGenerator& RunMsgIdSerials();

// The next serial of the run as eight lower-case hexadecimal digits.
std::string NextMsgIdSerial();

// ^A"MSGID: ", the address text, a blank and the next serial of the run.
std::string MsgIdKludge(std::string_view addressText);

}  // namespace velmora
