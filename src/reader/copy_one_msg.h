// One copy of a message into another base, as a new message of this system: the source
// read whole first (SourceMsg), then written into the target with its control lines
// rewritten (CopyOneMsg). A copy carries this system's address out into another area,
// so it is a new message there: a new MSGID, our address in the last origin line, no
// reply numbers that name messages of another base, and, in echomail and netmail
// areas, no trace of the route the source took (SEEN-BY, PATH, Via) and not marked sent
// or received, so that the tosser exports it.
//
//   SourceMsg src;
//   ReadSourceMsg(sourceBase, src);                 // the current message
//   CopyTarget target{&area, ...};
//   CopyOutcome out = CopyOneMsg(src, targetBase, target);
//   if (MsgStored(out.code)) ... out.number ...
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fidoaddr.h"
#include "msgbase/msgbase.h"
#include "setup/area_list.h"
#include "tv/base/collection.h"

namespace velmora {

// The current message of a base, read whole, in the local character set.
struct SourceMsg {
  int32_t Number = 0;
  std::string From, To, Subject, Date, Time;
  FidoAddr Orig, Dest;
  int32_t ReplyTo = 0;
  bool Local = false, Received = false, Private = false, Crash = false, KillSent = false,
       Sent = false, FileAttach = false, ReturnReceiptReq = false, ReturnReceipt = false,
       FileRequest = false;
  // The lines of the text (control lines first where a format keeps them apart), without
  // their CR; the text ends at its end or at a NUL.
  std::vector<std::string> Lines;
};

// Reads the message the base stands on: header, attributes and every line of its text
// (raw bytes split at CR, LF dropped, recoded to the local set line by line).
void ReadSourceMsg(MsgBase& base, SourceMsg& msg);

// Finds a node for a recipient: by sysop name (the address comes back) or by address (the
// sysop name comes back). Empty results: not found, or no nodelist index.
struct RecipientLookup {
  std::function<std::optional<FidoAddr>(const std::string& name)> ByName;
  std::function<std::optional<std::string>(const FidoAddr& addr)> ByAddress;
};

// Where a copy goes and what it carries.
struct CopyTarget {
  AreaItem* Area = nullptr;
  bool SameArea = false;        // the source area itself: ReplyTo keeps its meaning
  bool CarbonCopyArea = false;  // the CarbonCopy area: the source's origin stays
  std::string AreaText;         // not empty: an ^AAREA: line naming it
  std::string Recipient;        // not empty: To and destination come from it (a name, an
                                // address, or a name, a blank and an address)
  const TCollection* Akas = nullptr;  // AkaRecord; nullptr: the source's origin stays
  RecipientLookup Lookup;
};

struct CopyOutcome {
  MsgBaseCode code = kMsgBaseOk;  // SaveNewMsg's result
  int32_t number = 0;             // the copy's number when MsgStored(code)
};

// Writes the copy as a new message of `target` and saves it; nothing else (counters and
// tosser signals are the caller's, after a stored copy).
CopyOutcome CopyOneMsg(const SourceMsg& src, MsgBase& base, CopyTarget& target);

// The origin line with our address: the text up to its last "(" and then the address
// and ")", or, for a line without "(", the whole line, a blank and "(address)". A result
// longer than 79 characters loses the end of the text before " (".
std::string CopyOriginLine(std::string_view line, std::string_view address);
inline constexpr size_t kOriginLineMax = 79;

// The copy's CHRS line: the source's names the set the text came in, but the copy is
// written in the export set (the local one when no export set is given).
std::string CopyCharsetLine(std::string_view line);

}  // namespace velmora
