// The help file and the layout of its topics.
#include "shell/help_file.h"

#include <algorithm>

#include "core/whole_file.h"

namespace velmora {

namespace {

constexpr int64_t kHelpFileMax = 16 * 1024 * 1024;

std::string ReadAll(const std::string& path) {
  std::string bytes;
  (void)ReadWholeFile(path, kHelpFileMax, /*followLinks=*/true, bytes);
  return bytes;
}

// The length of the next line of a paragraph from `at`, and how far it reaches in the
// text (the CR that ends it included).
size_t NextLine(const HelpParagraph& p, size_t at, size_t width, size_t& consumed) {
  // A CR beyond this window stays unseen, so 600 characters without one come out as 256, 256 and
  // 88 when the paragraph does not wrap.
  std::string_view rest = std::string_view(p.text).substr(at, kHelpPieceMax);
  size_t cr = rest.find('\r');
  std::string_view piece = cr == std::string_view::npos ? rest : rest.substr(0, cr + 1);
  // With width 10, "hello brave world" is cut after the blank at index 5, so 6 characters are
  // consumed. Width is at least 1, so a cut piece still consumes something and the loop in
  // LayoutHelpTopic ends.
  if (p.wrap && piece.size() >= width) {
    size_t cut = piece.substr(0, width).find_last_of(" \r\n");
    piece = piece.substr(0, cut == std::string_view::npos ? width : cut + 1);
  }
  consumed = piece.size();
  size_t shown = piece.size();
  if (shown > 0 && piece[shown - 1] == '\r') --shown;
  return shown;
}

}  // namespace

HelpFile::HelpFile(const std::string& path) : bytes_(ReadAll(path)) {
  // A failed decode may leave part of an index behind; clearing it makes Empty() true.
  if (!DecodeHelpFile(bytes_, data_)) data_.index.clear();
}

HelpFile HelpFile::FromBytes(std::string bytes) {
  HelpFile f;
  f.bytes_ = std::move(bytes);
  if (!DecodeHelpFile(f.bytes_, f.data_)) f.data_.index.clear();
  return f;
}

HelpTopicData HelpFile::GetTopic(uint32_t context) const {
  std::optional<HelpTopicData> t = ReadHelpTopic(bytes_, data_, context);
  return t ? *t : NoHelpTopic();
}

HelpLayout LayoutHelpTopic(const HelpTopicData& topic, int width) {
  const size_t w = static_cast<size_t>(std::max(width, 1));
  HelpLayout out;
  out.refPlaces.assign(topic.refs.size(), HelpLinePlace{});
  std::vector<bool> placed(topic.refs.size(), false);
  size_t textPos = 0;  // over all paragraphs, from 0
  for (const HelpParagraph& p : topic.paragraphs) {
    size_t at = 0;
    while (at < p.text.size()) {
      size_t consumed = 0;
      size_t shown = NextLine(p, at, w, consumed);
      const int line = static_cast<int>(out.lines.size());
      out.lines.push_back(p.text.substr(at, shown));
      for (size_t i = 0; i < topic.refs.size(); ++i) {
        // Offsets count from 1 over all paragraphs joined. After a first paragraph of 40
        // characters, offset 46 gives off 45, which is column 5 on the first line of the second.
        size_t off = static_cast<size_t>(topic.refs[i].offset - 1);
        if (!placed[i] && off >= textPos + at && off < textPos + at + consumed) {
          out.refPlaces[i] = {line, static_cast<int>(off - textPos - at)};
          placed[i] = true;
        }
      }
      at += consumed;
    }
    textPos += p.text.size();
  }
  return out;
}

}  // namespace velmora
