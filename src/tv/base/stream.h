// TStream and its two kinds: TBufStream (a buffered file) and TMemoryStream (bytes in
// memory). A stream reads and writes little-endian numbers, counted strings and whole
// objects through the type registry; it is the one writer and reader of the setup file,
// the resource files, the help file and the address book.
//
// Stored layout (a file format, so it never changes):
//   object         32-bit LE registered type number, then the object's Store output;
//                  the number 0 alone stands for no object
//   counted string one length byte, then that many bytes (empty == absent == one 0 byte)
//   peer reference 32-bit LE index (from 1) of a sibling in the group being stored, 0 = none
//
// Errors are sticky: the first failure sets Status and ErrorInfo, and every later
// operation does nothing (a read yields zero bytes, so numbers read 0 and strings read
// empty) until Reset. Every count and length read from a stream is checked against the
// bytes that are left, so a corrupt file sets stReadError; it never makes a huge
// allocation or reads past a buffer.
//
//   TBufStream s(path, stOpenRead, 4096);
//   std::unique_ptr<TStringList> list(s.Get<TStringList>());
//   if (s.Status() != stOk) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "tv/base/object.h"

namespace velmora {

// Stream status codes (Status()).
inline constexpr int stOk = 0;
inline constexpr int stError = -1;      // access error (bad seek, operation on a closed file)
inline constexpr int stInitError = -2;  // the file could not be opened
inline constexpr int stReadError = -3;  // read past the end, a failed read, corrupt data
inline constexpr int stWriteError = -4; // a failed write
inline constexpr int stGetError = -5;   // Get met an unregistered type number or a wrong class
inline constexpr int stPutError = -6;   // Put met an object whose type is not registered

// Open modes of TBufStream; the share bits (for example 3D40h, read-only deny-none) are
// accepted and have no effect on Linux.
inline constexpr uint16_t stCreate = 0x3C00;     // create or truncate, read and write
inline constexpr uint16_t stOpenRead = 0x3D00;   // existing file, read only
inline constexpr uint16_t stOpenWrite = 0x3D01;  // existing file, write only
inline constexpr uint16_t stOpen = 0x3D02;       // existing file, read and write

// ErrorInfo values set by the stream itself; after a failed system call ErrorInfo holds
// the DOS error code of that failure (2 file not found, 5 access denied, ...).
inline constexpr int32_t kStreamInfoInvalidAccess = kDosInvalidAccess;  // unknown open mode
inline constexpr int32_t kStreamInfoInvalidData = 13;  // corrupt count, length or reference
inline constexpr int32_t kStreamInfoTooDeep = 14;      // objects nested beyond kMaxObjectDepth
inline constexpr int32_t kStreamInfoReadPastEnd = kDosReadPastEnd;
inline constexpr int32_t kStreamInfoWriteFault = kDosDiskFull;  // a write that wrote nothing

// Objects stored inside objects deeper than this are treated as corrupt data.
inline constexpr int kMaxObjectDepth = 64;
// The longest counted string; longer texts are cut when written.
inline constexpr size_t kMaxStreamString = 255;

// ---- The type registry -------------------------------------------------------------

// Builds one object of a registered type from the stream (the type number already read).
// It returns a new object owned by the caller; the stream's status tells whether the
// stored data was sound (Get discards the object when it was not).
using StreamLoadFn = TObject* (*)(TStream& s);

struct StreamRec {
  uint32_t type = 0;
  std::string name;
  StreamLoadFn load = nullptr;
};

// Registers a type number. Registering the same number again with the same load function
// is harmless; a number already taken by another load function, or the number 0, is
// refused (false).
[[nodiscard]] bool RegisterType(uint32_t type, std::string_view name, StreamLoadFn load);
// The record of a registered number, or nullptr.
const StreamRec* FindStreamType(uint32_t type);

// ---- Peer references ---------------------------------------------------------------

// What a group being stored or loaded offers its members for peer references: the index
// (from 1) of a member, and the member at an index. Implemented by the views library.
class PeerIndex {
 public:
  virtual ~PeerIndex() = default;
  // 0 when peer is not a member.
  virtual uint32_t IndexOfPeer(const TObject* peer) const = 0;
  // nullptr when there is no member at that index.
  virtual TObject* PeerAt(uint32_t index) const = 0;
};

// While a PeerScope lives, PutPeerRef writes indexes within its group and GetPeerRef
// records which field wants which member. A group's Load opens a scope, loads all its
// members and then calls Resolve, which fills every recorded field (all members exist
// by then, so a field may name a later sibling). Scopes nest: the destructor restores
// the outer group's scope. Fields not resolved (no Resolve, or the stream failed) stay
// nullptr.
class PeerScope {
 public:
  PeerScope(TStream& s, const PeerIndex& group);
  ~PeerScope();
  PeerScope(const PeerScope&) = delete;
  PeerScope& operator=(const PeerScope&) = delete;

  // Fills every field read through GetPeerRef in this scope. An index with no member is
  // corrupt data (stReadError). Does nothing when the stream is in error, since members
  // may have been discarded then.
  void Resolve();

 private:
  friend class TStream;
  struct Fixup {
    uint32_t index;
    std::function<bool(TObject*)> assign;  // false when the member has the wrong class
  };
  TStream& stream_;
  const PeerIndex& group_;
  PeerScope* outer_;
  std::vector<Fixup> fixups_;
};

// ---- TStream -----------------------------------------------------------------------

class TStream : public TObject {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  ~TStream() override = default;

  int Status() const { return status_; }
  int32_t ErrorInfo() const { return error_info_; }
  bool ok() const { return status_ == stOk; }
  // Clears the error state.
  void Reset() {
    status_ = stOk;
    error_info_ = 0;
  }
  // Records a failure; the first one stays until Reset.
  virtual void Error(int code, int32_t info);

  // Raw bytes. A failed or short read fills the rest of buf with zeros.
  virtual void Read(void* buf, size_t count) = 0;
  virtual void Write(const void* buf, size_t count) = 0;
  // Position and size in bytes; -1 while the stream is in error.
  virtual int64_t GetPos() = 0;
  virtual int64_t GetSize() = 0;
  virtual void Seek(int64_t pos) = 0;
  // Cuts the stream at the current position.
  virtual void Truncate() = 0;
  // Writes buffered data out (a no-op for memory).
  virtual void Flush() {}

  // Bytes between the position and the end; 0 while in error.
  int64_t Remaining();

  uint8_t Read8();
  uint16_t Read16();
  uint32_t Read32();
  int16_t ReadI16() { return static_cast<int16_t>(Read16()); }
  int32_t ReadI32() { return static_cast<int32_t>(Read32()); }
  void Write8(uint8_t v);
  void Write16(uint16_t v);
  void Write32(uint32_t v);
  void WriteI16(int16_t v) { Write16(static_cast<uint16_t>(v)); }
  void WriteI32(int32_t v) { Write32(static_cast<uint32_t>(v)); }

  // Counted strings. A text longer than 255 bytes is cut to 255 when written.
  std::string ReadStr();
  void WriteStr(std::string_view s);
  // Exactly count raw bytes, refused (stReadError, empty result) when fewer are left.
  std::string ReadBytes(size_t count);

  // For loaders: true when count items of at least min_item_bytes each can still be in
  // the stream; otherwise sets stReadError (corrupt data) and returns false.
  [[nodiscard]] bool CheckCount(int64_t count, int64_t min_item_bytes);
  // Marks the data read as corrupt (stReadError, kStreamInfoInvalidData).
  void Corrupt() { Error(stReadError, kStreamInfoInvalidData); }

  // Objects. Get returns a new object owned by the caller, or nullptr for a stored 0 and
  // for any failure (then Status tells which). Put writes 0 for nullptr.
  TObject* Get();
  void Put(const TObject* obj);
  // Get that also checks the class: an object of another class is discarded with
  // stGetError, so a corrupt file can never make a caller use the wrong type.
  template <class T>
  T* Get() {
    TObject* obj = Get();
    if (obj == nullptr) return nullptr;
    if (T* t = dynamic_cast<T*>(obj)) return t;
    delete obj;
    Error(stGetError, kStreamInfoInvalidData);
    return nullptr;
  }

  // Peer references (see PeerScope). Without a scope PutPeerRef writes 0 and GetPeerRef
  // sets the field to nullptr.
  void PutPeerRef(const TObject* peer);
  template <class T>
  void GetPeerRef(T*& field) {
    field = nullptr;
    T** slot = &field;
    RecordPeerRef([slot](TObject* obj) {
      T* t = dynamic_cast<T*>(obj);
      *slot = t;
      return t != nullptr;
    });
  }

 private:
  friend class PeerScope;
  void RecordPeerRef(std::function<bool(TObject*)> assign);

  int status_ = stOk;
  int32_t error_info_ = 0;
  int depth_ = 0;
  PeerScope* peer_scope_ = nullptr;
};

// ---- Memory stream -----------------------------------------------------------------

// A stream over a growable byte vector: for building stored data in memory and for
// reading a stored block that is already in memory. Seeking past the end is allowed;
// writing there fills the gap with zeros.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

  void Read(void* buf, size_t count) override;
  void Write(const void* buf, size_t count) override;
  int64_t GetPos() override { return ok() ? static_cast<int64_t>(pos_) : -1; }
  int64_t GetSize() override { return ok() ? static_cast<int64_t>(data_.size()) : -1; }
  void Seek(int64_t pos) override;
  void Truncate() override;

  const std::vector<uint8_t>& Bytes() const { return data_; }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

// ---- Buffered file stream ----------------------------------------------------------

// A file opened with one of the open modes above and read and written through a buffer
// of buf_size bytes (0: every Read and Write goes to the file directly). Data still in
// the buffer is written by Flush, by a move beyond the buffer, and by the destructor
// (RAII: the descriptor is closed there). The name is found whatever its case when it
// does not exist as written ('\' counts as '/'). All transfers go through the platform's
// file door (CurrentFileIo), so tests can make them fail. A failed open sets
// stInitError, a failed transfer stReadError or stWriteError, with the DOS code.
class TBufStream : public TStream {
 public:
  TBufStream(const std::string& path, uint16_t mode, size_t buf_size = 4096);
  ~TBufStream() override;

  void Read(void* buf, size_t count) override;
  void Write(const void* buf, size_t count) override;
  int64_t GetPos() override { return ok() ? pos_ : -1; }
  int64_t GetSize() override;
  void Seek(int64_t pos) override;
  void Truncate() override;
  void Flush() override;

  bool IsOpen() const { return fd_ >= 0; }

 private:
  bool InBuffer() const { return pos_ >= buf_off_ && pos_ < buf_off_ + buf_len_; }
  void FillBuffer();
  void DropBuffer();
  void Fail(int code, int64_t negated_errno);
  bool ReadAt(int64_t off, uint8_t* dst, size_t count, size_t* got);
  bool WriteAt(int64_t off, const uint8_t* src, size_t count);

  int fd_ = -1;
  int64_t file_size_ = 0;  // the file's size as we have written it
  std::vector<uint8_t> buf_;
  int64_t pos_ = 0;      // logical position
  int64_t buf_off_ = 0;  // file position of buf_[0]
  int64_t buf_len_ = 0;  // valid bytes in buf_
  bool dirty_ = false;   // buf_[0, buf_len_) differs from the file
};

}  // namespace velmora
