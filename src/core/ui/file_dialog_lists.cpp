// The file dialog's lists (type-ahead, choosing by double click) and its info pane.
#include <algorithm>
#include <cstdio>

#include "tv/base/cp866.h"
#include "core/resid.h"
#include "core/ui/file_dialog.h"
#include "core/ui/resource.h"
#include "platform/clock.h"
#include "tv/group.h"

namespace velmora {

namespace {

// The mark of a directory in the info pane.
constexpr uint8_t kLngDirectoryMark = 66;
// The pane's colour: entry 30 of the dialog's palette.
const TPalette kInfoPanePalette("\x1E", 1);
// Columns of the pane's second line.
constexpr int kNameColumn = 1;
// The gaps between these columns set the room for each field: the name gets columns 1 to 12 with
// 13 left blank, the size or directory mark has 14 to 25 before the date starts.
constexpr int kSizeColumn = 14;
constexpr int kDateColumn = 26;
constexpr int kTimeColumn = 38;

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the name is folded, so the prefix must already be in capitals, as HandleEvent stores it. An
// empty prefix matches every name.
bool StartsWithIgnoringAsciiCase(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (AsciiUpper(name[i]) != prefix[i]) return false;
  return true;
}

}  // namespace

// ---- FileListViewer ----------------------------------------------------------------

FileListViewer::FileListViewer(const TRect& bounds, TScrollBar* aVScrollBar, int aKind)
    : TListViewer(bounds, 1, nullptr, aVScrollBar), kind(aKind) {}

// An item outside the entries gives an empty text. A negative maxLen counts as 0, because cast to
// size_t it would become huge and let the whole name through.
std::string FileListViewer::GetText(int item, int maxLen) {
  if (entries_ == nullptr || item < 0 || item >= static_cast<int>(entries_->size())) return std::string();
  return (*entries_)[static_cast<size_t>(item)].name.substr(0, static_cast<size_t>(std::max(maxLen, 0)));
}

// Only the pointer is kept, so the vector must outlive its use here, and after a refill this has
// to be called again to bring the range in line with the new size.
void FileListViewer::SetEntries(const FileEntries* entries) {
  entries_ = entries;
  searchText.clear();
  focused = topItem = 0;
  SetRange(entries_ != nullptr ? static_cast<int>(entries_->size()) : 0);
  FocusItemNum(0);
  DrawView();
}

// The pointer leads into the entries vector itself and is good only until that vector changes.
const FileEntry* FileListViewer::FocusedEntry() const {
  if (entries_ == nullptr || focused < 0 || focused >= static_cast<int>(entries_->size())) return nullptr;
  return &(*entries_)[static_cast<size_t>(focused)];
}

void FileListViewer::FocusItem(int item) {
  // The base class moves the focus first, so that a callback asking FocusedEntry gets the new
  // entry, not the one just left.
  TListViewer::FocusItem(item);
  if (onFocus) onFocus();
}

void FileListViewer::SetState(uint16_t aState, bool enable) {
  TListViewer::SetState(aState, enable);
  if (aState == sfFocused && enable && onFocus) onFocus();
}

void FileListViewer::SelectItem(int) {
  // The command carries no entry; whoever handles it has to ask FocusedEntry.
  if (range > 0) message(owner, evCommand, cmOK, nullptr);
}

// The search runs from the top of the list, not from the focused entry, and leaves the focus alone
// when nothing matches.
bool FileListViewer::FocusFirstMatch() {
  for (int i = 0; i < range; ++i) {
    if (!StartsWithIgnoringAsciiCase(GetText(i, 255), searchText)) continue;
    FocusItemNum(i);
    DrawView();
    return true;
  }
  return false;
}

void FileListViewer::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && (state & sfSelected)) {
    char c = static_cast<char>(event.keyDown.charScan.charCode);
    if (c != 0 && IsWordChar(c)) {
      if (searchText.size() < kMaxSearchText) {
        searchText += AsciiUpper(c);
        // A character that leads to no name is taken back: with PAL and PIC listed, typing p, i, x
        // leaves "PI" and the focus on PIC. The key is consumed all the same, as it is once the
        // text is full.
        if (!FocusFirstMatch()) searchText.pop_back();
      }
      ClearEvent(event);
      return;
    }
    // Any other key, an arrow for instance, ends the search, so the next word character starts a
    // new one.
    searchText.clear();
  }
  TListViewer::HandleEvent(event);
}

// ---- FileInfoPane ------------------------------------------------------------------

std::string FileDateText(PackedDateTime time) {
  LocalDateTime t = UnpackDosDateTime(time);
  char text[16];
  std::snprintf(text, sizeof text, "%2d-%02d-%d", t.day % 100, t.month % 100, t.year % 100);
  return text;
}

std::string FileTimeText(PackedDateTime time) {
  LocalDateTime t = UnpackDosDateTime(time);
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d", t.hour % 100, t.minute % 100);
  return text;
}

FileInfoPane::FileInfoPane(const TRect& bounds) : TView(bounds) {}

const TPalette* FileInfoPane::GetPalette() const { return &kInfoPanePalette; }

void FileInfoPane::SetEntry(const FileEntry* entry, int aMode) {
  hasEntry_ = entry != nullptr;
  // A copy is kept, so the pane can still be drawn after the list it came from has been refilled.
  if (hasEntry_) entry_ = *entry;
  mode = aMode;
  DrawView();
}

void FileInfoPane::Draw() {
  auto color = static_cast<uint8_t>(GetColor(1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, size.x);
  b.MoveStr(1, std::string_view(maskPath).substr(0, static_cast<size_t>(std::max(size.x - 1, 0))), color);
  WriteLine(0, 0, size.x, 1, b);
  b.MoveChar(0, ' ', color, size.x);
  if (hasEntry_) {
    // Only the display of a long name is cut, to the columns before the size.
    b.MoveStr(kNameColumn, std::string_view(entry_.name).substr(0, kSizeColumn - kNameColumn - 1), color);
    b.MoveStr(kSizeColumn, mode == kShowDirectory ? LangStr(kLngDirectoryMark) : std::to_string(entry_.size),
              color);
    b.MoveStr(kDateColumn, FileDateText(entry_.time), color);
    b.MoveStr(kTimeColumn, FileTimeText(entry_.time), color);
  }
  WriteLine(0, 1, size.x, 1, b);
}

}  // namespace velmora
