// The on-disk records of a JAM message base, read and written field by field.
// Offsets follow the published JAM format; every parser checks its input length.
//
// All numbers are little-endian. A base is four files sharing one path:
//   .jhr  base header (1024 bytes), then message headers (76-byte fixed part + subfields)
//   .jdt  message texts, one after another
//   .jdx  one 8-byte index record per message number (BaseMsgNum + i is record i)
//   .jlr  16-byte lastread records, one per user
//
// Base header (.jhr offset 0, 1024 bytes)
//   off  size  field
//     0     4  Signature      "JAM\0"
//     4     4  DateCreated    seconds since 1970 (local time)
//     8     4  ModCounter     +1 for every change
//    12     4  ActiveMsgs     messages not deleted
//    16     4  PasswordCRC    FFFFFFFFh = no password
//    20     4  BaseMsgNum     number of the message of index record 0
//    24  1000  reserved       zeros
//
// Message header, fixed part (76 bytes)
//   off  size  field
//     0     4  Signature      "JAM\0"
//     4     2  Revision       1
//     6     2  reserved       0
//     8     4  SubfieldLen    bytes of subfields that follow the fixed part
//    12     4  TimesRead      0 = never read
//    16     4  MSGIDcrc       name CRC of the MSGID value, FFFFFFFFh = none
//    20     4  REPLYcrc       name CRC of the REPLY value, FFFFFFFFh = none
//    24     4  ReplyTo        number of the message answered
//    28     4  Reply1st       number of the first answer
//    32     4  ReplyNext      number of the next answer to the same parent
//    36     4  DateWritten    seconds since 1970 (local time)
//    40     4  DateReceived
//    44     4  DateProcessed
//    48     4  MessageNumber
//    52     4  Attribute      kJamAttr* bits
//    56     4  Attribute2     0
//    60     4  TxtOffset      offset of the text in .jdt
//    64     4  TxtLen         bytes of text
//    68     4  PasswordCRC    FFFFFFFFh
//    72     4  Cost
//
// Subfield (8 bytes + data)
//     0     2  LoID           kind (kJamSf*)
//     2     2  HiID           0
//     4     4  DatLen         bytes of data
//     8  DatLen data          text, no terminating byte
//
// Index record (.jdx, 8 bytes)
//     0     4  UserCRC        name CRC of the recipient
//     4     4  HdrOffset      offset of the header in .jhr; FFFFFFFFh = deleted
//
// Lastread record (.jlr, 16 bytes)
//     0     4  UserCRC        name CRC of the user
//     4     4  UserID         the user's key
//     8     4  LastReadMsg
//    12     4  HighReadMsg
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tv/base/byteorder.h"

namespace velmora {

// Base header.
inline constexpr size_t kJamBaseHeaderSize = 1024;
inline constexpr size_t kJamBhSignature = 0;
inline constexpr size_t kJamBhDateCreated = 4;
inline constexpr size_t kJamBhModCounter = 8;
inline constexpr size_t kJamBhActiveMsgs = 12;
inline constexpr size_t kJamBhPasswordCrc = 16;
inline constexpr size_t kJamBhBaseMsgNum = 20;

// Fixed message header.
inline constexpr size_t kJamMsgHeaderSize = 76;
inline constexpr size_t kJamMhSignature = 0;
inline constexpr size_t kJamMhRevision = 4;
inline constexpr size_t kJamMhReserved = 6;
inline constexpr size_t kJamMhSubfieldLen = 8;
inline constexpr size_t kJamMhTimesRead = 12;
inline constexpr size_t kJamMhMsgIdCrc = 16;
inline constexpr size_t kJamMhReplyCrc = 20;
inline constexpr size_t kJamMhReplyTo = 24;
inline constexpr size_t kJamMhReply1st = 28;
inline constexpr size_t kJamMhReplyNext = 32;
inline constexpr size_t kJamMhDateWritten = 36;
inline constexpr size_t kJamMhDateReceived = 40;
inline constexpr size_t kJamMhDateProcessed = 44;
inline constexpr size_t kJamMhMessageNumber = 48;
inline constexpr size_t kJamMhAttribute = 52;
inline constexpr size_t kJamMhAttribute2 = 56;
inline constexpr size_t kJamMhTxtOffset = 60;
inline constexpr size_t kJamMhTxtLen = 64;
inline constexpr size_t kJamMhPasswordCrc = 68;
inline constexpr size_t kJamMhCost = 72;

// Subfield header.
inline constexpr size_t kJamSubfieldHeaderSize = 8;
inline constexpr size_t kJamSfLoId = 0;
inline constexpr size_t kJamSfHiId = 2;
inline constexpr size_t kJamSfDatLen = 4;

// Index and lastread records.
inline constexpr size_t kJamIndexRecordSize = 8;
inline constexpr size_t kJamIxUserCrc = 0;
inline constexpr size_t kJamIxHdrOffset = 4;
inline constexpr size_t kJamLastReadSize = 16;
inline constexpr size_t kJamLrUserCrc = 0;
inline constexpr size_t kJamLrUserId = 4;
inline constexpr size_t kJamLrLastReadMsg = 8;
inline constexpr size_t kJamLrHighReadMsg = 12;

// The subfields of one header are bounded: at most this many bytes are read, and a
// subfield is written only while the total stays below it.
inline constexpr uint32_t kJamMaxSubfieldBytes = 4000;

// Widths of the texts taken from and given to the header.
inline constexpr size_t kJamNameWidth = 65;      // From, To
inline constexpr size_t kJamSubjectWidth = 100;
inline constexpr size_t kJamIdWidth = 100;       // MSGID and REPLY values
inline constexpr size_t kJamPidWidth = 40;

inline constexpr uint32_t kJamNoCrc = 0xFFFFFFFFu;
inline constexpr uint32_t kJamDeletedOffset = 0xFFFFFFFFu;
inline constexpr uint16_t kJamRevision = 1;
inline constexpr std::string_view kJamSignature{"JAM\0", 4};

// Subfield kinds (LoID).
inline constexpr uint16_t kJamSfOAddress = 0;
inline constexpr uint16_t kJamSfDAddress = 1;
inline constexpr uint16_t kJamSfSenderName = 2;
inline constexpr uint16_t kJamSfReceiverName = 3;
inline constexpr uint16_t kJamSfMsgId = 4;
inline constexpr uint16_t kJamSfReplyId = 5;
inline constexpr uint16_t kJamSfSubject = 6;
inline constexpr uint16_t kJamSfPid = 7;
inline constexpr uint16_t kJamSfTrace = 8;
inline constexpr uint16_t kJamSfEnclosedFile = 9;
inline constexpr uint16_t kJamSfEnclosedFreq = 11;
inline constexpr uint16_t kJamSfFtsKludge = 2000;
inline constexpr uint16_t kJamSfSeenBy2D = 2001;
inline constexpr uint16_t kJamSfPath2D = 2002;
inline constexpr uint16_t kJamSfFlags = 2003;

// Attribute bits of the fixed header (the published JAM values).
inline constexpr uint32_t kJamAttrLocal = 0x00000001;
inline constexpr uint32_t kJamAttrInTransit = 0x00000002;
inline constexpr uint32_t kJamAttrPrivate = 0x00000004;
inline constexpr uint32_t kJamAttrRead = 0x00000008;       // received
inline constexpr uint32_t kJamAttrSent = 0x00000010;
inline constexpr uint32_t kJamAttrKillSent = 0x00000020;
inline constexpr uint32_t kJamAttrArchiveSent = 0x00000040;
inline constexpr uint32_t kJamAttrHold = 0x00000080;
inline constexpr uint32_t kJamAttrCrash = 0x00000100;
inline constexpr uint32_t kJamAttrImmediate = 0x00000200;
inline constexpr uint32_t kJamAttrDirect = 0x00000400;
inline constexpr uint32_t kJamAttrGate = 0x00000800;
inline constexpr uint32_t kJamAttrFileRequest = 0x00001000;
inline constexpr uint32_t kJamAttrFileAttach = 0x00002000;
inline constexpr uint32_t kJamAttrTruncFile = 0x00004000;
inline constexpr uint32_t kJamAttrKillFile = 0x00008000;
inline constexpr uint32_t kJamAttrReceiptReq = 0x00010000;
inline constexpr uint32_t kJamAttrConfirmReq = 0x00020000;
inline constexpr uint32_t kJamAttrOrphan = 0x00040000;
inline constexpr uint32_t kJamAttrEncrypt = 0x00080000;
inline constexpr uint32_t kJamAttrCompress = 0x00100000;
inline constexpr uint32_t kJamAttrEscaped = 0x00200000;
inline constexpr uint32_t kJamAttrFPU = 0x00400000;
inline constexpr uint32_t kJamAttrTypeLocal = 0x00800000;
inline constexpr uint32_t kJamAttrTypeEcho = 0x01000000;
inline constexpr uint32_t kJamAttrTypeNet = 0x02000000;
inline constexpr uint32_t kJamAttrNoDisp = 0x20000000;
inline constexpr uint32_t kJamAttrLocked = 0x40000000;
inline constexpr uint32_t kJamAttrDeleted = 0x80000000;

struct JamBaseHeader {
  uint32_t date_created = 0;
  uint32_t mod_counter = 0;
  uint32_t active_msgs = 0;
  uint32_t password_crc = kJamNoCrc;
  uint32_t base_msg_num = 1;
};

struct JamMsgHeader {
  uint16_t revision = kJamRevision;
  uint32_t subfield_len = 0;
  uint32_t times_read = 0;
  uint32_t msgid_crc = kJamNoCrc;
  uint32_t reply_crc = kJamNoCrc;
  uint32_t reply_to = 0;
  uint32_t reply_1st = 0;
  uint32_t reply_next = 0;
  uint32_t date_written = 0;
  uint32_t date_received = 0;
  uint32_t date_processed = 0;
  uint32_t message_number = 0;
  uint32_t attribute = 0;
  uint32_t attribute2 = 0;
  uint32_t txt_offset = 0;
  uint32_t txt_len = 0;
  uint32_t password_crc = kJamNoCrc;
  uint32_t cost = 0;
};

struct JamSubfield {
  uint16_t lo_id = 0;
  std::string data;
};

struct JamIndexRecord {
  uint32_t user_crc = 0;
  uint32_t hdr_offset = 0;
  bool deleted() const { return hdr_offset == kJamDeletedOffset; }
};

struct JamLastRead {
  uint32_t user_crc = 0;
  uint32_t user_id = 0;
  uint32_t last_read_msg = 0;
  uint32_t high_read_msg = 0;
};

// Base header: false when fewer than 1024 bytes are given or the signature is wrong.
[[nodiscard]] bool ParseJamBaseHeader(std::span<const uint8_t> bytes, JamBaseHeader* out);
std::vector<uint8_t> EncodeJamBaseHeader(const JamBaseHeader& h);

// Fixed header: false when fewer than 76 bytes are given or the signature is wrong.
[[nodiscard]] bool ParseJamMsgHeader(std::span<const uint8_t> bytes, JamMsgHeader* out);
// The 76-byte fixed part only.
std::vector<uint8_t> EncodeJamMsgHeader(const JamMsgHeader& h);

// Walks the subfields in `bytes` (the bytes after the fixed part that were actually
// read), stopping at `declared_len` (the header's SubfieldLen) or the end of the bytes,
// whichever comes first, and never past kJamMaxSubfieldBytes. A subfield that starts
// there but whose data would run past the bytes read is cut at their end and the walk
// stops. Returns false when the walk met such damage (the subfields before it are kept).
[[nodiscard]] bool ParseJamSubfields(std::span<const uint8_t> bytes, uint32_t declared_len,
                                     std::vector<JamSubfield>* out);
// The same walk handing each subfield to `take` as it stands in `bytes` (nothing copied).
struct JamSubfieldView {
  uint16_t lo_id = 0;
  std::string_view data;
};
template <class Take>
bool ForEachJamSubfield(std::span<const uint8_t> bytes, uint32_t declared_len, Take&& take);


// Appends one subfield to `out` when the total would stay below kJamMaxSubfieldBytes;
// `*total` counts the subfield bytes so far. Returns false (nothing added) when it
// does not fit.
bool AppendJamSubfield(std::vector<uint8_t>* out, uint32_t* total, uint16_t lo_id,
                       std::string_view data);

// Fixed part followed by the subfields; SubfieldLen is set from the subfields.
std::vector<uint8_t> EncodeJamHeaderWithSubfields(JamMsgHeader h,
                                                  std::span<const uint8_t> subfields);

JamIndexRecord ParseJamIndexRecord(std::span<const uint8_t, kJamIndexRecordSize> bytes);
void EncodeJamIndexRecord(const JamIndexRecord& r, std::vector<uint8_t>* out);
// Every whole record of `bytes`; a trailing partial record is ignored.
std::vector<JamIndexRecord> ParseJamIndex(std::span<const uint8_t> bytes);

JamLastRead ParseJamLastRead(std::span<const uint8_t, kJamLastReadSize> bytes);
void EncodeJamLastRead(const JamLastRead& r, std::vector<uint8_t>* out);

template <class Take>
bool ForEachJamSubfield(std::span<const uint8_t> bytes, uint32_t declared_len, Take&& take) {
  const size_t limit = std::min<size_t>(
      {bytes.size(), static_cast<size_t>(declared_len), size_t{kJamMaxSubfieldBytes}});
  size_t pos = 0;
  while (pos < limit) {
    if (bytes.size() - pos < kJamSubfieldHeaderSize) return false;
    const uint8_t* p = bytes.data() + pos;
    const uint32_t len = LoadLE32(p + kJamSfDatLen);
    const size_t avail = bytes.size() - pos - kJamSubfieldHeaderSize;
    const bool fits = len <= avail;
    take(JamSubfieldView{LoadLE16(p + kJamSfLoId),
                         std::string_view(reinterpret_cast<const char*>(p + kJamSubfieldHeaderSize),
                                          fits ? len : avail)});
    if (!fits) return false;
    pos += kJamSubfieldHeaderSize + len;
  }
  return true;
}

}  // namespace velmora
