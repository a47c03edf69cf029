// Field-by-field reading and writing of the JAM records named in jam_format.h.
#include "msgbase/jam/jam_format.h"

#include <algorithm>
#include <cstring>

#include "tv/base/byteorder.h"

namespace velmora {

namespace {

// Converts JAM records between bytes and structs, placing each field at its fixed offset in
// little-endian order, so struct padding and the host's byte order do not reach the disk. Both
// header parsers check the length before the signature, since the comparison reads four bytes
// unconditionally, and they fill the result only after both tests pass. Index and lastread records
// have no signature, and their size is fixed by the span type. To build a message header,
// AppendJamSubfield collects the subfields and EncodeJamHeaderWithSubfields then puts the fixed
// part in front.
bool HasSignature(std::span<const uint8_t> bytes) {
  return std::memcmp(bytes.data(), kJamSignature.data(), kJamSignature.size()) == 0;
}

void PutSignature(uint8_t* p) { std::memcpy(p, kJamSignature.data(), kJamSignature.size()); }

}  // namespace

bool ParseJamBaseHeader(std::span<const uint8_t> bytes, JamBaseHeader* out) {
  if (bytes.size() < kJamBaseHeaderSize || !HasSignature(bytes)) return false;
  const uint8_t* p = bytes.data();
  out->date_created = LoadLE32(p + kJamBhDateCreated);
  out->mod_counter = LoadLE32(p + kJamBhModCounter);
  out->active_msgs = LoadLE32(p + kJamBhActiveMsgs);
  out->password_crc = LoadLE32(p + kJamBhPasswordCrc);
  out->base_msg_num = LoadLE32(p + kJamBhBaseMsgNum);
  return true;
}

std::vector<uint8_t> EncodeJamBaseHeader(const JamBaseHeader& h) {
  // Starts zeroed, so bytes 24 to 1023 are written as zeros whatever the file held there.
  std::vector<uint8_t> b(kJamBaseHeaderSize, 0);
  uint8_t* p = b.data();
  PutSignature(p + kJamBhSignature);
  StoreLE32(p + kJamBhDateCreated, h.date_created);
  StoreLE32(p + kJamBhModCounter, h.mod_counter);
  StoreLE32(p + kJamBhActiveMsgs, h.active_msgs);
  StoreLE32(p + kJamBhPasswordCrc, h.password_crc);
  StoreLE32(p + kJamBhBaseMsgNum, h.base_msg_num);
  return b;
}

// Bytes after the first 76 are ignored, so a longer read that includes the subfields can be passed
// whole.
bool ParseJamMsgHeader(std::span<const uint8_t> bytes, JamMsgHeader* out) {
  if (bytes.size() < kJamMsgHeaderSize || !HasSignature(bytes)) return false;
  const uint8_t* p = bytes.data();
  out->revision = LoadLE16(p + kJamMhRevision);
  out->subfield_len = LoadLE32(p + kJamMhSubfieldLen);
  out->times_read = LoadLE32(p + kJamMhTimesRead);
  out->msgid_crc = LoadLE32(p + kJamMhMsgIdCrc);
  out->reply_crc = LoadLE32(p + kJamMhReplyCrc);
  out->reply_to = LoadLE32(p + kJamMhReplyTo);
  out->reply_1st = LoadLE32(p + kJamMhReply1st);
  out->reply_next = LoadLE32(p + kJamMhReplyNext);
  out->date_written = LoadLE32(p + kJamMhDateWritten);
  out->date_received = LoadLE32(p + kJamMhDateReceived);
  out->date_processed = LoadLE32(p + kJamMhDateProcessed);
  out->message_number = LoadLE32(p + kJamMhMessageNumber);
  out->attribute = LoadLE32(p + kJamMhAttribute);
  out->attribute2 = LoadLE32(p + kJamMhAttribute2);
  out->txt_offset = LoadLE32(p + kJamMhTxtOffset);
  out->txt_len = LoadLE32(p + kJamMhTxtLen);
  out->password_crc = LoadLE32(p + kJamMhPasswordCrc);
  out->cost = LoadLE32(p + kJamMhCost);
  return true;
}

// Takes subfield_len as given; it must equal the number of subfield bytes stored behind this part,
// or a reader will walk the wrong range.
std::vector<uint8_t> EncodeJamMsgHeader(const JamMsgHeader& h) {
  std::vector<uint8_t> b(kJamMsgHeaderSize, 0);
  uint8_t* p = b.data();
  PutSignature(p + kJamMhSignature);
  StoreLE16(p + kJamMhRevision, h.revision);
  StoreLE16(p + kJamMhReserved, 0);
  StoreLE32(p + kJamMhSubfieldLen, h.subfield_len);
  StoreLE32(p + kJamMhTimesRead, h.times_read);
  StoreLE32(p + kJamMhMsgIdCrc, h.msgid_crc);
  StoreLE32(p + kJamMhReplyCrc, h.reply_crc);
  StoreLE32(p + kJamMhReplyTo, h.reply_to);
  StoreLE32(p + kJamMhReply1st, h.reply_1st);
  StoreLE32(p + kJamMhReplyNext, h.reply_next);
  StoreLE32(p + kJamMhDateWritten, h.date_written);
  StoreLE32(p + kJamMhDateReceived, h.date_received);
  StoreLE32(p + kJamMhDateProcessed, h.date_processed);
  StoreLE32(p + kJamMhMessageNumber, h.message_number);
  StoreLE32(p + kJamMhAttribute, h.attribute);
  StoreLE32(p + kJamMhAttribute2, h.attribute2);
  StoreLE32(p + kJamMhTxtOffset, h.txt_offset);
  StoreLE32(p + kJamMhTxtLen, h.txt_len);
  StoreLE32(p + kJamMhPasswordCrc, h.password_crc);
  StoreLE32(p + kJamMhCost, h.cost);
  return b;
}

bool ParseJamSubfields(std::span<const uint8_t> bytes, uint32_t declared_len,
                       std::vector<JamSubfield>* out) {
  // Each piece is copied, so the results outlive the bytes, and they are added to what the vector
  // already holds. A subfield declaring 50 bytes with 12 left is kept with those 12, and the walk
  // returns false.
  return ForEachJamSubfield(bytes, declared_len, [out](const JamSubfieldView& sf) {
    out->push_back(JamSubfield{sf.lo_id, std::string(sf.data)});
  });
}

bool AppendJamSubfield(std::vector<uint8_t>* out, uint32_t* total, uint16_t lo_id,
                       std::string_view data) {
  // The sum is 64-bit, so a huge text cannot wrap past the limit. From a total of 3900, 91 bytes
  // of data give 3999 and fit, while 92 give 4000 and are refused. The same total must be passed
  // on from call to call.
  const uint64_t grown = uint64_t{*total} + kJamSubfieldHeaderSize + data.size();
  if (grown >= kJamMaxSubfieldBytes) return false;
  uint8_t head[kJamSubfieldHeaderSize];
  StoreLE16(head + kJamSfLoId, lo_id);
  StoreLE16(head + kJamSfHiId, 0);
  StoreLE32(head + kJamSfDatLen, static_cast<uint32_t>(data.size()));
  out->insert(out->end(), head, head + kJamSubfieldHeaderSize);
  out->insert(out->end(), data.begin(), data.end());
  *total = static_cast<uint32_t>(grown);
  return true;
}

std::vector<uint8_t> EncodeJamHeaderWithSubfields(JamMsgHeader h,
                                                  std::span<const uint8_t> subfields) {
  // The header came by value, so the caller's copy keeps its old length.
  h.subfield_len = static_cast<uint32_t>(subfields.size());
  std::vector<uint8_t> b = EncodeJamMsgHeader(h);
  b.insert(b.end(), subfields.begin(), subfields.end());
  return b;
}

JamIndexRecord ParseJamIndexRecord(std::span<const uint8_t, kJamIndexRecordSize> bytes) {
  // The values are matched to the struct's members by position; as both are 32-bit, reordering the
  // members would swap them without a compile error.
  return {LoadLE32(bytes.data() + kJamIxUserCrc), LoadLE32(bytes.data() + kJamIxHdrOffset)};
}

// Adds 8 bytes without clearing the vector, so repeated calls can build a whole index.
void EncodeJamIndexRecord(const JamIndexRecord& r, std::vector<uint8_t>* out) {
  uint8_t b[kJamIndexRecordSize];
  StoreLE32(b + kJamIxUserCrc, r.user_crc);
  StoreLE32(b + kJamIxHdrOffset, r.hdr_offset);
  out->insert(out->end(), b, b + kJamIndexRecordSize);
}

std::vector<JamIndexRecord> ParseJamIndex(std::span<const uint8_t> bytes) {
  std::vector<JamIndexRecord> recs;
  // Rounds down: 20 bytes give 2 records and the last 4 are left.
  const size_t n = bytes.size() / kJamIndexRecordSize;
  recs.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // Deleted records are kept as well, because a record's position gives its message number: with
    // BaseMsgNum 1, record 4 is message 5.
    recs.push_back(ParseJamIndexRecord(
        bytes.subspan(i * kJamIndexRecordSize).first<kJamIndexRecordSize>()));
  }
  return recs;
}

JamLastRead ParseJamLastRead(std::span<const uint8_t, kJamLastReadSize> bytes) {
  const uint8_t* p = bytes.data();
  // Here too the order follows the struct's members, four fields of the same type.
  return {LoadLE32(p + kJamLrUserCrc), LoadLE32(p + kJamLrUserId),
          LoadLE32(p + kJamLrLastReadMsg), LoadLE32(p + kJamLrHighReadMsg)};
}

void EncodeJamLastRead(const JamLastRead& r, std::vector<uint8_t>* out) {
  // Needs no zeroing, as the four stores cover all 16 bytes.
  uint8_t b[kJamLastReadSize];
  StoreLE32(b + kJamLrUserCrc, r.user_crc);
  StoreLE32(b + kJamLrUserId, r.user_id);
  StoreLE32(b + kJamLrLastReadMsg, r.last_read_msg);
  StoreLE32(b + kJamLrHighReadMsg, r.high_read_msg);
  out->insert(out->end(), b, b + kJamLastReadSize);
}

}  // namespace velmora
