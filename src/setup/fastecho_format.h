// Byte layout of FastEcho's binary configuration fastecho.cfg, as far as the tosser import
// reads it. All numbers are little-endian and unsigned. A text field is a fixed number of
// bytes holding the text up to its first NUL (trailing blanks are dropped too).
//
// The file, in order:
//   size            content
//   4644            main header (table below)
//   ExtTotal        extension blocks: 2-byte type, 4-byte data length L, L bytes of data;
//                   the next block starts 6 + L bytes further
//   Nodes x NodeSz  node records (skipped)
//   Areas x 190     area records (table below)
//
// Main header:
//   offset size  field
//   6      2     number of node records
//   8      2     number of area records
//   12     56    netmail directory (text)
//   68     56    message base directory (text): the Hudson base
//   3250   1     number of address records (block 7)
//   3256   36    sysop name (text)
//   3816   1     number of group names (block 12)
//   4638   2     size of one node record
//   4640   4     total size of the extension blocks
//
// Extension blocks read: type 7, the addresses: (address count) records of 42 bytes, each
// beginning with the address as four 16-bit words zone, net, node, point; type 12, the
// group names: (group name count) texts of 36 bytes. Other types are skipped.
//
// Area record (190 bytes):
//   offset size  field
//   0      52    area tag (text)
//   52     2     Hudson board number
//   60     2     bits 0-6: index of the area's address record; bits 8-15: group number
//                (0-25 the letters A-Z, 26 and up the characters '1', '2', ...)
//   62     2     bits 0-3: base type (0 Hudson, 1 *.MSG, 2 Squish, 3 JAM, 7 pass-through,
//                others taken as the base type); bits 4-7: the area kind (0 echomail,
//                1 netmail, 2 local, 3 bad mail, 4 duplicates)
//   82     56    base path (text)
//   138    52    description (text)
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::fastecho_format {

inline constexpr size_t kHeaderSize = 4644;
inline constexpr size_t kNodeCount = 6;
inline constexpr size_t kAreaCount = 8;
inline constexpr size_t kNetmailDir = 12;
inline constexpr size_t kMsgBaseDir = 68;
inline constexpr size_t kPathLen = 56;
inline constexpr size_t kAddressCount = 3250;
inline constexpr size_t kSysop = 3256;
inline constexpr size_t kSysopLen = 36;
inline constexpr size_t kGroupNameCount = 3816;
inline constexpr size_t kNodeRecordSize = 4638;
inline constexpr size_t kExtensionSize = 4640;

inline constexpr size_t kBlockHeaderSize = 6;
inline constexpr uint16_t kBlockAddresses = 7;
inline constexpr uint16_t kBlockGroupNames = 12;
inline constexpr size_t kAddressRecordSize = 42;
inline constexpr size_t kGroupNameLen = 36;

inline constexpr size_t kAreaRecordSize = 190;
inline constexpr size_t kAreaTag = 0;
inline constexpr size_t kAreaTagLen = 52;
inline constexpr size_t kAreaBoard = 52;
inline constexpr size_t kAreaAkaGroup = 60;
inline constexpr size_t kAreaTypeKind = 62;
inline constexpr size_t kAreaPath = 82;
inline constexpr size_t kAreaPathLen = 56;
inline constexpr size_t kAreaDescription = 138;
inline constexpr size_t kAreaDescriptionLen = 52;

// Base types of the area record.
inline constexpr uint8_t kTypeHudson = 0;
inline constexpr uint8_t kTypePassThrough = 7;
// Hudson boards are numbered 1 to 200.
inline constexpr uint16_t kMaxHudsonBoard = 200;
// Group numbers from this one on are the digits '1', '2', ...
inline constexpr uint8_t kFirstDigitGroup = 26;

}  // namespace velmora::fastecho_format
