// HudsonUndo: the writes of one update under the lock, undone unless the update is
// committed. Every range written over gets its old bytes back (newest first), then each
// file is cut back to the size it had, so a failed step never leaves the record counts
// of the shared files disagreeing (which would close every board to every program).
//
//   HudsonUndo undo(files);
//   if (int rc = undo.Write(HudsonFile::kHeader, at, bytes)) return rc;  // undone
//   ...
//   undo.Commit();
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/hudson/hudson_files.h"

namespace velmora {

class HudsonUndo {
 public:
  // Records the sizes of the five files; start_error() tells whether that worked.
  explicit HudsonUndo(HudsonFiles& files);
  ~HudsonUndo();
  HudsonUndo(const HudsonUndo&) = delete;
  HudsonUndo& operator=(const HudsonUndo&) = delete;

  int start_error() const { return start_error_; }
  uint64_t size_before(HudsonFile f) const { return sizes_[static_cast<size_t>(f)]; }

  // Writes `bytes` at `offset`, keeping what was there.
  [[nodiscard]] int Write(HudsonFile f, uint64_t offset, std::span<const uint8_t> bytes);
  // Appends a header record number to an export list (one list per update).
  [[nodiscard]] int AppendToList(std::string_view list, uint16_t record);
  void Commit() { committed_ = true; }

 private:
  void Undo();

  struct Saved {
    HudsonFile file;
    uint64_t offset;
    std::vector<uint8_t> bytes;
  };
  HudsonFiles& files_;
  uint64_t sizes_[static_cast<size_t>(HudsonFile::kCount)] = {};
  std::vector<Saved> saved_;
  std::string list_;
  uint64_t list_size_ = 0;
  int start_error_ = 0;
  bool committed_ = false;
};

}  // namespace velmora
