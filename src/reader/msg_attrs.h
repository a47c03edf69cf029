// The attribute word of the shown or composed message (Attrs of MsgHeaderInfo) and its
// three-letter words: read from the base's current message, shown as a summary, parsed
// back from a text, and put into the composed message with the FLAGS kludge line.
//
//   ReadMsgAttrs(area, header, base, true);   // header.AttrText "Rcv Uns Pvt "
//   AttrSummary(0x41)                          // "Uns Pvt Loc "
//   WriteMsgAttrs(area, header, base);         // setters, then ^AFLAGS when needed
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/msg_header_info.h"

namespace velmora {

class AreaItem;
class MsgBase;

inline constexpr uint32_t kAttrPrivate = 0x0001;
inline constexpr uint32_t kAttrCrash = 0x0002;
inline constexpr uint32_t kAttrReceived = 0x0004;
inline constexpr uint32_t kAttrSent = 0x0008;
inline constexpr uint32_t kAttrFileAttach = 0x0010;
inline constexpr uint32_t kAttrKillSent = 0x0020;
inline constexpr uint32_t kAttrLocal = 0x0040;
inline constexpr uint32_t kAttrFileRequest = 0x0080;
inline constexpr uint32_t kAttrReturnReceipt = 0x0100;
inline constexpr uint32_t kAttrReturnReceiptReq = 0x0200;
inline constexpr uint32_t kAttrAuditReq = 0x0400;
inline constexpr uint32_t kAttrDirect = 0x0800;
inline constexpr uint32_t kAttrHub = 0x1000;
inline constexpr uint32_t kAttrImmediate = 0x2000;
inline constexpr uint32_t kAttrHold = 0x4000;
inline constexpr uint32_t kAttrKillFileSent = 0x8000;

// Fills AttrText (at most 40 characters) and Attrs of the header from the base's current
// message. withSent: the reader's form ("Snt "/"Uns " only for local echo or net mail);
// without it every echo or net mail shows "Uns " (a message being written).
void ReadMsgAttrs(const AreaItem& area, MsgHeaderInfo& header, MsgBase& base, bool withSent);
// The words of an attribute word; "Uns " when Sent is clear. RRq has no word here.
std::string AttrSummary(uint32_t word);
// The word of a text: a bit for each word (with its blank) found anywhere in it; not RRq.
uint32_t AttrWordFromText(std::string_view text);
// Puts the header's Attrs into the composed message of the base; Dir, Hub and Imm only in
// netmail. The format's FLAGS tokens go into one ^AFLAGS kludge line.
void WriteMsgAttrs(const AreaItem& area, const MsgHeaderInfo& header, MsgBase& base);

}  // namespace velmora
