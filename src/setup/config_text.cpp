// Lines and own addresses of configuration texts.
#include "setup/config_text.h"

#include "tv/base/cp866.h"
#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "setup/area_list.h"

namespace velmora {

// Splits configuration text into lines and reduces addresses and kind words to comparable values.
// The lines are views into the caller's text, which must outlive them. Address comparison
// normalizes both sides, so text that does not parse is compared trimmed.
std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is one end: "a\r\nb" gives two lines, not three.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

uint8_t AreaKindOfWord(std::string_view word) {
  switch (word.empty() ? '\0' : UpCaseChar(word[0])) {
    case 'N': return kKindNetmail;
    case 'B': return kKindBadMail;
    case 'L': return kKindLocal;
    case 'D': return kKindDupes;
    default: return kKindEcho;
  }
}

std::string NormalizedAddress(std::string_view text) {
  std::string trimmed = Trim(text);
  FidoAddr a;
  // The colon is required first, so an address without a zone is left as written.
  if (trimmed.find(':') == std::string::npos || !ParseFullAddress(trimmed, FidoAddr{}, a)) {
    return trimmed;
  }
  return AddrToStr(a);
}

bool SameAddress(std::string_view a, std::string_view b) {
  return NormalizedAddress(a) == NormalizedAddress(b);
}

}  // namespace velmora
