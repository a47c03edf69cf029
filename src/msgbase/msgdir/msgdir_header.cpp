// Field access into the raw 190-byte *.MSG header.
#include "msgbase/msgdir/msgdir_header.h"

#include <algorithm>
#include <cstring>

#include "tv/base/byteorder.h"

namespace velmora::msgdir {

void MsgDirHeader::Assign(std::span<const uint8_t> data) {
  // Cleared first because a short input overwrites only its own length; the tail of an earlier
  // header would otherwise survive.
  Clear();
  std::copy_n(data.begin(), std::min(data.size(), bytes_.size()), bytes_.begin());
}

std::string MsgDirHeader::Text(size_t offset, size_t width) const {
  const char* p = reinterpret_cast<const char*>(&bytes_[offset]);
  // The search stops at the field's width, so a field filled to its last byte without a NUL yields
  // all of its bytes and never runs into the next field.
  const void* nul = std::memchr(p, 0, width);
  size_t len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : width;
  return std::string(p, len);
}

void MsgDirHeader::SetText(size_t offset, size_t max_len, std::string_view s) {
  size_t len = std::min(s.size(), max_len);
  std::memcpy(&bytes_[offset], s.data(), len);
  // The NUL may land at offset + max_len, so the field needs one byte more than max_len. Bytes
  // after the NUL keep their old values.
  bytes_[offset + len] = 0;
}

void MsgDirHeader::PutDateTimeBytes(size_t pos, std::string_view s) {
  for (size_t i = 0; i < s.size() && pos + i < kDateTimeSize; ++i) {
    bytes_[kDateTimeOffset + pos + i] = static_cast<uint8_t>(s[i]);
  }
}

uint16_t MsgDirHeader::U16(size_t offset) const { return LoadLE16(&bytes_[offset]); }
uint32_t MsgDirHeader::U32(size_t offset) const { return LoadLE32(&bytes_[offset]); }
void MsgDirHeader::SetU16(size_t offset, uint16_t v) { StoreLE16(&bytes_[offset], v); }
void MsgDirHeader::SetU32(size_t offset, uint32_t v) { StoreLE32(&bytes_[offset], v); }

void MsgDirHeader::SetAttr(uint16_t bit, bool on) {
  // The two bytes are read and written one at a time, as two separate flag bytes.
  size_t at = (bit & 0x00FF) ? kAttributeOffset : kAttributeOffset + 1;
  // A bit of the high half is shifted down for the second byte: 0x0100 becomes mask 0x01 at
  // kAttributeOffset + 1.
  uint8_t mask = static_cast<uint8_t>((bit & 0x00FF) ? bit : bit >> 8);
  bytes_[at] = on ? (bytes_[at] | mask) : (bytes_[at] & ~mask);
}

void MsgDirHeader::MergeChangesInto(const MsgDirHeader& as_read, MsgDirHeader& disk) const {
  for (size_t i = 0; i < kHeaderSize; ++i) {
    const uint8_t changed = bytes_[i] ^ as_read.bytes_[i];
    if (changed == 0) continue;
    const bool flag_byte = i == kAttributeOffset || i == kAttributeOffset + 1;
    const uint8_t mask = flag_byte ? changed : 0xFF;
    // With 0x01 as read, 0x05 here and 0x09 on disk, the mask is 0x04 and the result 0x0D: our new
    // bit joins the one set on disk.
    disk.bytes_[i] = static_cast<uint8_t>((disk.bytes_[i] & ~mask) | (bytes_[i] & mask));
  }
}

}  // namespace velmora::msgdir
