// SquishUpdate: one change of a Squish base (a save, rewrite, delete, header write-back or
// sort) worked out in memory first, then written in a fixed order, and undone when a
// write fails, so a failed change leaves the files as they were.
//
//   SquishUpdate up(files, header, index);
//   SquishFrameHeader* last = nullptr;
//   if (int rc = up.Frame(header.last_frame, &last)) return rc;   // read, checked, kept
//   last->next_frame = ofs;                                       // changed in memory
//   if (int rc = up.PutData(ofs, frame_bytes)) return rc;          // the new frame
//   up.Header().last_frame = ofs;
//   up.SetIndexTail(index.size(), {record});
//   if (int rc = up.Commit()) return rc;                          // written, or undone
//
// Commit order: data (new frames, message headers), then the changed frame headers in the
// order they were first touched (neighbours' links), then the index records from the
// first changed one (written before .sqi is cut), then the base header. For a sort the
// index goes first (and is synced), so a crash before the headers are relinked leaves a
// complete new index.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "msgbase/squish/squish_files.h"
#include "msgbase/squish/squish_format.h"

namespace velmora {

class SquishUpdate {
 public:
  // `data_size`: the length of .sqd, which frames must lie within.
  SquishUpdate(SquishFiles& files, const SquishBaseHeader& header,
               std::span<const SquishIndexRecord> index, uint64_t data_size);

  // The frame header at `ofs` for changing: read once (and checked to lie inside the
  // file and EndFrame, with lengths that fit), then kept. kSquishCorrupt for a frame
  // that does not.
  [[nodiscard]] int Frame(uint32_t ofs, SquishFrameHeader** out);
  // Bytes to write at `ofs`; `before` is written back when the update is undone (read
  // here when not given, for bytes inside the old frame area). A frame written here
  // whose header was taken by Frame is not written again as an edit.
  [[nodiscard]] int PutData(uint32_t ofs, std::vector<uint8_t> bytes,
                            std::vector<uint8_t> before = {});
  // The base header to change.
  SquishBaseHeader& Header() { return header_; }
  // Records from `first` on become `tail`; the index then holds `total` records: those
  // after the tail move up to follow it (a delete), stay (a record replaced) or are cut.
  void SetIndexTail(size_t first, std::vector<SquishIndexRecord> tail, size_t total);
  // The index is written (and synced) before anything else (sorting).
  void WriteIndexFirst() { index_first_ = true; }

  [[nodiscard]] int Commit();

  const SquishBaseHeader& header() const { return header_; }
  bool index_changed() const { return index_set_; }
  // The index as the update leaves it: the old records before index_first(), then these.
  size_t index_first() const { return first_; }
  std::vector<SquishIndexRecord> NewTail() const;

 private:
  struct Edit {
    uint32_t ofs;
    SquishFrameHeader before, after;
    bool covered = false;  // rewritten whole by a PutData
  };
  // One write of the plan: bytes at an offset of .sqd, or the index tail.
  struct Step {
    bool index = false;
    uint32_t ofs = 0;
    std::vector<uint8_t> bytes, before;  // before empty: nothing to put back
  };

  std::vector<Step> Plan() const;
  int Run(const Step& s, bool undo);

  SquishFiles& files_;
  const SquishBaseHeader old_header_;
  SquishBaseHeader header_;
  std::span<const SquishIndexRecord> index_;
  uint64_t data_size_;
  std::deque<Edit> edits_;  // a deque: the pointers Frame hands out stay valid
  std::vector<Step> data_;
  size_t first_ = 0;
  size_t total_ = 0;
  std::vector<SquishIndexRecord> tail_;
  bool index_set_ = false;
  bool index_first_ = false;
};

}  // namespace velmora
