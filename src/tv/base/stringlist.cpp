// The indexed string list: building, storing, loading with checks, and lookup by key.
#include "tv/base/stringlist.h"

#include <algorithm>

#include "tv/base/stream.h"

namespace velmora {

namespace {

// The counted string at pos of data, or false when it does not lie inside data.
bool TextAt(const std::string& data, size_t& pos, std::string* text) {
  if (pos >= data.size()) return false;
  size_t len = static_cast<uint8_t>(data[pos]);
  // The 1 is the length byte. With 5 bytes of data and pos 3, a text of at most 1 byte fits.
  if (len > data.size() - pos - 1) return false;
  if (text != nullptr) text->assign(data, pos + 1, len);
  // Moves only on success, so repeated calls walk from text to text.
  pos += 1 + len;
  return true;
}

}  // namespace

void StrListData::Store(TStream& s) const {
  s.Write16(static_cast<uint16_t>(data_.size()));
  s.Write(data_.data(), data_.size());
  s.Write32(static_cast<uint32_t>(index_.size()));
  for (const Entry& e : index_) {
    s.Write16(e.key);
    s.Write16(e.count);
    s.Write16(e.offset);
  }
}

std::string TStringList::Get(uint16_t key) const {
  for (const Entry& e : index_) {
    if (key < e.key || key - e.key >= e.count) continue;
    size_t pos = e.offset;
    std::string text;
    // Texts have no offsets of their own, so the walk starts at the entry's first one. For key 15
    // in an entry with key 13 and count 3, it reads three texts and returns the last.
    for (int i = 0; i <= key - e.key; ++i)
      if (!TextAt(data_, pos, &text)) return {};
    return text;
  }
  return {};
}

void TStringList::Load(TStream& s) {
  uint16_t size = s.Read16();
  std::string data = s.ReadBytes(size);
  uint32_t entries = s.Read32();
  // Six bytes is one stored entry; the check comes before the vector is sized from the count.
  if (!s.CheckCount(entries, 6)) return;
  std::vector<Entry> index(entries);
  for (Entry& e : index) {
    e.key = s.Read16();
    e.count = s.Read16();
    e.offset = s.Read16();
    // Every text an entry names must lie inside the string data.
    size_t pos = e.offset;
    for (int i = 0; i < e.count && s.ok(); ++i)
      if (!TextAt(data, pos, nullptr)) s.Corrupt();
  }
  if (!s.ok()) return;
  // Both members change only after the whole index has passed, so a failed load keeps the earlier
  // contents.
  data_ = std::move(data);
  index_ = std::move(index);
}

TObject* TStringList::Build(TStream& s) {
  auto* list = new TStringList;
  list->Load(s);
  return list;
}

bool TStrListMaker::Put(uint16_t key, std::string_view text) {
  size_t len = std::min(text.size(), kMaxStreamString);
  if (data_.size() + 1 + len > kMaxDataSize) return false;
  // Keys 13 and 14 put in turn share an entry; 20 after them opens a new one.
  bool follows = !index_.empty() && index_.back().count < kMaxEntryCount &&
                 key == index_.back().key + index_.back().count;
  // The entry starts with count 0 and the offset where the length byte is about to go.
  if (!follows) index_.push_back({key, 0, static_cast<uint16_t>(data_.size())});
  ++index_.back().count;
  data_.push_back(static_cast<char>(len));
  data_.append(text.substr(0, len));
  return true;
}

}  // namespace velmora
