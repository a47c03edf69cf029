// The Squish records field by field (layouts in squish_format.h).
#include "msgbase/squish/squish_format.h"

#include <algorithm>

#include "tv/base/byteorder.h"

namespace velmora {

namespace {

// A NUL-terminated text field: the bytes up to the first NUL, at most `width`.
std::string FieldText(std::span<const uint8_t> b, size_t off, size_t field, size_t width) {
  const auto* p = reinterpret_cast<const char*>(b.data() + off);
  // The caller must make sure that off + field lies inside b. With width below field the last
  // bytes are ignored: a 36-byte name read at width 35 drops byte 36 even if it isn't a NUL.
  // Without a NUL, find returns p + n and the text is n bytes long.
  const size_t n = std::min(field, width);
  const auto* nul = std::find(p, p + n, '\0');
  return std::string(p, nul);
}

// Writes `text` into a field of `field` bytes: at most field - 1 characters, then NULs.
void PutField(uint8_t* p, size_t field, std::string_view text) {
  // Clearing the whole field first leaves no tail of a longer old text behind the new one and
  // supplies the final NUL. The field must have at least one byte, or field - 1 would wrap.
  std::fill(p, p + field, 0);
  const size_t n = std::min(text.size(), field - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), p);
}

FidoAddr LoadAddr(const uint8_t* p) {
  return FidoAddr{LoadLE16(p), LoadLE16(p + 2), LoadLE16(p + 4), LoadLE16(p + 6)};
}

void StoreAddr(uint8_t* p, const FidoAddr& a) {
  StoreLE16(p, a.zone);
  StoreLE16(p + 2, a.net);
  StoreLE16(p + 4, a.node);
  StoreLE16(p + 6, a.point);
}

}  // namespace

size_t SquishHeaderLength(std::span<const uint8_t> bytes) {
  // Since a stored 0 becomes 256 below, a result of 0 can only mean that the length word itself is
  // incomplete.
  if (bytes.size() < 2) return 0;
  const uint16_t len = LoadLE16(bytes.data());
  return len == 0 ? kSquishBaseHeaderSize : len;
}

SquishHeaderParse ParseSquishBaseHeader(std::span<const uint8_t> bytes, SquishBaseHeader* out) {
  const size_t len = SquishHeaderLength(bytes);
  if (len == 0) return SquishHeaderParse::kShort;
  // Tested before the buffer size, so kShort never asks a caller for more than
  // kSquishBaseHeaderMax bytes.
  if (len > kSquishBaseHeaderMax) return SquishHeaderParse::kTooLong;
  // The last field loaded, SzSqhdr, ends at byte 132. This test and the next one together keep
  // every fixed-offset load below inside the buffer.
  if (len < kSquishBaseFieldsEnd) return SquishHeaderParse::kDamaged;
  if (bytes.size() < len) return SquishHeaderParse::kShort;
  const uint8_t* p = bytes.data();
  // Filled locally and moved out at the end, so *out is unchanged on every failure.
  SquishBaseHeader h;
  h.len = static_cast<uint16_t>(len);
  h.num_msg = LoadLE32(p + kSqBhNumMsg);
  h.high_msg = LoadLE32(p + kSqBhHighMsg);
  h.skip_msg = LoadLE32(p + kSqBhSkipMsg);
  h.high_water = LoadLE32(p + kSqBhHighWater);
  h.uid = LoadLE32(p + kSqBhUid);
  h.base_name = FieldText(bytes, kSqBhBaseName, kSquishBaseNameField, kSquishBaseNameField);
  h.begin_frame = LoadLE32(p + kSqBhBeginFrame);
  h.last_frame = LoadLE32(p + kSqBhLastFrame);
  h.free_frame = LoadLE32(p + kSqBhFreeFrame);
  h.last_free_frame = LoadLE32(p + kSqBhLastFreeFrame);
  h.end_frame = LoadLE32(p + kSqBhEndFrame);
  h.max_msg = LoadLE32(p + kSqBhMaxMsg);
  h.keep_days = LoadLE16(p + kSqBhKeepDays);
  h.sz_sqhdr = LoadLE16(p + kSqBhSzSqhdr);
  // Replacing 0 here lets the frame checks add h.sz_sqhdr directly. A value above 28 is accepted,
  // and the message header then starts that much later in the frame.
  if (h.sz_sqhdr == 0) h.sz_sqhdr = kSquishFrameHeaderSize;
  if (h.sz_sqhdr < kSquishFrameHeaderSize) return SquishHeaderParse::kDamaged;
  // Bytes given beyond len are not part of the header and are dropped.
  h.raw.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len));
  *out = std::move(h);
  return SquishHeaderParse::kOk;
}

std::vector<uint8_t> EncodeSquishBaseHeader(const SquishBaseHeader& h) {
  const bool had_raw = !h.raw.empty();
  std::vector<uint8_t> b = h.raw;
  // Room for all fields is guaranteed even when h.len is below 132. Growing adds zeros; a raw
  // longer than h.len is cut to it.
  b.resize(std::max<size_t>(h.len, kSquishBaseFieldsEnd), 0);
  uint8_t* p = b.data();
  // A stored 0 stays 0: both read as the default length.
  if (!had_raw || LoadLE16(p + kSqBhLen) != 0 || h.len != kSquishBaseHeaderSize) {
    StoreLE16(p + kSqBhLen, h.len);
  }
  StoreLE32(p + kSqBhNumMsg, h.num_msg);
  StoreLE32(p + kSqBhHighMsg, h.high_msg);
  StoreLE32(p + kSqBhSkipMsg, h.skip_msg);
  StoreLE32(p + kSqBhHighWater, h.high_water);
  StoreLE32(p + kSqBhUid, h.uid);
  // The name is compared as it would be read and rewritten only when it differs. An unchanged name
  // thus keeps the bytes after its NUL, and one that fills all 80 bytes without a NUL isn't
  // shortened to 79.
  if (FieldText(b, kSqBhBaseName, kSquishBaseNameField, kSquishBaseNameField) != h.base_name) {
    PutField(p + kSqBhBaseName, kSquishBaseNameField, h.base_name);
  }
  StoreLE32(p + kSqBhBeginFrame, h.begin_frame);
  StoreLE32(p + kSqBhLastFrame, h.last_frame);
  StoreLE32(p + kSqBhFreeFrame, h.free_frame);
  StoreLE32(p + kSqBhLastFreeFrame, h.last_free_frame);
  StoreLE32(p + kSqBhEndFrame, h.end_frame);
  StoreLE32(p + kSqBhMaxMsg, h.max_msg);
  StoreLE16(p + kSqBhKeepDays, h.keep_days);
  // Likewise a stored 0 frame header length stays 0.
  if (!had_raw || LoadLE16(p + kSqBhSzSqhdr) != 0 || h.sz_sqhdr != kSquishFrameHeaderSize) {
    StoreLE16(p + kSqBhSzSqhdr, h.sz_sqhdr);
  }
  return b;
}

SquishBaseHeader NewSquishBaseHeader(const std::string& base_name, uint32_t max_msg,
                                     uint16_t keep_days) {
  SquishBaseHeader h;
  // Filling raw with both length words set makes the encoder treat this like a header that was
  // read. The other numbers, such as Uid 1 and EndFrame 256, come from the struct's defaults.
  h.raw.assign(kSquishBaseHeaderSize, 0);
  StoreLE16(h.raw.data() + kSqBhLen, kSquishBaseHeaderSize);
  StoreLE16(h.raw.data() + kSqBhSzSqhdr, kSquishFrameHeaderSize);
  h.base_name = base_name.substr(0, kSquishBaseNameWidth);
  h.max_msg = max_msg;
  h.keep_days = keep_days;
  return h;
}

// Checks only the size: the id and the frame type are passed on as found, and whether the lengths
// are plausible is decided by SquishFrameFits.
bool ParseSquishFrameHeader(std::span<const uint8_t> b, SquishFrameHeader* out) {
  if (b.size() < kSquishFrameHeaderSize) return false;
  const uint8_t* p = b.data();
  out->id = LoadLE32(p + kSqFhId);
  out->next_frame = LoadLE32(p + kSqFhNextFrame);
  out->prev_frame = LoadLE32(p + kSqFhPrevFrame);
  out->frame_length = LoadLE32(p + kSqFhFrameLength);
  out->msg_length = LoadLE32(p + kSqFhMsgLength);
  out->clen = LoadLE32(p + kSqFhCLen);
  out->frame_type = LoadLE16(p + kSqFhFrameType);
  out->reserved = LoadLE16(p + kSqFhFrameType + 2);
  return true;
}

// Covers the fixed 28 bytes only. When sz_sqhdr is larger, the extra header bytes are not part of
// the result.
std::array<uint8_t, kSquishFrameHeaderSize> EncodeSquishFrameHeader(const SquishFrameHeader& h) {
  std::array<uint8_t, kSquishFrameHeaderSize> b{};
  uint8_t* p = b.data();
  StoreLE32(p + kSqFhId, h.id);
  StoreLE32(p + kSqFhNextFrame, h.next_frame);
  StoreLE32(p + kSqFhPrevFrame, h.prev_frame);
  StoreLE32(p + kSqFhFrameLength, h.frame_length);
  StoreLE32(p + kSqFhMsgLength, h.msg_length);
  StoreLE32(p + kSqFhCLen, h.clen);
  StoreLE16(p + kSqFhFrameType, h.frame_type);
  StoreLE16(p + kSqFhFrameType + 2, h.reserved);
  return b;
}

bool ParseSquishMsgHeader(std::span<const uint8_t> b, SquishMsgHeader* out) {
  if (b.size() < kSquishMsgHeaderSize) return false;
  const uint8_t* p = b.data();
  SquishMsgHeader h;
  h.attr = LoadLE32(p + kSqMhAttr);
  h.from = FieldText(b, kSqMhFrom, kSquishNameField, kSquishNameReadWidth);
  h.to = FieldText(b, kSqMhTo, kSquishNameField, kSquishNameReadWidth);
  h.subj = FieldText(b, kSqMhSubj, kSquishSubjectField, kSquishSubjectReadWidth);
  h.orig = LoadAddr(p + kSqMhOrig);
  h.dest = LoadAddr(p + kSqMhDest);
  h.date_written = LoadLE32(p + kSqMhDateWritten);
  h.date_arrived = LoadLE32(p + kSqMhDateArrived);
  // The cast restores the sign: a stored FFC4h becomes -60 minutes.
  h.utc_ofs = static_cast<int16_t>(LoadLE16(p + kSqMhUtcOfs));
  h.reply_to = LoadLE32(p + kSqMhReplyTo);
  for (size_t i = 0; i < kSquishReplyCount; ++i) h.replies[i] = LoadLE32(p + kSqMhReplies + 4 * i);
  h.umsgid = LoadLE32(p + kSqMhUMsgId);
  h.ftsc_date = FieldText(b, kSqMhFtscDate, kSquishFtscDateField, kSquishFtscDateWidth);
  *out = std::move(h);
  return true;
}

std::array<uint8_t, kSquishMsgHeaderSize> EncodeSquishMsgHeader(const SquishMsgHeader& h) {
  std::array<uint8_t, kSquishMsgHeaderSize> b{};
  uint8_t* p = b.data();
  StoreLE32(p + kSqMhAttr, h.attr);
  // PutField alone would let 35 characters through; the cut to 34 keeps to the written width, one
  // less than the width read.
  PutField(p + kSqMhFrom, kSquishNameField, h.from.substr(0, kSquishNameWidth));
  PutField(p + kSqMhTo, kSquishNameField, h.to.substr(0, kSquishNameWidth));
  PutField(p + kSqMhSubj, kSquishSubjectField, h.subj.substr(0, kSquishSubjectWidth));
  StoreAddr(p + kSqMhOrig, h.orig);
  StoreAddr(p + kSqMhDest, h.dest);
  StoreLE32(p + kSqMhDateWritten, h.date_written);
  StoreLE32(p + kSqMhDateArrived, h.date_arrived);
  StoreLE16(p + kSqMhUtcOfs, static_cast<uint16_t>(h.utc_ofs));
  StoreLE32(p + kSqMhReplyTo, h.reply_to);
  for (size_t i = 0; i < kSquishReplyCount; ++i) StoreLE32(p + kSqMhReplies + 4 * i, h.replies[i]);
  StoreLE32(p + kSqMhUMsgId, h.umsgid);
  PutField(p + kSqMhFtscDate, kSquishFtscDateField, h.ftsc_date);
  return b;
}

void MergeSquishMsgHeader(const SquishMsgHeader& read, const SquishMsgHeader& ours,
                          std::span<uint8_t, kSquishMsgHeaderSize> stored) {
  uint8_t* p = stored.data();
  // Each helper compares the two in-memory headers, not the stored bytes. An unchanged field is
  // left alone, so a 72-character subject without a NUL survives although writing it would cut it
  // to 71.
  auto u32 = [p](size_t off, uint32_t was, uint32_t now) {
    if (now != was) StoreLE32(p + off, now);
  };
  auto text = [p](size_t off, size_t field, size_t width, const std::string& was,
                  const std::string& now) {
    if (now != was) PutField(p + off, field, now.substr(0, width));
  };
  auto addr = [p](size_t off, const FidoAddr& was, const FidoAddr& now) {
    if (!(now == was)) StoreAddr(p + off, now);
  };
  const uint32_t set = ours.attr & ~read.attr;
  const uint32_t cleared = read.attr & ~ours.attr;
  // Only the bits we changed are applied to the stored word. Example: read 101h, ours 80100h gives
  // set 80000h and cleared 1h; a stored 10101h, where bit 10000h was added meanwhile, becomes
  // 90100h and keeps that bit.
  StoreLE32(p + kSqMhAttr, (LoadLE32(p + kSqMhAttr) | set) & ~cleared);
  text(kSqMhFrom, kSquishNameField, kSquishNameWidth, read.from, ours.from);
  text(kSqMhTo, kSquishNameField, kSquishNameWidth, read.to, ours.to);
  text(kSqMhSubj, kSquishSubjectField, kSquishSubjectWidth, read.subj, ours.subj);
  addr(kSqMhOrig, read.orig, ours.orig);
  addr(kSqMhDest, read.dest, ours.dest);
  u32(kSqMhDateWritten, read.date_written, ours.date_written);
  u32(kSqMhDateArrived, read.date_arrived, ours.date_arrived);
  if (ours.utc_ofs != read.utc_ofs) StoreLE16(p + kSqMhUtcOfs, static_cast<uint16_t>(ours.utc_ofs));
  u32(kSqMhReplyTo, read.reply_to, ours.reply_to);
  for (size_t i = 0; i < kSquishReplyCount; ++i) {
    u32(kSqMhReplies + 4 * i, read.replies[i], ours.replies[i]);
  }
  u32(kSqMhUMsgId, read.umsgid, ours.umsgid);
  text(kSqMhFtscDate, kSquishFtscDateField, kSquishFtscDateWidth, read.ftsc_date, ours.ftsc_date);
}

SquishIndexRecord ParseSquishIndexRecord(std::span<const uint8_t, kSquishIndexRecordSize> b) {
  return {LoadLE32(b.data() + kSqIxOfs), LoadLE32(b.data() + kSqIxUMsgId),
          LoadLE32(b.data() + kSqIxHash)};
}

// Appends to out without clearing it, so repeated calls build a run of consecutive records.
void EncodeSquishIndexRecord(const SquishIndexRecord& r, std::vector<uint8_t>* out) {
  uint8_t b[kSquishIndexRecordSize];
  StoreLE32(b + kSqIxOfs, r.ofs);
  StoreLE32(b + kSqIxUMsgId, r.umsgid);
  StoreLE32(b + kSqIxHash, r.hash);
  out->insert(out->end(), b, b + kSquishIndexRecordSize);
}

std::vector<SquishIndexRecord> ParseSquishIndex(std::span<const uint8_t> bytes) {
  std::vector<SquishIndexRecord> out;
  // The division rounds down: 30 bytes give 2 records and the last 6 bytes are ignored. It also
  // guarantees that 12 bytes remain for each first<>() below.
  const size_t n = bytes.size() / kSquishIndexRecordSize;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(ParseSquishIndexRecord(
        bytes.subspan(i * kSquishIndexRecordSize).first<kSquishIndexRecordSize>()));
  }
  return out;
}

namespace {

uint64_t FrameAreaEnd(const SquishBaseHeader& h, uint64_t data_size) {
  // Taking the smaller end covers both a file cut short and bytes lying past EndFrame, which
  // belong to no frame.
  return std::min<uint64_t>(h.end_frame, data_size);
}

}  // namespace

bool SquishOfsFits(const SquishBaseHeader& h, uint64_t data_size, uint32_t ofs) {
  // The sum is made in 64 bits because a damaged offset could wrap in 32: FFFFFFF0h + 28 would
  // become 12 and seem to fit. With len 256 and sz_sqhdr 28, a frame at 256 needs an area end of
  // at least 522.
  return ofs >= h.len && uint64_t{ofs} + h.sz_sqhdr + kSquishMsgHeaderSize <=
                             FrameAreaEnd(h, data_size);
}

bool SquishFrameFits(const SquishBaseHeader& h, uint64_t data_size, uint32_t ofs,
                     const SquishFrameHeader& f) {
  if (ofs < h.len) return false;
  if (uint64_t{ofs} + h.sz_sqhdr + f.frame_length > FrameAreaEnd(h, data_size)) return false;
  // Frames of other types need only lie inside the area; their msg_length and clen are not
  // examined.
  if (f.frame_type != kSqFrameMessage) return true;
  // The order matters: msg_length is known to be at least 238 before 238 is subtracted, so the
  // unsigned difference can't wrap. A msg_length of 300 allows a clen of up to 62.
  return f.msg_length <= f.frame_length && f.msg_length >= kSquishMsgHeaderSize &&
         f.clen <= f.msg_length - kSquishMsgHeaderSize;
}

uint32_t SquishHash(std::string_view name) {
  uint32_t h = 0;
  for (char ch : name) {
    // Through uint8_t, bytes above 127 count as 128 to 255 even where char is signed. They are
    // hashed unchanged, as only A to Z is lowered.
    uint32_t c = static_cast<uint8_t>(ch);
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    // For "AB" h goes from 61h to 610h + 62h = 672h, the same as for "ab".
    h = (h << 4) + c;
    const uint32_t g = h & 0xF0000000u;
    // Once the top four bits are in use they are also ORed into bits 4 to 7, because the next
    // shift pushes them out. The OR must stay as it is: another way of folding gives hashes that
    // differ from those already in .sqi files.
    if (g != 0) h |= g | (g >> 24);
  }
  return h & kSquishHashMask;
}

uint32_t SquishToHash(std::string_view to_field) {
  // Cut at the NUL first, so leftovers behind a short name don't enter the hash. The 35-character
  // limit matches the width ParseSquishMsgHeader reads, so the raw field and the parsed name hash
  // alike.
  const size_t nul = to_field.find('\0');
  if (nul != std::string_view::npos) to_field = to_field.substr(0, nul);
  return SquishHash(to_field.substr(0, kSquishNameReadWidth));
}

}  // namespace velmora
