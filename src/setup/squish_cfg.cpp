// Reading Squish's text configuration squish.cfg: the ADDRESS lines and the area lines.
// Area options count only as whole words after the path, so that a tag or a path such as
// RU.A-0 or /msg/x-p is never taken for one.
#include <algorithm>

#include "tv/base/cp866.h"
#include "core/strutil.h"
#include "setup/config_text.h"
#include "setup/tosser_import.h"

namespace velmora {
namespace {

bool IsSquishAreaKeyword(const std::string& kw) {
  return kw == "NETAREA" || kw == "BADAREA" || kw == "DUPEAREA" || kw == "ECHOAREA" ||
         kw == "LOCALAREA";
}

// The next blank-delimited word of `s`; `s` keeps what follows it.
std::string_view TakeWord(std::string_view& s) {
  const size_t start = std::min(s.find_first_not_of(' '), s.size());
  const size_t end = std::min(s.find(' ', start), s.size());
  std::string_view word = s.substr(start, end - start);
  s = s.substr(end);
  return word;
}

// -$N: a description in single or double quotes (empty when the quote is not closed),
// else the rest of the word. `s` starts right after "-$N" and keeps what follows.
std::string TakeDescription(std::string_view& s) {
  if (!s.empty() && (s[0] == '"' || s[0] == '\'')) {
    const size_t close = s.find(s[0], 1);
    std::string text = close == std::string_view::npos ? std::string()
                                                       : std::string(s.substr(1, close - 1));
    s = close == std::string_view::npos ? std::string_view() : s.substr(close + 1);
    return text;
  }
  return std::string(TakeWord(s));
}

// The option words after the path.
void TakeOptions(std::string_view opts, TosserConfig& cfg, TosserArea& area, bool& passThrough,
                 bool& ownAddress) {
  bool squish = false;
  while (true) {
    opts = opts.substr(std::min(opts.find_first_not_of(' '), opts.size()));
    if (opts.empty()) break;
    if (UpStr(opts.substr(0, 3)) == "-$N") {
      opts = opts.substr(3);
      area.Description = TakeDescription(opts);
      continue;
    }
    const std::string_view word = TakeWord(opts);
    const std::string upper = UpStr(word);
    if (upper == "-0") {
      passThrough = true;
    } else if (upper == "-$") {
      squish = true;
    } else if (upper.rfind("-$G", 0) == 0) {
      area.Group = word.size() > 3 ? word[3] : 'A';
    } else if (upper.rfind("-P", 0) == 0 && word.size() > 2) {
      const int index = AddImportedAka(cfg, word.substr(2));
      area.AkaIndex = static_cast<uint8_t>(index <= 255 ? index : 0);
      ownAddress = true;
    }
  }
  area.BaseType = squish ? kBaseSquish : kBaseMsgDir;
}

void AreaLine(std::string_view line, int primary, TosserConfig& cfg) {
  const std::string kw = UpStr(TakeWord(line));
  if (!IsSquishAreaKeyword(kw)) return;
  TosserArea area;
  area.Kind = AreaKindOfWord(kw);
  area.Tag = std::string(TakeWord(line));
  area.Path = std::string(TakeWord(line));
  if (area.Tag.empty() || area.Path.empty()) return;
  area.Description = area.Tag;
  bool passThrough = false;
  bool ownAddress = false;
  TakeOptions(line, cfg, area, passThrough, ownAddress);
  if (passThrough) return;
  if (!ownAddress) area.AkaIndex = static_cast<uint8_t>(primary > 0 && primary <= 255 ? primary : 0);
  cfg.Areas.push_back(std::move(area));
}

}  // namespace

void ParseSquishCfg(std::string_view text, TosserConfig& cfg) {
  cfg.Format = TosserFormat::kSquish;
  int primary = -1;  // the index of the first ADDRESS: areas without -P get it
  for (std::string_view physical : SplitTextLines(text)) {
    std::string line(physical);
    std::replace(line.begin(), line.end(), '\t', ' ');
    line = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (line.empty() || line[0] == ';') continue;
    if (UpStr(line.substr(0, 8)) == "ADDRESS ") {
      const std::string address = Trim(line.substr(8));
      if (address.empty()) continue;
      const int index = AddImportedAka(cfg, address);
      if (primary < 0) primary = index;
      continue;
    }
    AreaLine(line, primary, cfg);
  }
}

}  // namespace velmora
