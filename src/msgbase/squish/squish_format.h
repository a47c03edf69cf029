// The on-disk records of a Squish message base (FSP-1037, Squish format version 1), read
// and written field by field. Every parser checks the length of what it is given.
//
// All numbers are little-endian; an "offset" is a byte position in .sqd, 0 = none. A base
// is three files sharing one path:
//   .sqd  base header, then frames anywhere after it: each frame is a frame header, then
//         (message frames) a message header, the control information and the text
//   .sqi  one 12-byte index record per message, in ascending UMsgId order
//   .sql  one 32-bit lastread UMsgId per user, user k at byte 4 * k
//
// Base header (.sqd offset 0; Len bytes, 256 as written, at most 356)
//   off  size  field
//     0     2  Len            header length; 0 is read as 256
//     2     2  reserved       0
//     4     4  NumMsg         messages (= records of .sqi)
//     8     4  HighMsg        set to NumMsg
//    12     4  SkipMsg        the first SkipMsg messages are never purged by MaxMsg
//    16     4  HighWater      the tosser's high-water UMsgId; never changed here
//    20     4  Uid            UMsgId of the next new message
//    24    80  BaseName       base path, NUL-terminated (written with at most 77 chars)
//   104     4  BeginFrame     first frame of the message chain
//   108     4  LastFrame      last frame of the message chain
//   112     4  FreeFrame      first frame of the free chain
//   116     4  LastFreeFrame  last frame of the free chain
//   120     4  EndFrame       just past the last byte of the last frame; appends go here
//   124     4  MaxMsg         most messages to keep, 0 = no limit
//   128     2  KeepDays       kept, not used
//   130     2  SzSqhdr        frame header length; 0 is read as 28
//   132   124  reserved       0; bytes up to Len are kept as read
//
// Frame header (at the frame's offset; 28 bytes, SzSqhdr bytes reserved)
//     0     4  Id             AFAE4453h
//     4     4  NextFrame      next frame of the same chain, 0 at its end
//     8     4  PrevFrame      previous frame of the same chain, 0 at its start
//    12     4  FrameLength    bytes of the frame after its header
//    16     4  MsgLength      bytes in use: message header + control information + text
//    20     4  CLen           bytes of control information
//    24     2  FrameType      0 message, 1 free, 2 LZSS, 3 update
//    26     2  reserved       0
//
// Message header (238 bytes, right after the frame header)
//     0     4  Attr           kSqAttr* bits
//     4    36  From           NUL-terminated; written 34 + NUL, read up to 35
//    40    36  To             the same
//    76    72  Subj           written 71 + NUL, read up to 72
//   148     8  Orig           zone, net, node, point (16 bits each)
//   156     8  Dest
//   164     4  DateWritten    DOS packed date and time with the halves exchanged:
//   168     4  DateArrived      date in the low 16 bits, time in the high 16 bits
//   172     2  UtcOfs         signed minutes; 0 as written here
//   174     4  ReplyTo        UMsgId of the message answered, 0 = none
//   178    36  Replies        nine UMsgIds of answers, 0 = empty
//   214     4  UMsgId         valid only with kSqAttrUid; written 0 here
//   218    20  FtscDate       "DD Mon YY  HH:MM:SS" and a NUL
//
// Index record (.sqi, 12 bytes)
//     0     4  Ofs            frame offset of the message
//     4     4  UMsgId         the message number the interface shows
//     8     4  Hash           SquishHash of To (bit 31 may carry a read flag), or 0
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fidoaddr.h"

namespace velmora {

// Base header.
inline constexpr size_t kSquishBaseHeaderSize = 256;  // as written
inline constexpr size_t kSquishBaseHeaderMax = 356;   // longest Len that is read
inline constexpr size_t kSquishBaseFieldsEnd = 132;   // the fields used end here
inline constexpr size_t kSqBhLen = 0;
inline constexpr size_t kSqBhNumMsg = 4;
inline constexpr size_t kSqBhHighMsg = 8;
inline constexpr size_t kSqBhSkipMsg = 12;
inline constexpr size_t kSqBhHighWater = 16;
inline constexpr size_t kSqBhUid = 20;
inline constexpr size_t kSqBhBaseName = 24;
inline constexpr size_t kSqBhBeginFrame = 104;
inline constexpr size_t kSqBhLastFrame = 108;
inline constexpr size_t kSqBhFreeFrame = 112;
inline constexpr size_t kSqBhLastFreeFrame = 116;
inline constexpr size_t kSqBhEndFrame = 120;
inline constexpr size_t kSqBhMaxMsg = 124;
inline constexpr size_t kSqBhKeepDays = 128;
inline constexpr size_t kSqBhSzSqhdr = 130;
inline constexpr size_t kSquishBaseNameField = 80;
inline constexpr size_t kSquishBaseNameWidth = 77;

// Frame header.
inline constexpr size_t kSquishFrameHeaderSize = 28;
inline constexpr size_t kSqFhId = 0;
inline constexpr size_t kSqFhNextFrame = 4;
inline constexpr size_t kSqFhPrevFrame = 8;
inline constexpr size_t kSqFhFrameLength = 12;
inline constexpr size_t kSqFhMsgLength = 16;
inline constexpr size_t kSqFhCLen = 20;
inline constexpr size_t kSqFhFrameType = 24;
inline constexpr uint32_t kSquishFrameId = 0xAFAE4453u;
inline constexpr uint16_t kSqFrameMessage = 0;
inline constexpr uint16_t kSqFrameFree = 1;

// Message header.
inline constexpr size_t kSquishMsgHeaderSize = 238;
inline constexpr size_t kSqMhAttr = 0;
inline constexpr size_t kSqMhFrom = 4;
inline constexpr size_t kSqMhTo = 40;
inline constexpr size_t kSqMhSubj = 76;
inline constexpr size_t kSqMhOrig = 148;
inline constexpr size_t kSqMhDest = 156;
inline constexpr size_t kSqMhDateWritten = 164;
inline constexpr size_t kSqMhDateArrived = 168;
inline constexpr size_t kSqMhUtcOfs = 172;
inline constexpr size_t kSqMhReplyTo = 174;
inline constexpr size_t kSqMhReplies = 178;
inline constexpr size_t kSqMhUMsgId = 214;
inline constexpr size_t kSqMhFtscDate = 218;
inline constexpr size_t kSquishReplyCount = 9;
inline constexpr size_t kSquishNameField = 36;      // From, To
inline constexpr size_t kSquishSubjectField = 72;
inline constexpr size_t kSquishFtscDateField = 20;
inline constexpr size_t kSquishNameWidth = 34;      // written, then a NUL
inline constexpr size_t kSquishSubjectWidth = 71;
inline constexpr size_t kSquishNameReadWidth = 35;  // read
inline constexpr size_t kSquishSubjectReadWidth = 72;
inline constexpr size_t kSquishFtscDateWidth = 19;

// Index record.
inline constexpr size_t kSquishIndexRecordSize = 12;
inline constexpr size_t kSqIxOfs = 0;
inline constexpr size_t kSqIxUMsgId = 4;
inline constexpr size_t kSqIxHash = 8;
inline constexpr uint32_t kSquishHashMask = 0x7FFFFFFFu;

inline constexpr size_t kSquishLastReadSize = 4;
// Lastread keys are user numbers (0 to 255); a write for a key above this is refused, so
// that a key of another kind never grows .sql to gigabytes.
inline constexpr int32_t kSquishLastReadKeyMax = 65535;

// The longest text (control information included) read into memory: a damaged frame
// that claims gigabytes is read as its first part.
inline constexpr size_t kSquishMaxTextBytes = 4 * 1024 * 1024;

// Attribute bits of Attr.
inline constexpr uint32_t kSqAttrPrivate = 0x00000001;
inline constexpr uint32_t kSqAttrCrash = 0x00000002;
inline constexpr uint32_t kSqAttrReceived = 0x00000004;
inline constexpr uint32_t kSqAttrSent = 0x00000008;
inline constexpr uint32_t kSqAttrFileAttach = 0x00000010;
inline constexpr uint32_t kSqAttrTransit = 0x00000020;
inline constexpr uint32_t kSqAttrOrphan = 0x00000040;
inline constexpr uint32_t kSqAttrKillSent = 0x00000080;
inline constexpr uint32_t kSqAttrLocal = 0x00000100;
inline constexpr uint32_t kSqAttrHold = 0x00000200;
inline constexpr uint32_t kSqAttrFileRequest = 0x00000800;
inline constexpr uint32_t kSqAttrReturnReceiptReq = 0x00001000;
inline constexpr uint32_t kSqAttrReturnReceipt = 0x00002000;
inline constexpr uint32_t kSqAttrAuditReq = 0x00004000;
inline constexpr uint32_t kSqAttrUpdateReq = 0x00008000;
// Scanned: set once the tosser exported the message; clear means export pending.
inline constexpr uint32_t kSqAttrExported = 0x00010000;
// The UMsgId field of the message header holds the message's UMsgId.
inline constexpr uint32_t kSqAttrUid = 0x00020000;
// The read mark of this program (a message read by the user).
inline constexpr uint32_t kSqAttrRead = 0x00080000;

struct SquishBaseHeader {
  uint16_t len = kSquishBaseHeaderSize;  // as it governs reading: 0 on disk reads as 256
  uint32_t num_msg = 0;
  uint32_t high_msg = 0;
  uint32_t skip_msg = 0;
  uint32_t high_water = 0;
  uint32_t uid = 1;
  std::string base_name;
  uint32_t begin_frame = 0;
  uint32_t last_frame = 0;
  uint32_t free_frame = 0;
  uint32_t last_free_frame = 0;
  uint32_t end_frame = kSquishBaseHeaderSize;
  uint32_t max_msg = 0;
  uint16_t keep_days = 0;
  uint16_t sz_sqhdr = kSquishFrameHeaderSize;  // 0 on disk reads as 28
  // The header bytes as read (len of them); encoding writes the fields over a copy, so
  // what lies in the reserved bytes and past 256 stays as another program left it.
  std::vector<uint8_t> raw;
};

struct SquishFrameHeader {
  uint32_t id = kSquishFrameId;
  uint32_t next_frame = 0;
  uint32_t prev_frame = 0;
  uint32_t frame_length = 0;
  uint32_t msg_length = 0;
  uint32_t clen = 0;
  uint16_t frame_type = kSqFrameMessage;
  uint16_t reserved = 0;
  bool operator==(const SquishFrameHeader&) const = default;
};

struct SquishMsgHeader {
  uint32_t attr = 0;
  std::string from, to, subj;  // up to the first NUL, at most the read widths
  FidoAddr orig{}, dest{};
  uint32_t date_written = 0;   // as stored: halves exchanged
  uint32_t date_arrived = 0;
  int16_t utc_ofs = 0;
  uint32_t reply_to = 0;
  std::array<uint32_t, kSquishReplyCount> replies{};
  uint32_t umsgid = 0;
  std::string ftsc_date;
  bool operator==(const SquishMsgHeader&) const = default;
};

struct SquishIndexRecord {
  uint32_t ofs = 0;
  uint32_t umsgid = 0;
  uint32_t hash = 0;
  bool operator==(const SquishIndexRecord&) const = default;
};

// Result of reading a base header.
enum class SquishHeaderParse : uint8_t { kOk, kShort, kTooLong, kDamaged };

// The length the header's first word gives (0 reads as 256); fewer than 2 bytes give 0.
size_t SquishHeaderLength(std::span<const uint8_t> bytes);
// Parses a base header from at least its length in bytes. kTooLong: Len above 356;
// kShort: fewer bytes than Len; kDamaged: Len below the fields or SzSqhdr below 28.
[[nodiscard]] SquishHeaderParse ParseSquishBaseHeader(std::span<const uint8_t> bytes,
                                                      SquishBaseHeader* out);
// The header's len bytes: raw (padded with zeros to len) with every field written over.
std::vector<uint8_t> EncodeSquishBaseHeader(const SquishBaseHeader& h);
// The header of a new base (Len 256, Uid 1, EndFrame 256, SzSqhdr 28).
SquishBaseHeader NewSquishBaseHeader(const std::string& base_name, uint32_t max_msg,
                                     uint16_t keep_days);

[[nodiscard]] bool ParseSquishFrameHeader(std::span<const uint8_t> bytes,
                                          SquishFrameHeader* out);
std::array<uint8_t, kSquishFrameHeaderSize> EncodeSquishFrameHeader(const SquishFrameHeader& h);

[[nodiscard]] bool ParseSquishMsgHeader(std::span<const uint8_t> bytes, SquishMsgHeader* out);
std::array<uint8_t, kSquishMsgHeaderSize> EncodeSquishMsgHeader(const SquishMsgHeader& h);
// Writes into `stored` (a message header as it is on disk now) only the fields in which
// `ours` differs from `read` (the header as it was read); attribute bits one by one. So
// a link or flag another program set meanwhile stays.
void MergeSquishMsgHeader(const SquishMsgHeader& read, const SquishMsgHeader& ours,
                          std::span<uint8_t, kSquishMsgHeaderSize> stored);

SquishIndexRecord ParseSquishIndexRecord(std::span<const uint8_t, kSquishIndexRecordSize> b);
void EncodeSquishIndexRecord(const SquishIndexRecord& r, std::vector<uint8_t>* out);
// Every whole record of `bytes`; a trailing partial record is left out.
std::vector<SquishIndexRecord> ParseSquishIndex(std::span<const uint8_t> bytes);

// A frame may lie only between the base header and the end of the frame area: EndFrame,
// or the end of .sqd when the file is shorter. A message frame's index record must leave
// room there for a frame header and a message header.
bool SquishOfsFits(const SquishBaseHeader& h, uint64_t data_size, uint32_t ofs);
// The frame at `ofs` lies wholly in the frame area; a message frame also uses no more
// than its length (MsgLength <= FrameLength), holds a whole message header and control
// information that fits before the text (CLen <= MsgLength - 238).
bool SquishFrameFits(const SquishBaseHeader& h, uint64_t data_size, uint32_t ofs,
                     const SquishFrameHeader& f);

// The published Squish name hash: A to Z lowered, hashpjw, the top bit cleared.
uint32_t SquishHash(std::string_view name);
// The hash an index record gets for a recipient field as stored (up to its NUL, at most
// 35 characters).
uint32_t SquishToHash(std::string_view to_field);

// DateWritten/DateArrived and the DOS packed form differ only in the order of their two
// 16-bit halves; one exchange converts either way.
constexpr uint32_t SquishSwapHalves(uint32_t v) { return (v << 16) | (v >> 16); }

}  // namespace velmora
