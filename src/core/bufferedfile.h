// A random-access byte file with one buffer window, for a caller that reads and writes
// many small fields at scattered positions of one shared file (the *.MSG base gives it
// 4000 bytes). Reads and writes inside the window touch only memory; the window is
// written back when the position leaves it, before it is refilled, and on Close.
//
//   auto f = BufferedFile::Create(4000);
//   if (f && f->Open(name, OpenMode::kReadWrite) && f->Seek(190) && f->Write(text, n)) ...
//
// Invariant: buf_start <= position <= buf_start + buf_size; the file's bytes
// [buf_start, buf_start + bytes_in_buf) are mirrored in the buffer, newer than the file
// when dirty. The position may stand past the valid bytes only where the window holds
// the end of the file; a write there fills the gap with zeros first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/fileio.h"

namespace velmora {

class BufferedFile {
 public:
  // A closed file with a window of buf_size bytes; nullptr when the size is not
  // positive or the window cannot be allocated.
  static std::unique_ptr<BufferedFile> Create(int32_t buf_size);
  // Closes the file when it is open (a failed flush there is lost: nobody is left to
  // be told).
  virtual ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // Opens Name with Mode, creating it empty when it does not exist; an open file is
  // closed first (its window written back).
  [[nodiscard]] virtual bool Open(std::string_view name, OpenMode mode);
  // Writes the window back and closes. A failed write-back leaves the file open and
  // the bytes in the window, so a later Close can try again.
  [[nodiscard]] virtual bool Close();
  // Up to Count bytes from the position on; Got tells how many (fewer at the end).
  [[nodiscard]] virtual bool Read(void* dest, size_t count, size_t& got);
  [[nodiscard]] virtual bool Write(const void* src, size_t count);
  // Moves the position; true when the file is open and the window, when it had to be
  // written back, was written. A failed write-back keeps window and position.
  [[nodiscard]] virtual bool Seek(int64_t new_pos);
  // Write the window back / load it; normally used by the operations themselves.
  [[nodiscard]] virtual bool Flush();
  [[nodiscard]] virtual bool Fill();
  // The file's size as the platform reports it now; -1 when it cannot tell.
  virtual int64_t Size();
  virtual int64_t Pos() const { return position_; }

  bool is_open() const { return is_open_; }
  // The file's size as far as this object knows it: the platform's at Open, raised
  // only by a write-back that succeeded.
  int64_t KnownSize() const { return file_size_; }

 protected:
  BufferedFile(std::unique_ptr<uint8_t[]> buffer, int32_t buf_size);

 private:
  // True when the window's valid bytes run up to (or past) the end of the file.
  bool WindowHoldsEnd() const { return buf_start_ + bytes_in_buf_ >= file_size_; }
  // Lets the window take the bytes an append of n at the position covers, zero-filling
  // any gap between the valid bytes and the position.
  void GrowForAppend(int64_t n);

  FileRecord file_;
  std::unique_ptr<uint8_t[]> buffer_;
  int64_t buf_start_ = 0;
  int64_t buf_size_ = 0;
  int64_t bytes_in_buf_ = 0;
  int64_t file_size_ = 0;
  bool dirty_ = false;
  bool is_open_ = false;
  int64_t position_ = 0;
};

}  // namespace velmora
