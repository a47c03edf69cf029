// The help file velmora.hlp: its records as the help compiler writes them and the help
// viewer reads them, with every count, size, position and reference checked against
// the bytes there are. No screen is involved.
//
// Layout (all numbers little-endian):
//   0   4  "FBHF"
//   4   4  file size - 8
//   8   4  position of the stored index
// Stored objects, each its 32-bit stream type number and then its fields:
//   HelpTopic (7007): paragraph count (32); per paragraph Size (32), Wrap (8: 1 wrapped
//     to the window), Size bytes of CP866 text (CR ends a line); cross-reference count
//     (32); per reference Ref (32, the context it leads to), Offset (32, the position of
//     its text over the topic's paragraph texts, from 1), Length (8).
//   HelpIndex (7008): Used (32), Size (32), Size x Context (32, ascending in the first
//     Used), Size x Position (32, the topics' stream positions).
//
//   HelpFileData file;
//   if (!DecodeHelpFile(bytes, file)) ...;            // damaged: every context no help
//   std::optional<HelpTopicData> t = ReadHelpTopic(bytes, file, 1100);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr uint32_t kStreamHelpTopic = 7007;
inline constexpr uint32_t kStreamHelpIndex = 7008;
inline constexpr std::string_view kHelpSignature = "FBHF";
inline constexpr size_t kHelpHeaderSize = 12;
// References to contexts from this one on are shown but never followed.
inline constexpr uint32_t kHelpNoFollow = 0xFFF0;

struct HelpParagraph {
  std::string text;
  bool wrap = false;
};

struct HelpCrossRef {
  uint32_t ref = 0;
  int32_t offset = 0;
  uint8_t length = 0;
};

struct HelpTopicData {
  std::vector<HelpParagraph> paragraphs;
  std::vector<HelpCrossRef> refs;
};

struct HelpIndexEntry {
  uint32_t context = 0;
  int32_t position = 0;
};

struct HelpFileData {
  std::vector<HelpIndexEntry> index;  // the Used entries, ascending
};

// The topic shown where there is no help: one unwrapped paragraph, no references.
HelpTopicData NoHelpTopic();

// The bytes of one stored topic and of the index (each with its type number).
std::string EncodeHelpTopic(const HelpTopicData& topic);
std::string EncodeHelpIndex(const std::vector<HelpIndexEntry>& index);
// The whole file of these topics (context, topic), written in context order.
std::string BuildHelpFile(std::vector<std::pair<uint32_t, HelpTopicData>> topics);

// The header and the index; false for a short file, a wrong signature or a damaged
// index (counts past the end, Used above Size, contexts out of order).
[[nodiscard]] bool DecodeHelpFile(std::string_view bytes, HelpFileData& out);
// The topic stored at position; nullopt when it is damaged. References whose text lies
// outside the topic's text are dropped.
std::optional<HelpTopicData> DecodeHelpTopic(std::string_view bytes, size_t position);
// The topic of exactly this context; nullopt when the index has none or it is damaged.
std::optional<HelpTopicData> ReadHelpTopic(std::string_view bytes, const HelpFileData& file,
                                           uint32_t context);

}  // namespace velmora
