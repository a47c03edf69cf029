// Undoing the writes of a failed Hudson update (see hudson_undo.h).
#include "msgbase/hudson/hudson_undo.h"

namespace velmora {

HudsonUndo::HudsonUndo(HudsonFiles& files) : files_(files) {
  for (size_t i = 0; i < static_cast<size_t>(HudsonFile::kCount) && !start_error_; ++i) {
    start_error_ = files_.Size(static_cast<HudsonFile>(i), &sizes_[i]);
  }
}

HudsonUndo::~HudsonUndo() {
  if (!committed_) Undo();
}

int HudsonUndo::Write(HudsonFile f, uint64_t offset, std::span<const uint8_t> bytes) {
  Saved saved{f, offset, {}};
  if (int rc = files_.ReadAt(f, offset, bytes.size(), &saved.bytes)) return rc;
  saved_.push_back(std::move(saved));
  return files_.WriteAt(f, offset, bytes);
}

int HudsonUndo::AppendToList(std::string_view list, uint16_t record) {
  constexpr uint64_t kUnknown = UINT64_MAX;
  uint64_t before = kUnknown;
  const int rc = files_.AppendToList(list, record, &before);
  if (before != kUnknown) {  // only a list whose size was seen is cut back
    list_ = list;
    list_size_ = before;
  }
  return rc;
}

// Best effort: a step of the undo that fails does not stop the others.
void HudsonUndo::Undo() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (!it->bytes.empty()) (void)files_.WriteAt(it->file, it->offset, it->bytes);
  }
  for (size_t i = 0; i < static_cast<size_t>(HudsonFile::kCount); ++i) {
    const auto f = static_cast<HudsonFile>(i);
    uint64_t now = 0;
    if (files_.Size(f, &now) == 0 && now > sizes_[i]) (void)files_.CutTo(f, sizes_[i]);
  }
  if (!list_.empty()) (void)files_.CutList(list_, list_size_);
}

}  // namespace velmora
