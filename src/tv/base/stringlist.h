// TStringList and TStrListMaker: the indexed list of texts by number (the language file
// holds one). The maker collects (key, text) pairs and stores them; the list loads them
// and fetches a text by its key, giving the empty text for a key it lacks.
//
// Stored form (after the type number 52, the same for both classes), little-endian:
//   offset     size   meaning
//   0          2      D: byte size of the string data (at most 65535)
//   2          D      the texts as counted strings, one after another
//   2+D        4      N: number of index entries
//   6+D        6*N    index entries of three 16-bit fields: Key, Count, Offset. The entry
//                     stands for the keys Key .. Key+Count-1, whose texts are the Count
//                     counted strings starting at Offset of the string data.
// The maker opens a new entry when a key does not follow the previous one or when the
// entry already holds 16 texts.
//
//   TStrListMaker maker;
//   if (!maker.Put(13, "Yes")) ...;
//   stream.Put(&maker);
//   ...
//   std::unique_ptr<TStringList> list(stream.Get<TStringList>());
//   std::string yes = list->Get(13);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tv/base/object.h"
#include "tv/base/stream_types.h"

namespace velmora {

// The string data and index that both classes hold, with the stored form.
class StrListData : public TObject {
 public:
  struct Entry {
    uint16_t key = 0;
    uint16_t count = 0;
    uint16_t offset = 0;
  };
  // Entries hold at most this many texts.
  static constexpr uint16_t kMaxEntryCount = 16;
  // The string data never exceeds this (the offsets are 16-bit).
  static constexpr size_t kMaxDataSize = 0xFFFF;

  uint32_t StreamType() const override { return kStreamTStringList; }
  void Store(TStream& s) const override;

 protected:
  std::string data_;
  std::vector<Entry> index_;
};

class TStringList : public StrListData {
 public:
  // The text with this key; the empty text when the list lacks the key.
  std::string Get(uint16_t key) const;

  // Reads the stored form; corrupt data (an offset or text outside the string data)
  // sets stReadError on the stream.
  void Load(TStream& s);
  // The stream load function registered under 52.
  static TObject* Build(TStream& s);
};

class TStrListMaker : public StrListData {
 public:
  // Adds a text (cut to 255 bytes) under a key. False, and nothing added, when the
  // string data would grow beyond kMaxDataSize.
  [[nodiscard]] bool Put(uint16_t key, std::string_view text);
};

}  // namespace velmora
