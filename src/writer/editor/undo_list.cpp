// The undo list: records of replaced line spans; see undo_list.h.
#include "writer/editor/undo_list.h"

#include <cassert>

namespace velmora {

void UndoList::Push(const UndoRecord& record) {
  if (entries_ > kEntryBound) {
    int64_t dropped = 0;
    while (!records_.empty() && dropped < kEntryDrop) {
      dropped += Cost(records_.front());
      records_.pop_front();
      ++dropped_;
    }
    entries_ -= dropped;
  }
  records_.push_back(record);
  entries_ += Cost(records_.back());
}

UndoRecord UndoList::PopNewest() {
  UndoRecord r = std::move(records_.back());
  records_.pop_back();
  entries_ -= Cost(r);
  return r;
}

void UndoList::Clear() {
  records_.clear();
  entries_ = 0;
  dropped_ = 0;
}

void UndoList::Cover(const TextLineCollection& text, int32_t from, int32_t to) {
  UndoRecord& r = records_.back();
  if (!r.Started) {
    r.Started = true;
    r.First = from;
    r.NewCount = 0;
  }
  // Lines outside the span have not changed since the record began, so the text holds
  // them as they were; they are taken in as they stand.
  if (from < r.First) {
    std::vector<std::string> head;
    for (int32_t i = from; i < r.First; ++i) head.push_back(text.Line(i));
    r.Old.insert(r.Old.begin(), head.begin(), head.end());
    entries_ += static_cast<int64_t>(head.size());
    r.NewCount += r.First - from;
    r.First = from;
  }
  for (int32_t i = r.First + r.NewCount; i < to; ++i) {
    r.Old.push_back(text.Line(i));
    ++entries_;
    ++r.NewCount;
  }
}

void UndoList::BeforeReplace(const TextLineCollection& text, int32_t index) {
  assert(!records_.empty());
  Cover(text, index, index + 1);
}

void UndoList::BeforeInsert(const TextLineCollection& text, int32_t index) {
  assert(!records_.empty());
  Cover(text, index, index);
  ++records_.back().NewCount;
}

void UndoList::BeforeRemove(const TextLineCollection& text, int32_t index) {
  assert(!records_.empty());
  Cover(text, index, index + 1);
  --records_.back().NewCount;
}

}  // namespace velmora
