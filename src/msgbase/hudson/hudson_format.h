// The on-disk records of a Hudson message base, read and written through named offsets.
// One directory holds the messages of up to 200 boards in five shared files; all numbers
// are little-endian, strings are a length byte followed by the characters (the field
// holds the maximum length; bytes past the length are not defined).
//
// msginfo.bbs: one record of 406 bytes, the counters of the whole base
//   off  size  field
//     0     2  LowMsg         lowest message number (a new base: 1)
//     2     2  HighMsg        highest number given so far (a new base: 0)
//     4     2  TotalMsgs      live messages of all boards
//     6   400  TotalOnBoard   200 words, live messages of board 1 to 200
//   The byte at offset 406 (just past the record) is the update lock of every program.
//
// msghdr.bbs: 187 bytes per message, in order of arrival
//   off  size  field
//     0     2  MsgNum         message number; 0FFFFh is never given (the deleted mark)
//     2     2  PrevReply      number of the message this one answers
//     4     2  NextReply      number of the first answer
//     6     2  TimesRead      0 = never read
//     8     2  StartBlock     first text block in msgtxt.bbs (from 0)
//    10     2  NumBlocks      text blocks
//    12     2  DestNet
//    14     2  DestNode
//    16     2  OrigNet
//    18     2  OrigNode
//    20     1  DestZone       low byte of the zone
//    21     1  OrigZone
//    22     2  Cost
//    24     1  MsgAttr        kHudsonMsg* bits
//    25     1  NetAttr        kHudsonNet* bits
//    26     1  Board          1 to 200
//    27     6  PostTime       string[5]  "HH:MM"
//    33     9  PostDate       string[8]  "MM-DD-YY"
//    42    36  WhoTo          string[35]
//    78    36  WhoFrom        string[35]
//   114    73  Subject        string[72]
//
// msgidx.bbs:   3 bytes per header record: MsgNum (2; 0FFFFh = deleted), Board (1)
// msgtoidx.bbs: 36 bytes per header record: string[35], the recipient, "* Received *"
//               or "* Deleted *"
// msgtxt.bbs:   256-byte blocks: a length byte (0 to 255) and 255 characters; a text is
//               the used characters of NumBlocks blocks from StartBlock, lines end in CR
// lastread.bbs: 400 bytes per user key: 200 words, the lastread number of each board
// echomail.bbs, netmail.bbs: one word per new message to export: its header record
//               number in msghdr.bbs (from 0)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// File names as this program creates them (existing ones are found whatever their case).
inline constexpr std::string_view kHudsonInfoFile = "msginfo.bbs";
inline constexpr std::string_view kHudsonHeaderFile = "msghdr.bbs";
inline constexpr std::string_view kHudsonIdxFile = "msgidx.bbs";
inline constexpr std::string_view kHudsonToIdxFile = "msgtoidx.bbs";
inline constexpr std::string_view kHudsonTextFile = "msgtxt.bbs";
inline constexpr std::string_view kHudsonLastReadFile = "lastread.bbs";
inline constexpr std::string_view kHudsonEchoListFile = "echomail.bbs";
inline constexpr std::string_view kHudsonNetListFile = "netmail.bbs";

// Boards and numbers.
inline constexpr int kHudsonMinBoard = 1;
inline constexpr int kHudsonMaxBoard = 200;
inline constexpr uint16_t kHudsonDeletedNum = 0xFFFF;
// The highest number a save may give: the next one would be the deleted mark.
inline constexpr uint16_t kHudsonMaxMsgNum = 0xFFFE;
inline constexpr uint32_t kHudsonMaxCounter = 0xFFFF;
// Export lists hold 16-bit header record numbers.
inline constexpr uint32_t kHudsonMaxListedRecord = 0xFFFF;

// msginfo.bbs.
inline constexpr size_t kHudsonInfoSize = 406;
inline constexpr size_t kHudsonInfoLowMsg = 0;
inline constexpr size_t kHudsonInfoHighMsg = 2;
inline constexpr size_t kHudsonInfoTotalMsgs = 4;
inline constexpr size_t kHudsonInfoOnBoard = 6;  // word of board b at 6 + 2 * (b - 1)
inline constexpr uint32_t kHudsonLockOffset = 406;
inline constexpr uint32_t kHudsonLockLength = 1;

// msghdr.bbs.
inline constexpr size_t kHudsonHeaderSize = 187;
inline constexpr size_t kHudsonHdrMsgNum = 0;
inline constexpr size_t kHudsonHdrPrevReply = 2;
inline constexpr size_t kHudsonHdrNextReply = 4;
inline constexpr size_t kHudsonHdrTimesRead = 6;
inline constexpr size_t kHudsonHdrStartBlock = 8;
inline constexpr size_t kHudsonHdrNumBlocks = 10;
inline constexpr size_t kHudsonHdrDestNet = 12;
inline constexpr size_t kHudsonHdrDestNode = 14;
inline constexpr size_t kHudsonHdrOrigNet = 16;
inline constexpr size_t kHudsonHdrOrigNode = 18;
inline constexpr size_t kHudsonHdrDestZone = 20;
inline constexpr size_t kHudsonHdrOrigZone = 21;
inline constexpr size_t kHudsonHdrCost = 22;
inline constexpr size_t kHudsonHdrMsgAttr = 24;
inline constexpr size_t kHudsonHdrNetAttr = 25;
inline constexpr size_t kHudsonHdrBoard = 26;
inline constexpr size_t kHudsonHdrPostTime = 27;
inline constexpr size_t kHudsonHdrPostDate = 33;
inline constexpr size_t kHudsonHdrWhoTo = 42;
inline constexpr size_t kHudsonHdrWhoFrom = 78;
inline constexpr size_t kHudsonHdrSubject = 114;
inline constexpr size_t kHudsonTimeWidth = 5;
inline constexpr size_t kHudsonDateWidth = 8;
inline constexpr size_t kHudsonNameWidth = 35;
inline constexpr size_t kHudsonSubjectWidth = 72;

// MsgAttr bits.
inline constexpr uint8_t kHudsonMsgDeleted = 0x01;
inline constexpr uint8_t kHudsonMsgNetPending = 0x02;  // unmoved outgoing netmail
inline constexpr uint8_t kHudsonMsgNetmail = 0x04;
inline constexpr uint8_t kHudsonMsgPrivate = 0x08;
inline constexpr uint8_t kHudsonMsgReceived = 0x10;
inline constexpr uint8_t kHudsonMsgUnsent = 0x20;  // unmoved outgoing echomail
inline constexpr uint8_t kHudsonMsgLocal = 0x40;

// NetAttr bits.
inline constexpr uint8_t kHudsonNetKillSent = 0x01;
inline constexpr uint8_t kHudsonNetSent = 0x02;
inline constexpr uint8_t kHudsonNetFileAttach = 0x04;
inline constexpr uint8_t kHudsonNetCrash = 0x08;
inline constexpr uint8_t kHudsonNetReceiptReq = 0x10;
inline constexpr uint8_t kHudsonNetAuditReq = 0x20;
inline constexpr uint8_t kHudsonNetIsReceipt = 0x40;
inline constexpr uint8_t kHudsonNetFileRequest = 0x80;

// msgidx.bbs, msgtoidx.bbs.
inline constexpr size_t kHudsonIdxSize = 3;
inline constexpr size_t kHudsonIdxMsgNum = 0;
inline constexpr size_t kHudsonIdxBoard = 2;
inline constexpr size_t kHudsonToIdxSize = 36;
inline constexpr std::string_view kHudsonToReceived = "* Received *";
inline constexpr std::string_view kHudsonToDeleted = "* Deleted *";

// msgtxt.bbs.
inline constexpr size_t kHudsonBlockSize = 256;
inline constexpr size_t kHudsonBlockChars = 255;
inline constexpr size_t kHudsonMaxBlocks = 192;  // the most blocks one message reads
inline constexpr size_t kHudsonMaxText = kHudsonMaxBlocks * kHudsonBlockChars;  // 48960
// A save is refused once the file holds more blocks: StartBlock is a 16-bit word.
inline constexpr uint32_t kHudsonTextFullBlocks = 65280;

// lastread.bbs.
inline constexpr size_t kHudsonLastReadSize = 400;

// A string field: length byte (cut to the width on reading), then the characters; what
// follows them up to the width is filled with `fill` when written.
std::string HudsonString(const uint8_t* field, size_t width);
void SetHudsonString(uint8_t* field, size_t width, std::string_view text, char fill = '\0');

// The counters record of msginfo.bbs. Boards outside 1..200 read 0 and are never written.
class HudsonInfo {
 public:
  std::array<uint8_t, kHudsonInfoSize> bytes{};

  // A new base: LowMsg 1, everything else 0.
  static HudsonInfo Fresh();

  uint16_t LowMsg() const { return Word(kHudsonInfoLowMsg); }
  uint16_t HighMsg() const { return Word(kHudsonInfoHighMsg); }
  uint16_t TotalMsgs() const { return Word(kHudsonInfoTotalMsgs); }
  uint16_t OnBoard(int board) const;
  void SetHighMsg(uint16_t n) { SetWord(kHudsonInfoHighMsg, n); }
  // A message more or less on a board: TotalOnBoard and TotalMsgs move by one, never
  // below 0 nor past 65535.
  void CountIn(int board, int delta);

  bool operator==(const HudsonInfo&) const = default;

 private:
  uint16_t Word(size_t off) const;
  void SetWord(size_t off, uint16_t v);
};

// One msghdr.bbs record, kept as its bytes: what a field does not change stays as the
// file held it.
class HudsonHeader {
 public:
  std::array<uint8_t, kHudsonHeaderSize> bytes{};

  uint16_t Word(size_t off) const;
  void SetWord(size_t off, uint16_t v);
  uint8_t Byte(size_t off) const { return bytes[off]; }
  void SetByte(size_t off, uint8_t v) { bytes[off] = v; }
  std::string Text(size_t off, size_t width) const { return HudsonString(&bytes[off], width); }
  void SetText(size_t off, size_t width, std::string_view s, char fill = '\0') {
    SetHudsonString(&bytes[off], width, s, fill);
  }
  bool Bit(size_t off, uint8_t mask) const { return (bytes[off] & mask) != 0; }
  void SetBit(size_t off, uint8_t mask, bool on) {
    bytes[off] = static_cast<uint8_t>(on ? bytes[off] | mask : bytes[off] & ~mask);
  }

  uint16_t MsgNum() const { return Word(kHudsonHdrMsgNum); }
  uint8_t Board() const { return Byte(kHudsonHdrBoard); }
  bool Deleted() const { return Bit(kHudsonHdrMsgAttr, kHudsonMsgDeleted); }
  bool Received() const { return Bit(kHudsonHdrMsgAttr, kHudsonMsgReceived); }
  uint16_t StartBlock() const { return Word(kHudsonHdrStartBlock); }
  uint16_t NumBlocks() const { return Word(kHudsonHdrNumBlocks); }
  std::string WhoTo() const { return Text(kHudsonHdrWhoTo, kHudsonNameWidth); }
  // The msgtoidx.bbs entry that belongs to this header: "* Deleted *", "* Received *",
  // or the 36 bytes of WhoTo as they are (with the blanks a composed WhoTo is filled with).
  std::string RecipientEntry() const;
  std::array<uint8_t, kHudsonToIdxSize> RecipientBytes() const;

  bool operator==(const HudsonHeader&) const = default;
};

// What we write back over a stored header: the stored bytes, with every field that was
// changed here since `read` was read taken from `ours`; attribute bits one by one.
HudsonHeader MergeHudsonHeader(const HudsonHeader& read, const HudsonHeader& ours,
                               const HudsonHeader& stored);

// One msgidx.bbs record.
struct HudsonIdxRecord {
  uint16_t msg_num = 0;
  uint8_t board = 0;
  bool deleted() const { return msg_num == kHudsonDeletedNum; }
  bool operator==(const HudsonIdxRecord&) const = default;
};
HudsonIdxRecord ParseHudsonIdx(const uint8_t* p);
std::array<uint8_t, kHudsonIdxSize> EncodeHudsonIdx(const HudsonIdxRecord& r);
// The index record that belongs to a header: its number, or the deleted mark.
HudsonIdxRecord IdxRecordOf(const HudsonHeader& h);

// One msgtoidx.bbs entry.
std::array<uint8_t, kHudsonToIdxSize> EncodeHudsonToIdx(std::string_view name);

// A message text as msgtxt.bbs blocks: a text of n characters takes ceil(n / 255)
// blocks, an empty one a single block of length 0.
std::vector<uint8_t> EncodeHudsonText(std::string_view text);
// The used characters of whole or partial blocks (a block cut by the end of the file
// gives what it holds), into `text` (emptied first).
void DecodeHudsonText(std::span<const uint8_t> blocks, std::string* text);

// The date and time texts as SetDate and SetTime store them: padded on the left with
// '0' (a longer text cut), then the separators put in place ("1-2-99" -> "00--2-99").
std::string HudsonDateText(std::string_view s);
std::string HudsonTimeText(std::string_view s);

}  // namespace velmora
