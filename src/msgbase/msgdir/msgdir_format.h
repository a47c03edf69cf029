// The on-disk layout of a *.MSG message base: one file N.msg per message, a 190-byte
// header (FTS-0001's stored message) followed by the text, plus a "lastread" file.
//
// Every number is little-endian; the text fields are NUL-terminated within their width
// and real tossers leave garbage after the NUL, so a reader stops at the first NUL.
//
// Message header, 190 bytes:
//
//   offset size  field         meaning
//   ------ ----  ------------  ----------------------------------------------------
//      0    36   FromUserName  sender; written as at most 35 characters and a NUL
//     36    36   ToUserName    recipient; the same
//     72    72   Subject       written as at most 71 characters and a NUL
//    144    20   DateTime      "DD Mon YY  HH:MM:SS" and a NUL; read in four forms
//    164     2   TimesRead     the read mark: read when the low byte is not 0
//    166     2   DestNode      destination node
//    168     2   OrigNode      origin node
//    170     2   Cost          message cost
//    172     2   OrigNet       origin net
//    174     2   DestNet       destination net
//    176     4   DateWritten   DOS packed date and time written (date in the high half)
//    180     4   DateArrived   DOS packed date and time the message was stored
//    184     2   ReplyTo       number of the message this one answers
//    186     2   Attribute     attribute bits (kAttr* below)
//    188     2   NextReply     number of the first answer to this message
//
// Zones and points are not in the header: a netmail carries them in the INTL, FMPT and
// TOPT kludge lines at the start of its text.
//
// The text runs from offset 190 to the end of the file: lines end with CR, kludge lines
// start with 01h, and a message we store ends with one NUL.
//
// "lastread": unsigned 32-bit numbers; at offset 4 * k the lastread message number of
// the user with lastread key k.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::msgdir {

inline constexpr size_t kHeaderSize = 190;

inline constexpr size_t kFromOffset = 0;
inline constexpr size_t kFromSize = 36;
inline constexpr size_t kToOffset = 36;
inline constexpr size_t kToSize = 36;
inline constexpr size_t kSubjectOffset = 72;
inline constexpr size_t kSubjectSize = 72;
inline constexpr size_t kDateTimeOffset = 144;
inline constexpr size_t kDateTimeSize = 20;
inline constexpr size_t kTimesReadOffset = 164;
inline constexpr size_t kDestNodeOffset = 166;
inline constexpr size_t kOrigNodeOffset = 168;
inline constexpr size_t kCostOffset = 170;
inline constexpr size_t kOrigNetOffset = 172;
inline constexpr size_t kDestNetOffset = 174;
inline constexpr size_t kDateWrittenOffset = 176;
inline constexpr size_t kDateArrivedOffset = 180;
inline constexpr size_t kReplyToOffset = 184;
inline constexpr size_t kAttributeOffset = 186;
inline constexpr size_t kNextReplyOffset = 188;

// Longest text written into a name field and into the subject (a NUL follows).
inline constexpr size_t kMaxNameLength = 35;
inline constexpr size_t kMaxSubjectLength = 71;
// Where the date part of DateTime ends and the time begins when we write it:
// "DD Mon YY  " is 11 characters, then "HH:MM:SS" and a NUL.
inline constexpr size_t kTimeOffsetInDateTime = 11;

// Attribute bits at offset 186 (low byte) and 187 (high byte).
inline constexpr uint16_t kAttrPrivate = 0x0001;
inline constexpr uint16_t kAttrCrash = 0x0002;
inline constexpr uint16_t kAttrReceived = 0x0004;
inline constexpr uint16_t kAttrSent = 0x0008;
inline constexpr uint16_t kAttrFileAttach = 0x0010;
inline constexpr uint16_t kAttrKillSent = 0x0080;
inline constexpr uint16_t kAttrLocal = 0x0100;
inline constexpr uint16_t kAttrHold = 0x0200;
inline constexpr uint16_t kAttrFileRequest = 0x0800;
inline constexpr uint16_t kAttrReturnReceiptReq = 0x1000;
inline constexpr uint16_t kAttrReturnReceipt = 0x2000;
inline constexpr uint16_t kAttrAuditReq = 0x4000;

// Message numbers: the reply fields are 16-bit, so a file numbered above this is not a
// message of ours (it could never be linked to).
inline constexpr int32_t kMaxMsgNum = 65535;

// The lowest number a new message gets. Tossers keep 1.msg for their high-water mark and
// never export it, so a first message stored as 1.msg would never be sent.
inline constexpr int32_t kFirstNewMsgNum = 2;

// A message file larger than its header and this much text is damaged (messages are a
// few kilobytes): its header and the first kMaxMsgTextBytes of its text are read, the
// last line of that part counts as wrapped, and no more is ever allocated.
inline constexpr int64_t kMaxMsgTextBytes = 4 * 1024 * 1024;

// Where the address kludges (INTL, FMPT, TOPT) are looked for: the first this many
// bytes of the text.
inline constexpr size_t kAddressKludgeBytes = 4096;

// A message being composed: a file of this prefix and eight random letters in the base
// directory, locked (an open-file-description lock on its first byte) while composing.
// Open removes those older than kStaleComposeSeconds that no process holds: what a
// composer killed in the middle left behind.
inline constexpr char kComposePrefix[] = "velmora-compose-";
inline constexpr int64_t kStaleComposeSeconds = 60;

// Lastread records: one 32-bit number per key.
inline constexpr size_t kLastReadRecordSize = 4;

// Open: the lastread file is missing (a missing directory too); the base does not open.
// The other codes of this format are in msgbase/msgbase_errors.h (kMsgBaseNoMsgFile 200,
// kMsgBaseMsgOpenFailed 1000, kMsgBaseNoTempName 1001, kMsgBaseComposeOpenFailed 1002).
inline constexpr int32_t kMsgDirNoLastRead = 500;

inline constexpr char kLastReadName[] = "lastread";
inline constexpr char kStoreDirName[] = "StoreDir";
inline constexpr char kMsgExtension[] = ".msg";

}  // namespace velmora::msgdir
