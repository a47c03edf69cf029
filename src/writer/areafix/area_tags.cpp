// The area tags of an areafix request: the tag test, area-list lines and files, the own
// areas.
#include "writer/areafix/area_tags.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/strutil.h"
#include "core/whole_file.h"
#include "platform/paths.h"

namespace velmora {

namespace {

// An uplink's area list is a text of some thousand lines; anything far larger is not one.
constexpr int64_t kAreaListMaxBytes = 64 << 20;

bool IsTagChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && std::strchr("!$&._", c) != nullptr);
}

// The line ends of a text file: LF, CR LF or CR.
template <class Fn>
void ForEachLine(const std::string& text, Fn fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    fn(std::string_view(text).substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

}  // namespace

int AreaTagCollection::Compare(const void* key1, const void* key2) const {
  return CompareBytes(*static_cast<const std::string*>(key1), *static_cast<const std::string*>(key2));
}

const void* AreaTagCollection::KeyOf(Item item) const { return &static_cast<const AreafixItem*>(item)->Tag; }

AreafixItem* AreaTagCollection::Find(const std::string& tag) const {
  int32_t index = 0;
  return Search(&tag, index) ? &ItemAt(index) : nullptr;
}

AreafixItem* AreaTagCollection::Add(const std::string& tag, uint8_t akaIndex, uint8_t state) {
  if (AreafixItem* known = Find(tag)) return known;
  auto item = std::make_unique<AreafixItem>(tag, akaIndex, state);
  const int32_t at = Insert(item.get());
  if (at < 0) return nullptr;  // the collection cannot grow further
  return static_cast<AreafixItem*>(item.release());
}

bool IsAreaTagWord(std::string& text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text.size() > 2 && std::all_of(text.begin(), text.end(), IsTagChar) && StrToInt(text) == 0;
}

bool AreaListLineTag(std::string_view line, std::string& tag) {
  if (line.size() >= 2 && line.front() == ' ') line.remove_prefix(1);
  const size_t blank = line.find(' ');
  std::string word(blank == std::string_view::npos ? line : line.substr(0, blank + 1));
  if (IsAreaTagWord(word)) {
    tag = word;
    return true;
  }
  // A marker of one or two characters before the tag ("* ECHO.TAG", "+ ECHO.TAG").
  if (blank != 0 && blank != 1) return false;
  const size_t next = line.find(' ', blank + 1);
  word = std::string(next == std::string_view::npos ? line.substr(blank) : line.substr(blank, next - blank + 1));
  if (!IsAreaTagWord(word)) return false;
  tag = word;
  return true;
}

bool ReadAreaListFile(const std::string& path, uint8_t akaIndex, AreaTagCollection& tags) {
  if (path.empty()) return false;
  std::string text;
  if (!ReadWholeFile(ResolveExistingPath(path), kAreaListMaxBytes, true, text)) return false;
  ForEachLine(text, [&](std::string_view line) {
    std::string tag;
    if (AreaListLineTag(line, tag)) (void)tags.Add(tag, akaIndex, 0);
  });
  return true;
}

void AddOwnAreas(AreaTagCollection& tags, const AreaList& areas, int32_t akaCount) {
  for (const AreaItem* area : areas) {
    const uint8_t aka = area->AkaIndex < akaCount ? area->AkaIndex : 0;
    if (AreafixItem* item = tags.Find(area->Tag)) {
      item->State = kAreafixLinked;
      item->AkaIndex = aka;
    } else if (area->Kind == kKindEcho) {
      (void)tags.Add(area->Tag, aka, kAreafixLinked);
    }
  }
}

}  // namespace velmora
