// Little-endian byte access for every on-disk layout the program reads or writes.
//
// Formats are never read by dumping a struct: each layout names its field offsets and
// goes through these helpers. ByteReader walks a span and never reads past its end:
// a read beyond it yields 0 and clears ok(), so a parser checks ok() once at the end
// (or after a count) and reports the record as corrupt.
//
//   ByteReader r(bytes);
//   uint32_t id = r.U32();
//   std::string name = r.Bytes(36);
//   if (!r.ok()) return kCorrupt;
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Fixed-offset access into a buffer whose size the caller has already checked.
inline uint16_t LoadLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Sequential reader over a byte span; bounds-checked, never throws.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
  ByteReader(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data), size) {}

  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t size() const { return data_.size(); }
  size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }

  // Moves to an absolute offset; an offset past the end fails the reader.
  void Seek(size_t offset) {
    if (offset > data_.size()) Fail(); else pos_ = offset;
  }
  void Skip(size_t n) {
    if (!Need(n)) return;
    pos_ += n;
  }

  uint8_t U8() { return Need(1) ? data_[pos_++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = LoadLE16(&data_[pos_]);
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = LoadLE32(&data_[pos_]);
    pos_ += 4;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // n raw bytes as a string (binary-safe).
  std::string Bytes(size_t n) {
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(&data_[pos_]), n);
    pos_ += n;
    return s;
  }
  // A fixed field of n bytes holding text up to its first NUL; the bytes after the NUL
  // are skipped (real tossers leave garbage there).
  std::string CString(size_t n) {
    std::string s = Bytes(n);
    size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    return s;
  }
  std::span<const uint8_t> Span(size_t n) {
    if (!Need(n)) return {};
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || n > data_.size() - pos_) {
      Fail();
      return false;
    }
    return true;
  }
  void Fail() { ok_ = false; }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Appending writer into a growing byte vector.
class ByteWriter {
 public:
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
  void Bytes(std::span<const uint8_t> s) { out_.insert(out_.end(), s.begin(), s.end()); }
  // A fixed field of n bytes: the text cut to n, then NUL padding.
  void Fixed(std::string_view s, size_t n) {
    size_t len = s.size() < n ? s.size() : n;
    Bytes(s.substr(0, len));
    out_.insert(out_.end(), n - len, 0);
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }

  size_t size() const { return out_.size(); }
  const std::vector<uint8_t>& bytes() const { return out_; }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

}  // namespace velmora
