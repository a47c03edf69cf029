// Reading and writing the records of the help file.
#include "core/help_format.h"

#include <algorithm>

#include "tv/base/byteorder.h"

namespace velmora {

namespace {

// Turns help topics into the bytes of a help file and back. BuildHelpFile encodes the topics in
// context order, noting where each starts, then appends the index and puts the header in front.
// Reading goes the other way: DecodeHelpFile follows the header to the index, ReadHelpTopic
// searches that index for a context, and DecodeHelpTopic reads the object at the position found.
// Counts and sizes from the file are compared with the bytes left before they are used.
constexpr size_t kParagraphHead = 5;  // Size (32), Wrap (8)
constexpr size_t kRefSize = 9;        // Ref (32), Offset (32), Length (8)

}  // namespace

HelpTopicData NoHelpTopic() {
  HelpTopicData t;
  // The leading CR ends an empty first line, so the message stands on the second.
  t.paragraphs.push_back({"\r No help available in this context.", false});
  return t;
}

std::string EncodeHelpTopic(const HelpTopicData& topic) {
  ByteWriter w;
  w.U32(kStreamHelpTopic);
  w.U32(static_cast<uint32_t>(topic.paragraphs.size()));
  for (const HelpParagraph& p : topic.paragraphs) {
    w.U32(static_cast<uint32_t>(p.text.size()));
    w.U8(p.wrap ? 1 : 0);
    w.Bytes(p.text);
  }
  w.U32(static_cast<uint32_t>(topic.refs.size()));
  for (const HelpCrossRef& r : topic.refs) {
    w.U32(r.ref);
    w.I32(r.offset);
    w.U8(r.length);
  }
  return std::string(w.bytes().begin(), w.bytes().end());
}

std::string EncodeHelpIndex(const std::vector<HelpIndexEntry>& index) {
  ByteWriter w;
  w.U32(kStreamHelpIndex);
  w.U32(static_cast<uint32_t>(index.size()));
  // Size equals Used: an index written here has no spare slots, though the reader accepts them.
  w.U32(static_cast<uint32_t>(index.size()));
  for (const HelpIndexEntry& e : index) w.U32(e.context);
  for (const HelpIndexEntry& e : index) w.I32(e.position);
  return std::string(w.bytes().begin(), w.bytes().end());
}

std::string BuildHelpFile(std::vector<std::pair<uint32_t, HelpTopicData>> topics) {
  // Contexts must be distinct: equal ones keep their given order here, but DecodeHelpFile refuses
  // the resulting index.
  std::stable_sort(topics.begin(), topics.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string body;
  std::vector<HelpIndexEntry> index;
  for (const auto& [context, topic] : topics) {
    // Taken before the topic is appended, so it is the topic's first byte counted from the start
    // of the file; the first topic is at 12.
    index.push_back({context, static_cast<int32_t>(kHelpHeaderSize + body.size())});
    body += EncodeHelpTopic(topic);
  }
  const uint32_t indexPos = static_cast<uint32_t>(kHelpHeaderSize + body.size());
  body += EncodeHelpIndex(index);
  ByteWriter head;
  head.Bytes(kHelpSignature);
  // One topic without paragraphs or references takes 12 bytes and its index 20, so the index is at
  // 24, the file has 44 bytes and this field holds 36.
  head.U32(static_cast<uint32_t>(kHelpHeaderSize + body.size() - 8));
  head.U32(indexPos);
  return std::string(head.bytes().begin(), head.bytes().end()) + body;
}

bool DecodeHelpFile(std::string_view bytes, HelpFileData& out) {
  // Cleared first and filled only at the end, so a failed decode leaves an empty index in which no
  // context is found.
  out.index.clear();
  if (bytes.size() < kHelpHeaderSize || bytes.substr(0, 4) != kHelpSignature) return false;
  ByteReader r(bytes.data(), bytes.size());
  r.Seek(8);
  // The inner read takes the index position from the header, then the reader jumps there.
  r.Seek(r.U32());
  if (!r.ok() || r.U32() != kStreamHelpIndex) return false;
  const uint32_t used = r.U32(), size = r.U32();
  // Each slot takes 8 bytes, a context and a position. Dividing the rest avoids an overflow in
  // size * 8 and bounds the vector below: with 20 bytes left, size may be at most 2.
  if (!r.ok() || used > size || size > r.remaining() / 8) return false;
  std::vector<uint32_t> contexts(size);
  for (uint32_t& c : contexts) c = r.U32();
  std::vector<HelpIndexEntry> index;
  for (uint32_t i = 0; i < size; ++i) {
    int32_t pos = r.I32();
    // Spare slots from used on are read past but not kept.
    if (i < used) index.push_back({contexts[i], pos});
  }
  if (!r.ok()) return false;
  // Strictly ascending order is what the binary search in ReadHelpTopic relies on; a duplicate
  // fails as well.
  for (size_t i = 1; i < index.size(); ++i)
    if (index[i].context <= index[i - 1].context) return false;
  out.index = std::move(index);
  return true;
}

std::optional<HelpTopicData> DecodeHelpTopic(std::string_view bytes, size_t position) {
  ByteReader r(bytes.data(), bytes.size());
  r.Seek(position);
  if (!r.ok() || r.U32() != kStreamHelpTopic) return std::nullopt;
  HelpTopicData t;
  const uint32_t count = r.U32();
  // Even an empty paragraph takes 5 bytes, so a larger count cannot be true and is refused before
  // the loop.
  if (!r.ok() || count > r.remaining() / kParagraphHead) return std::nullopt;
  size_t textSize = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t size = r.U32();
    const bool wrap = r.U8() == 1;
    if (!r.ok() || size > r.remaining()) return std::nullopt;
    t.paragraphs.push_back({r.Bytes(size), wrap});
    textSize += size;
  }
  const uint32_t refs = r.U32();
  if (!r.ok() || refs > r.remaining() / kRefSize) return std::nullopt;
  // Offsets count from 1 over the joined paragraph texts. With 10 bytes of text, offset 8 and
  // length 3 end at 7 + 3 = 10 and stay, while offset 9 would end at 11 and is dropped without
  // failing the topic.
  for (uint32_t i = 0; i < refs; ++i) {
    HelpCrossRef x{r.U32(), r.I32(), r.U8()};
    // A reference must cover text of the topic; one outside it is dropped.
    if (x.offset >= 1 && x.length >= 1 && static_cast<size_t>(x.offset) - 1 + x.length <= textSize)
      t.refs.push_back(x);
  }
  if (!r.ok()) return std::nullopt;
  return t;
}

std::optional<HelpTopicData> ReadHelpTopic(std::string_view bytes, const HelpFileData& file,
                                           uint32_t context) {
  auto it = std::lower_bound(file.index.begin(), file.index.end(), context,
                             [](const HelpIndexEntry& e, uint32_t c) { return e.context < c; });
  // lower_bound gives the first context not below the wanted one, so equality is tested too. A
  // position below 1 is refused before the cast, which would turn a negative one into a huge
  // offset.
  if (it == file.index.end() || it->context != context || it->position < 1) return std::nullopt;
  return DecodeHelpTopic(bytes, static_cast<size_t>(it->position));
}

}  // namespace velmora
