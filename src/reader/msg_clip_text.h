// The text layout of messages copied to the clipboard, and reading it back: each
// message is the area line, the Msg#, From, To and Subj lines, a rule, its text lines
// and two empty lines, every line ended by CR LF. No screen and no base are involved.
//
//   std::string text = ClipMsgText(header, lines);           // one block
//   for (const PastedMsg& m : ParseClipText(text)) ...       // the blocks read back
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fidoaddr.h"

namespace velmora {

// The header of one copied message. shownNum 0: the Msg# line carries no numbers (the
// marked messages). destAddr is written only when not empty (netmail).
struct ClipMsgHeader {
  std::string areaDescr;
  std::string ownAddr;
  std::string areaTag;
  int32_t shownNum = 0;
  int32_t total = 0;
  std::string attrText;
  std::string fromName;
  std::string origAddr;
  std::string dateText;
  std::string timeText;
  std::string toName;
  std::string destAddr;
  std::string subject;
};

// One block: header lines, the text lines, two empty lines; CR LF ends every line. A
// blank always follows the name and the address, so long ones can be told apart.
std::string ClipMsgText(const ClipMsgHeader& header, const std::vector<std::string>& lines);

// One message read back: the date as "MM-DD-YY", the time "HH:MM"; the lines without
// the control lines a new message gets anew (INTL, PID, TOPT, FMPT, MSGID, REPLY, FLAGS)
// and without trailing empty lines (the block's end).
struct PastedMsg {
  uint32_t attrs = 0;
  std::string from;
  std::string to;
  std::string subject;
  std::string date;
  std::string time;
  FidoAddr orig{};
  FidoAddr dest{};
  std::vector<std::string> lines;
};

// The messages of a clipboard text (up to its first 00h). The first line is the
// separator and must begin with the rule character; every later line equal to it starts
// a header. Lines before the first header, and a header with no line after its rule,
// give nothing.
std::vector<PastedMsg> ParseClipText(std::string_view text);

// True for the control lines a pasted message does not keep.
bool IsDroppedPasteKludge(std::string_view line);

}  // namespace velmora
