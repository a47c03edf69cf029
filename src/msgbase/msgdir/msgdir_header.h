// The 190-byte header of one *.MSG message, kept as its raw bytes and read and written
// field by field through the named offsets of msgdir_format.h.
//
// Keeping the raw bytes means that a header rewritten in place (a read mark, an
// attribute) changes only the field that was set; text fields are read up to their
// first NUL, whatever follows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "msgbase/msgdir/msgdir_format.h"

namespace velmora::msgdir {

class MsgDirHeader {
 public:
  using Bytes = std::array<uint8_t, kHeaderSize>;

  MsgDirHeader() { Clear(); }

  void Clear() { bytes_.fill(0); }
  // Takes a header read from a file; fewer than 190 bytes leave the rest zero.
  void Assign(std::span<const uint8_t> data);
  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }

  std::string From() const { return Text(kFromOffset, kFromSize); }
  std::string To() const { return Text(kToOffset, kToSize); }
  std::string Subject() const { return Text(kSubjectOffset, kSubjectSize); }
  std::string DateTime() const { return Text(kDateTimeOffset, kDateTimeSize); }

  // Each cuts the text to the field's limit and ends it with a NUL.
  void SetFrom(std::string_view s) { SetText(kFromOffset, kMaxNameLength, s); }
  void SetTo(std::string_view s) { SetText(kToOffset, kMaxNameLength, s); }
  void SetSubject(std::string_view s) { SetText(kSubjectOffset, kMaxSubjectLength, s); }
  // Writes raw bytes into the DateTime field at a position within it (no NUL added).
  void PutDateTimeBytes(size_t pos, std::string_view s);

  uint16_t U16(size_t offset) const;
  uint32_t U32(size_t offset) const;
  void SetU16(size_t offset, uint16_t v);
  void SetU32(size_t offset, uint32_t v);
  uint8_t U8(size_t offset) const { return bytes_[offset]; }
  void SetU8(size_t offset, uint8_t v) { bytes_[offset] = v; }

  uint16_t Attribute() const { return U16(kAttributeOffset); }
  bool HasAttr(uint16_t bit) const { return (Attribute() & bit) != 0; }
  // Sets or clears one bit, touching only the attribute byte that holds it.
  void SetAttr(uint16_t bit, bool on);

  bool IsRead() const { return bytes_[kTimesReadOffset] != 0; }
  void MarkRead() { bytes_[kTimesReadOffset] = 1; }

  // Carries what changed from `as_read` to this header over to `disk` (the header as
  // the file holds it now): changed attribute bits one by one, any other changed byte
  // as it stands here. What another program changed meanwhile stays in `disk`.
  void MergeChangesInto(const MsgDirHeader& as_read, MsgDirHeader& disk) const;

 private:
  std::string Text(size_t offset, size_t width) const;
  void SetText(size_t offset, size_t max_len, std::string_view s);

  Bytes bytes_;
};

}  // namespace velmora::msgdir
