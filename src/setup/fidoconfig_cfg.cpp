// Reading fidoconfig's text configuration "config": own addresses, the sysop and the
// message areas, with what a real fidoconfig file relies on: includes (relative to the
// main file, with a guard against cycles and a depth limit), "set" variables and
// [NAME] expansion in every line, lines of any length, and lines continued by a blank
// and a backslash at their end. Backtick commands are never run; they stay as text.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "tv/base/cp866.h"
#include "core/fileio.h"
#include "core/strutil.h"
#include "platform/paths.h"
#include "setup/config_text.h"
#include "setup/tosser_import.h"

namespace velmora {
namespace {

constexpr int kMaxIncludeDepth = 16;

std::string TabsToBlanks(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\t', ' ');
  return out;
}

// The next word of a fidoconfig line: a double-quoted text (the rest of the line when the
// quote is not closed) or the text up to the next blank. The line keeps what follows,
// trimmed.
std::string NextWord(std::string& line) {
  std::string word;
  if (!line.empty() && line[0] == '"') {
    const size_t close = line.find('"', 1);
    word = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    line = close == std::string::npos ? std::string() : Trim(line.substr(close + 1));
    return word;
  }
  const size_t blank = line.find(' ');
  word = line.substr(0, blank);
  line = blank == std::string::npos ? std::string() : Trim(line.substr(blank + 1));
  return word;
}

bool IsAreaKeyword(const std::string& kw) {
  return kw == "NETMAILAREA" || kw == "BADAREA" || kw == "DUPEAREA" || kw == "ECHOAREA" ||
         kw == "LOCALAREA";
}

// The "-b" word: S Squish, M or F *.MSG, J JAM; another letter leaves the type.
void TakeBaseType(const std::string& word, uint8_t& baseType) {
  switch (word.empty() ? '\0' : UpCaseChar(word[0])) {
    case 'S': baseType = kBaseSquish; break;
    case 'M':
    case 'F': baseType = kBaseMsgDir; break;
    case 'J': baseType = kBaseJam; break;
    default: break;
  }
}

std::string CanonicalName(const std::string& name) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(ResolveExistingPath(name), ec);
  return ec ? name : p.string();
}

// One read of a main file and its includes.
class FidoConfigReader {
 public:
  FidoConfigReader(TosserConfig& cfg, std::string& error, const std::string& mainFile)
      : cfg_(cfg), error_(error) {
    const std::string resolved = ResolveExistingPath(mainFile);
    const size_t slash = resolved.rfind('/');
    main_dir_ = slash == std::string::npos ? std::string() : resolved.substr(0, slash + 1);
    stack_.push_back(CanonicalName(mainFile));
  }

  bool ParseText(std::string_view text, int depth) {
    std::string logical;
    for (std::string_view physical : SplitTextLines(text)) {
      std::string line = TrimRightBlanks(TabsToBlanks(physical));
      const bool continued = line.size() >= 2 && line.back() == '\\' && line[line.size() - 2] == ' ';
      if (continued) line.pop_back();
      logical += line;
      if (continued) continue;
      if (!Line(std::move(logical), depth)) return false;
      logical.clear();
    }
    return logical.empty() || Line(std::move(logical), depth);
  }

 private:
  bool Line(std::string line, int depth) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') return true;
    ExpandEnvVars(line, [this](const std::string& name) { return Variable(name); });
    std::string rest = line;
    const std::string kw = UpStr(NextWord(rest));
    if (kw == "SET") {
      Set(rest);
    } else if (kw == "INCLUDE") {
      return Include(NextWord(rest), depth);
    } else if (kw == "ADDRESS") {
      if (!rest.empty()) AddImportedAka(cfg_, rest);
    } else if (kw == "SYSOP") {
      if (cfg_.Sysop.empty()) cfg_.Sysop = rest;
    } else if (IsAreaKeyword(kw)) {
      Area(kw, rest);
    }
    return true;
  }

  std::optional<std::string> Variable(const std::string& name) const {
    auto it = vars_.find(name);
    if (it != vars_.end()) return it->second;
    const char* env = std::getenv(name.c_str());
    if (env != nullptr && *env != '\0') return std::string(env);
    return std::nullopt;
  }

  // set NAME=VALUE (quotes around the value are removed); set NAME alone unsets it.
  void Set(const std::string& rest) {
    const size_t eq = rest.find('=');
    const std::string name = Trim(rest.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : Trim(rest.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (name.empty()) return;
    if (value.empty()) vars_.erase(name);
    else vars_[name] = value;
  }

  bool Include(const std::string& name, int depth) {
    if (name.empty()) return true;
    const std::string file = name[0] == '/' ? name : main_dir_ + name;
    if (depth + 1 > kMaxIncludeDepth) {
      error_ = file + ": includes nested deeper than " + std::to_string(kMaxIncludeDepth);
      return false;
    }
    const std::string canonical = CanonicalName(file);
    if (std::find(stack_.begin(), stack_.end(), canonical) != stack_.end()) {
      cfg_.Notes.push_back("include " + file + " not followed: it would include itself");
      return true;
    }
    std::vector<uint8_t> bytes;
    if (int e = ReadWholeFile(file, bytes, kMaxConfigFileSize)) {
      error_ = "include " + file + ": " + DosErrorText(e);
      return false;
    }
    uint32_t time = 0;
    if (GetPackedFileTime(file, &time)) cfg_.FileTime = std::max(cfg_.FileTime, time);
    stack_.push_back(canonical);
    const bool ok = ParseText(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size()),
                              depth + 1);
    stack_.pop_back();
    return ok;
  }

  void Area(const std::string& kw, std::string rest) {
    TosserArea area;
    area.Kind = AreaKindOfWord(kw);
    area.Tag = UpStr(NextWord(rest));
    area.Path = NextWord(rest);
    if (area.Tag.empty() || area.Path.empty() || UpStr(area.Path) == "PASSTHROUGH") return;
    while (!rest.empty()) {
      const std::string option = UpStr(NextWord(rest));
      if (option == "-A") {
        const std::string address = NextWord(rest);
        const int index = address.empty() ? 0 : AddImportedAka(cfg_, address);
        area.AkaIndex = static_cast<uint8_t>(index <= 255 ? index : 0);
      } else if (option == "-G") {
        const std::string group = NextWord(rest);
        if (!group.empty()) area.Group = group[0];
      } else if (option == "-D") {
        area.Description = NextWord(rest);
      } else if (option == "-B") {
        TakeBaseType(NextWord(rest), area.BaseType);
      }
    }
    cfg_.Areas.push_back(std::move(area));
  }

  TosserConfig& cfg_;
  std::string& error_;
  std::string main_dir_;
  std::map<std::string, std::string> vars_;
  std::vector<std::string> stack_;
};

}  // namespace

bool ParseFidoConfig(std::string_view text, const std::string& fileName, TosserConfig& cfg,
                     std::string& error) {
  cfg.Format = TosserFormat::kFidoConfig;
  FidoConfigReader reader(cfg, error, fileName);
  return reader.ParseText(text, 0);
}

}  // namespace velmora
