// HelpFile: velmora.hlp opened read-only for the help viewer, its index read once and
// every topic read from the bytes with the checks of core/help_format.h; a context the
// index does not hold exactly, or a damaged file, gives the no-help topic. The layout
// of a topic into lines for a window width is here too, without any screen.
//
//   HelpFile file(ResourceFile("velmora.hlp"));
//   HelpTopicData t = file.GetTopic(1100);
//   HelpLayout lines = LayoutHelpTopic(t, 70);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/help_format.h"

namespace velmora {

class HelpFile {
 public:
  // Reads the whole file; one that cannot be read, or is damaged, holds no topics.
  explicit HelpFile(const std::string& path);
  // From bytes (tests).
  static HelpFile FromBytes(std::string bytes);

  HelpTopicData GetTopic(uint32_t context) const;
  bool Empty() const { return data_.index.empty(); }

 private:
  HelpFile() = default;
  std::string bytes_;
  HelpFileData data_;
};

// The most characters of a paragraph one line of the layout takes before wrapping.
inline constexpr size_t kHelpPieceMax = 256;

struct HelpLinePlace {
  int line = 0;
  int column = 0;
};

struct HelpLayout {
  std::vector<std::string> lines;
  // The place of each cross reference (by index into the topic's refs).
  std::vector<HelpLinePlace> refPlaces;
};

// The lines of the topic for width (at least 1): pieces of at most 256 characters up
// to and including the next CR; a wrapped paragraph's piece of width or more ends after
// its last blank, CR or LF within width (else at width); a trailing CR is not shown.
HelpLayout LayoutHelpTopic(const HelpTopicData& topic, int width);

}  // namespace velmora
