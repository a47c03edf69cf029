/*
 * Hands out the serials of MSGID lines from one generator shared by the run. MsgIdKludge and
 * NextMsgIdSerial go through RunMsgIdSerials to Next, which compares the clock with the higher of
 * the stored serial and the one in memory. The new serial is kept in both places, and it is
 * returned even when writing the file fails.
 */
#include "writer/outbound/msgid_serial.h"

#include <memory>
#include <vector>

#include "core/datetime.h"
#include "core/fileio.h"
#include "core/run_dirs.h"
#include "core/strutil.h"

namespace velmora {

namespace {

// Eight hexadecimal digits at the start of the file; anything else reads as no serial.
bool ParseSerial(std::string_view text, std::uint32_t& serial) {
  if (text.size() < 8) return false;
  std::uint32_t v = 0;
  for (char c : text.substr(0, 8)) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    v = v << 4 | static_cast<std::uint32_t>(digit);
  }
  serial = v;
  return true;
}

}  // namespace

std::uint32_t MsgIdSerialGenerator::StoredLast() const {
  char buf[16] = {};
  std::uint32_t stored = 0;
  if (ReadFileBlock(file_, buf, 9) != 0) return 0;
  return ParseSerial(std::string_view(buf, 8), stored) ? stored : 0;
}

std::uint32_t MsgIdSerialGenerator::Next() {
  std::uint32_t last = StoredLast();
  // The serial in memory counts too, so the run keeps rising when the file could not be written or
  // was lost.
  if (last_ > last) last = last_;
  const std::uint32_t clock = GetPackedNow();
  // Past the last 32-bit value (a damaged state file) the serials start at the clock.
  const std::uint32_t serial = last >= clock && last != UINT32_MAX ? last + 1 : clock;
  last_ = serial;
  write_error_ = WriteFileAtomically(file_, LongToHex8(serial) + "\n");
  return serial;
}

MsgIdSerialGenerator& RunMsgIdSerials() {
  static std::unique_ptr<MsgIdSerialGenerator> run;
  const std::string file = HomeDir + std::string(kMsgIdStateName);
  // A changed HomeDir destroys the old generator, so a reference from an earlier call must not be
  // kept across the change.
  if (!run || run->StateFile() != file) run = std::make_unique<MsgIdSerialGenerator>(file);
  return *run;
}

std::string NextMsgIdSerial() { return LongToHex8(RunMsgIdSerials().Next()); }

std::string MsgIdKludge(std::string_view addressText) {
  return "\x01MSGID: " + std::string(addressText) + " " + NextMsgIdSerial();
}

}  // namespace velmora
