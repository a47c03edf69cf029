// The editor's undo list in typed records. Each record is one user action: the lines
// [First, First + NewCount) of the text as it stands after the action replaced the
// lines Old, and the cursor stood at Cursor before it. Undoing a record puts Old back
// in place of that span, so an undo always gives back the lines exactly as they were
// before the action: no positions to get wrong, nothing written to a file.
//
// A record grows while its action runs: before each change of a line the text model
// calls BeforeReplace, BeforeInsert or BeforeRemove, and the span takes in the old
// lines it does not yet hold. Runs of typing and deleting keep adding to the newest
// record (the merge of LastUndoKind), so one undo takes back the whole run.
//
// The list is bounded as the text model has it: when a record is pushed onto a list of
// more than 8000 entries (a record and each line it keeps count one each), the oldest
// whole records are dropped until at least 4000 entries are gone. A record is never
// cut, so an undo never ends on half an action.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/textlines.h"

namespace velmora {

// LastUndoKind values: the kind of the last recorded edit, for merging runs.
inline constexpr uint8_t kUndoNone = 0;       // none, or the cursor moved since
inline constexpr uint8_t kUndoInsertChar = 1; // a character typed in insert mode
inline constexpr uint8_t kUndoOverwrite = 2;  // a character typed in overwrite mode (or drawn)
inline constexpr uint8_t kUndoSplit = 3;      // a line split
inline constexpr uint8_t kUndoDelChar = 4;    // a character deleted with Del
inline constexpr uint8_t kUndoBackspace = 5;  // a character deleted with Backspace

// True for the kinds whose consecutive edits merge into one record.
constexpr bool MergingUndoKind(uint8_t kind) {
  return kind == kUndoInsertChar || kind == kUndoOverwrite || kind == kUndoDelChar ||
         kind == kUndoBackspace;
}

struct UndoRecord {
  int32_t First = 0;             // index (from 0) of the span's first line
  int32_t NewCount = 0;          // lines the span holds now
  std::vector<std::string> Old;  // the span's lines before the action
  int32_t CursorCol = 0;         // the cursor before the action
  int32_t CursorLine = 1;
  uint8_t Kind = kUndoNone;
  bool Started = false;          // the span has taken in its first change
};

class UndoList {
 public:
  static constexpr int64_t kEntryBound = 8000;
  static constexpr int64_t kEntryDrop = 4000;

  bool Empty() const { return records_.empty(); }
  size_t RecordCount() const { return records_.size(); }
  // Records plus the lines they keep.
  int64_t EntryCount() const { return entries_; }
  // How many records the bound has dropped since the list was last emptied.
  int64_t DroppedCount() const { return dropped_; }
  const UndoRecord& Newest() const { return records_.back(); }
  const UndoRecord& At(size_t i) const { return records_[i]; }

  // Adds a record (with its span not started), first dropping the oldest records when
  // the list holds more than kEntryBound entries.
  void Push(const UndoRecord& record);
  UndoRecord PopNewest();
  void Clear();

  // The newest record takes in line `index` (from 0) of `text` before it is replaced,
  // the place before line `index` where a line is inserted, or line `index` before it
  // is removed. `text` is the text as it stands before the change.
  void BeforeReplace(const TextLineCollection& text, int32_t index);
  void BeforeInsert(const TextLineCollection& text, int32_t index);
  void BeforeRemove(const TextLineCollection& text, int32_t index);

 private:
  static int64_t Cost(const UndoRecord& r) { return 1 + static_cast<int64_t>(r.Old.size()); }
  // Widens the newest span so that it reaches from `from` to `to` (indexes of the text
  // as it stands; `to` may be one past the span's end for an insertion place).
  void Cover(const TextLineCollection& text, int32_t from, int32_t to);

  std::deque<UndoRecord> records_;
  int64_t entries_ = 0;
  int64_t dropped_ = 0;
};

}  // namespace velmora
