// The tosser import: finding the configuration, the three importers, and what a parsed
// configuration does to the setup (own addresses, areas, first-run user name).
#include "setup/tosser_import.h"

#include <cstdlib>
#include <unordered_map>

#include "tv/base/cp866.h"
#include "core/fileio.h"
#include "core/mask.h"
#include "core/strutil.h"
#include "platform/paths.h"
#include "setup/config_text.h"
#include "setup/setup_items.h"

namespace velmora {
namespace {

// The first MsgColorGroup slot gets the sysop's name on the first run.
constexpr size_t kPersonalColorSlot = 6;
// AkaIndex is stored in a uint8_t, so 255 is the highest list position that an area can name.
constexpr size_t kMaxAkaIndex = 255;

// Callers may pass an empty callback; the line is then dropped, so the importers can report
// without testing for one.
void Report(const ReportLine& report, const std::string& line) {
  if (report) report(line);
}

// The view points into the vector and copies nothing, so the vector must outlive it and stay
// unchanged while a parser reads it.
std::string_view Bytes(const std::vector<uint8_t>& b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

// --- Own addresses ------------------------------------------------------------------

// The new own addresses, each with what the user added to the same address in the old
// list. FastEcho's list may name an address twice: there one old entry serves one new
// entry, the first unused one; the text formats name each address once and take the
// last old entry. oldToNew gets, for every old index, the new index of its address (0
// when the address is gone).
std::vector<std::unique_ptr<AkaRecord>> RebuildAkaList(const TCollection& old,
                                                       const TosserConfig& cfg,
                                                       std::vector<size_t>& oldToNew) {
  const int32_t n = old.Count();
  const bool oneForOne = cfg.Format == TosserFormat::kFastEcho;
  std::vector<bool> used(static_cast<size_t>(n), false);
  // For each old entry, the index of the first new entry that took over its data, or -1 while it
  // has served none. This is what later tells a direct successor from an address that has to be
  // searched for.
  std::vector<int32_t> gave(static_cast<size_t>(n), -1);
  std::vector<std::unique_ptr<AkaRecord>> list;
  for (const std::string& address : cfg.Addresses) {
    int32_t from = -1;
    for (int32_t i = 0; i < n; ++i) {
      const AkaRecord& a = ItemAt<AkaRecord>(old, i);
      if (a.Address.empty() || used[i] || !SameAddress(a.Address, address)) continue;
      from = i;
      // Stopping here picks the first unused match. Without the break the scan runs on and the
      // last match wins. Old A, A with new A, B, A in FastEcho's format pairs new 0 with old 0 and
      // new 2 with old 1, so oldToNew becomes 0, 2.
      if (oneForOne) break;
    }
    auto rec = std::make_unique<AkaRecord>(address, 0, "", "", "");
    if (from >= 0) {
      const AkaRecord& a = ItemAt<AkaRecord>(old, from);
      rec->AreaListFile = a.AreaListFile;
      rec->AreafixPassword = a.AreafixPassword;
      rec->RouteMask = a.RouteMask;
      if (oneForOne) used[from] = true;
      if (gave[from] < 0) gave[from] = static_cast<int32_t>(list.size());
    }
    list.push_back(std::move(rec));
  }
  // An old entry that served nobody still has areas pointing at it, so its address is looked up
  // among the new ones. With a text format, old A, B, A and new B, A, the new A takes its data
  // from old 2; old 0 has no successor and finds A at index 1, giving 1, 0, 1.
  oldToNew.assign(static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < n; ++i) {
    if (gave[i] >= 0) {
      oldToNew[i] = static_cast<size_t>(gave[i]);
      continue;
    }
    const std::string& address = ItemAt<AkaRecord>(old, i).Address;
    for (size_t j = 0; j < list.size() && !address.empty(); ++j) {
      if (SameAddress(list[j]->Address, address)) {
        oldToNew[i] = j;
        break;
      }
    }
  }
  return list;
}

// Falls back to 0, the main address, both for an index beyond the old list and for a new position
// that would not fit in the byte. Without the second test the cast would wrap, and 256 would
// silently become 0 but 257 would become 1.
uint8_t RemappedIndex(uint8_t index, const std::vector<size_t>& oldToNew) {
  if (index >= oldToNew.size() || oldToNew[index] > kMaxAkaIndex) return 0;
  return static_cast<uint8_t>(oldToNew[index]);
}

// Replaces the own addresses; every area definition and every area already listed keeps
// pointing at the same address text, or at the main address when its address is gone.
void ReplaceAkas(SetupData& setup, const TosserConfig& cfg) {
  TCollection& akas = *setup.Lists.Akas;
  std::vector<size_t> oldToNew;
  // The new list and the index map are built while the old records still exist, because both read
  // them. The new records hold their own copies of the strings, so they survive the FreeAll below.
  std::vector<std::unique_ptr<AkaRecord>> list = RebuildAkaList(akas, cfg, oldToNew);
  TCollection& defs = *setup.Lists.AreaDefs;
  for (int32_t i = 0; i < defs.Count(); ++i) {
    AreaDef& d = ItemAt<AreaDef>(defs, i);
    d.AkaIndex = RemappedIndex(d.AkaIndex, oldToNew);
  }
  // The areas listed at this point carry old indexes. Areas from the new configuration must be
  // appended only after this step, since their indexes already refer to the new list and would be
  // remapped wrongly.
  for (AreaItem* item : setup.Areas) item->AkaIndex = RemappedIndex(item->AkaIndex, oldToNew);
  akas.FreeAll();
  for (std::unique_ptr<AkaRecord>& rec : list) {
    // The collection owns a record only once Insert has accepted it; after a refusal the
    // unique_ptr keeps it and frees it.
    if (akas.Insert(rec.get()) >= 0) (void)rec.release();
  }
}

// --- Areas --------------------------------------------------------------------------

// What the stored definitions say about a tag: its member group (the first definition
// of the tag) and the uudecode mark of its cached tosser area.
class DefinitionIndex {
 public:
  // emplace leaves an existing key alone, so the first definition of a tag wins in both maps. The
  // maps hold pointers into the collection: its records must not be freed while the index is in
  // use.
  explicit DefinitionIndex(const TCollection& defs) {
    for (int32_t i = 0; i < defs.Count(); ++i) {
      const AreaDef& d = ItemAt<AreaDef>(defs, i);
      first_.emplace(d.Tag, &d);
      if (d.OwnDef == 0) cached_.emplace(d.Tag, &d);
    }
  }
  const AreaDef* First(const std::string& tag) const { return Find(first_, tag); }
  const AreaDef* Cached(const std::string& tag) const { return Find(cached_, tag); }

 private:
  using Map = std::unordered_map<std::string, const AreaDef*>;
  static const AreaDef* Find(const Map& m, const std::string& tag) {
    auto it = m.find(tag);
    return it == m.end() ? nullptr : it->second;
  }
  Map first_;
  Map cached_;
};

// The group of a tosser area: the one of its stored definition, then the last group
// whose member masks match the tag.
int32_t MemberGroupOf(const SetupData& setup, const DefinitionIndex& defs, const std::string& tag) {
  const AreaDef* def = defs.First(tag);
  int32_t id = def != nullptr ? def->MemberGroupId : 0;
  const TCollection& groups = *setup.Lists.GroupMemberLists;
  for (int32_t g = 0; g < groups.Count(); ++g) {
    const GroupMembers& members = ItemAt<GroupMembers>(groups, g);
    for (int32_t m = 0; m < members.Members->Count(); ++m) {
      if (MatchMaskList(StringAt(*members.Members, m), tag)) id = members.GroupId;
    }
  }
  return id;
}

// Works on a copy because the mark comes from the cached definition of the same tag, not from the
// tosser's configuration. A tag without a cached definition keeps the mark it came with.
void AppendArea(SetupData& setup, const AreaDef& def, const DefinitionIndex& defs) {
  AreaDef d = def;
  if (const AreaDef* cached = defs.Cached(d.Tag)) d.UudecodeMark = cached->UudecodeMark;
  setup.Areas.Append(AreaItemFromDef(d));
}

// The member group is not known from the tosser area alone; AppendAreas fills it in afterwards.
AreaDef DefOfArea(const TosserArea& a) {
  return AreaDef(a.Tag, a.Path, a.Description, a.BaseType, a.Group, 0, 0, a.Kind, a.AkaIndex, 0);
}

bool AnyNetmailArea(const AreaList& areas) {
  for (const AreaItem* item : areas) {
    if (item->Kind == kKindNetmail) return true;
  }
  return false;
}

void AppendAreas(SetupData& setup, const TosserConfig& cfg) {
  const DefinitionIndex defs(*setup.Lists.AreaDefs);
  for (const TosserArea& a : cfg.Areas) {
    AreaDef d = DefOfArea(a);
    d.MemberGroupId = MemberGroupOf(setup, defs, d.Tag);
    AppendArea(setup, d, defs);
  }
  // Tested after the loop so that a netmail area from the configuration counts as well as one of
  // the user's own. The extra NETMAIL area is added only when neither exists.
  if (cfg.NetmailDir && !AnyNetmailArea(setup.Areas)) {
    AreaDef d("NETMAIL", *cfg.NetmailDir, "NETMAIL", kBaseMsgDir, kNoGroup, 0, 0, kKindNetmail, 0, 0);
    if (const AreaDef* def = defs.First("NETMAIL")) d.MemberGroupId = def->MemberGroupId;
    AppendArea(setup, d, defs);
  }
}

// Lists the tosser areas as the stored definitions have them, for runs in which no configuration
// was applied.
void AppendCachedAreas(SetupData& setup) {
  const TCollection& defs = *setup.Lists.AreaDefs;
  for (int32_t i = 0; i < defs.Count(); ++i) {
    const AreaDef& d = ItemAt<AreaDef>(defs, i);
    if (d.OwnDef == 0) setup.Areas.Append(AreaItemFromDef(d));
  }
}

void AppendOwnAreas(SetupData& setup) {
  const TCollection& defs = *setup.Lists.AreaDefs;
  for (int32_t i = 0; i < defs.Count(); ++i) {
    const AreaDef& d = ItemAt<AreaDef>(defs, i);
    if (d.OwnDef != 0) setup.Areas.Append(AreaItemFromDef(d));
  }
}

// --- Importers ----------------------------------------------------------------------

TosserImportResult Failed(const ReportLine& report, const std::string& file, const std::string& why) {
  // The stored configuration time is left as it was, so the next run tries the file again unless
  // that time already matches.
  Report(report, file + ": " + why + "; the areas of the last import are listed");
  return TosserImportResult::kFailed;
}

TosserImportResult Imported(SetupData& setup, const TosserConfig& cfg, const std::string& file,
                            bool firstRun, const ReportLine& report) {
  for (const std::string& note : cfg.Notes) Report(report, file + ": " + note);
  ApplyTosserConfig(setup, cfg, firstRun);
  return TosserImportResult::kImported;
}

// The file's time, or nothing when it cannot be had.
std::optional<uint32_t> FileTime(const std::string& file) {
  uint32_t time = 0;
  if (!GetPackedFileTime(file, &time)) return std::nullopt;
  return time;
}

// Reads the file when its time differs from the last import's; otherwise, or when it
// cannot be read, the outcome of the importer.
std::optional<TosserImportResult> ReadIfChanged(const SetupData& setup, const std::string& file,
                                                const ReportLine& report, std::vector<uint8_t>& bytes,
                                                uint32_t& time) {
  const std::optional<uint32_t> t = FileTime(file);
  if (!t) return Failed(report, file, "its time cannot be read");
  // The test is for equality, not for a newer time, so putting back an older configuration also
  // triggers an import.
  if (*t == setup.Record.TosserCfgTime) return TosserImportResult::kUnchanged;
  if (int e = ReadWholeFile(file, bytes, kMaxConfigFileSize)) return Failed(report, file, DosErrorText(e));
  // The time was taken before the read. If the file is rewritten in between, the older time is
  // stored and the next run sees a difference and imports again.
  time = *t;
  return std::nullopt;
}

struct FoundConfig {
  TosserFormat format;
  std::string file;
};

std::optional<FoundConfig> FindTosserConfig(const std::string& dir,
                                            const std::vector<std::string>& fallbacks) {
  // The order is the priority: when a directory holds several of these files, the first name
  // listed here wins. The fallbacks are tried only when the directory gives nothing, and they are
  // all read as FidoConfig.
  const std::pair<std::string_view, TosserFormat> kFiles[] = {
      {kFastEchoCfgName, TosserFormat::kFastEcho},
      {kFidoConfigName, TosserFormat::kFidoConfig},
      {kSquishCfgName, TosserFormat::kSquish}};
  if (!dir.empty()) {
    for (const auto& [name, format] : kFiles) {
      const std::string file = WithBackslash(dir) + std::string(name);
      if (FileExists(file)) return FoundConfig{format, ResolveExistingPath(file)};
    }
  }
  for (const std::string& file : fallbacks) {
    if (!file.empty() && FileExists(file)) return FoundConfig{TosserFormat::kFidoConfig, file};
  }
  return std::nullopt;
}

TosserImportResult ImportFound(SetupData& setup, const FoundConfig& found, bool firstRun,
                               const ReportLine& report) {
  switch (found.format) {
    case TosserFormat::kFastEcho: return ImportFastEchoCfg(setup, found.file, firstRun, report);
    case TosserFormat::kFidoConfig: return ImportFidoConfig(setup, found.file, firstRun, report);
    case TosserFormat::kSquish: break;
  }
  return ImportSquishCfg(setup, found.file, firstRun, report);
}

}  // namespace

// A non-empty result ends in a slash and is at most kFastEchoPathMax characters long. A path of
// exactly that length without a slash gives up its last character to make room for it; a shorter
// one only gains the slash. Empty text stays empty.
std::string TosserDirectory(std::string_view text) {
  std::string dir = NativePath(text);
  if (dir.empty()) return dir;
  dir = dir.substr(0, kFastEchoPathMax);
  if (dir.back() != '/') dir = dir.substr(0, kFastEchoPathMax - 1) + "/";
  return dir;
}

// Returns the position of the address in the new list, adding it only when its normalized text is
// not there yet. Adding A, B, A returns 0, 1, 0, so areas can store the result as their index.
int AddImportedAka(TosserConfig& cfg, std::string_view address) {
  cfg.AddressesGiven = true;
  const std::string text = NormalizedAddress(address);
  for (size_t i = 0; i < cfg.Addresses.size(); ++i) {
    if (cfg.Addresses[i] == text) return static_cast<int>(i);
  }
  cfg.Addresses.push_back(text);
  return static_cast<int>(cfg.Addresses.size() - 1);
}

void ExpandEnvVars(std::string& text, const VarLookup& lookup) {
  for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open)) {
    const size_t close = text.find(']', open + 1);
    if (close == std::string::npos) break;
    const std::optional<std::string> value = lookup(text.substr(open + 1, close - open - 1));
    if (!value || value->empty()) {
      // An unknown or empty variable keeps its brackets, and the search moves on by one character
      // so that a bracket inside it is still tried. With HOME set to /u and no variable "A[HOME",
      // the text "[A[HOME]" becomes "[A/u".
      ++open;
      continue;
    }
    text.replace(open, close - open + 1, *value);
    // Skips the inserted value, so brackets inside it are not expanded. A variable whose value
    // contains its own name in brackets would otherwise loop forever.
    open += value->size();
  }
}

void ExpandEnvVars(std::string& text) {
  ExpandEnvVars(text, [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  });
}

// The order matters: addresses are replaced before the new areas are appended, because ReplaceAkas
// remaps every area already listed.
void ApplyTosserConfig(SetupData& setup, const TosserConfig& cfg, bool firstRun) {
  setup.Record.TosserCfgTime = cfg.FileTime;
  // A configuration that yields no address leaves the old list and all indexes as they are.
  if (cfg.AddressesGiven && !cfg.Addresses.empty()) ReplaceAkas(setup, cfg);
  // Done on the first run only, so that later imports do not overwrite a name the user has
  // changed. The first member group must already exist.
  if (firstRun && !cfg.Sysop.empty()) {
    ItemAt<MemberGroup>(*setup.Lists.MemberGroups, 0).UserName = cfg.Sysop;
    setup.ColorGroupSlots[kPersonalColorSlot] = UpStr(cfg.Sysop);
  }
  // Names that were given but are empty in number still clear the old list; only a configuration
  // that gives none at all keeps it.
  if (cfg.GroupNamesGiven) {
    setup.Lists.TosserGroupNames->FreeAll();
    for (const std::string& name : cfg.GroupNames) AppendString(*setup.Lists.TosserGroupNames, name);
  }
  if (cfg.MsgBasePath) setup.Record.MsgBasePath = cfg.MsgBasePath->substr(0, kFastEchoPathMax);
  AppendAreas(setup, cfg);
}

TosserImportResult ImportFastEchoCfg(SetupData& setup, const std::string& file, bool firstRun,
                                     const ReportLine& report) {
  // Set before the file is read, so the flag holds even when the import ends as unchanged or
  // failed and the cached areas are listed.
  setup.TosserIsFastEcho = 1;
  std::vector<uint8_t> bytes;
  uint32_t time = 0;
  if (std::optional<TosserImportResult> done = ReadIfChanged(setup, file, report, bytes, time)) return *done;
  TosserConfig cfg;
  std::string error;
  // The parser fills a local configuration, so a damaged file leaves the lists of the setup
  // untouched.
  if (!ParseFastEchoCfg(bytes, cfg, error)) return Failed(report, file, "damaged: " + error);
  cfg.FileTime = time;
  return Imported(setup, cfg, file, firstRun, report);
}

TosserImportResult ImportSquishCfg(SetupData& setup, const std::string& file, bool firstRun,
                                   const ReportLine& report) {
  std::vector<uint8_t> bytes;
  uint32_t time = 0;
  if (std::optional<TosserImportResult> done = ReadIfChanged(setup, file, report, bytes, time)) return *done;
  TosserConfig cfg;
  ParseSquishCfg(Bytes(bytes), cfg);
  cfg.FileTime = time;
  return Imported(setup, cfg, file, firstRun, report);
}

TosserImportResult ImportFidoConfig(SetupData& setup, const std::string& file, bool firstRun,
                                    const ReportLine& report) {
  // The time of the configuration is the newest of the main file and its includes, so
  // the includes must be read before it is known.
  const std::optional<uint32_t> time = FileTime(file);
  if (!time) return Failed(report, file, "its time cannot be read");
  std::vector<uint8_t> bytes;
  if (int e = ReadWholeFile(file, bytes, kMaxConfigFileSize)) return Failed(report, file, DosErrorText(e));
  TosserConfig cfg;
  // Seeded with the main file's time before parsing, so that the parser can raise it for a newer
  // include.
  cfg.FileTime = *time;
  std::string error;
  if (!ParseFidoConfig(Bytes(bytes), file, cfg, error)) return Failed(report, file, error);
  // Compares the time after parsing, not the main file's own, so an edit to an include alone still
  // leads to an import. The price is that the configuration is parsed on every run.
  if (cfg.FileTime == setup.Record.TosserCfgTime) return TosserImportResult::kUnchanged;
  return Imported(setup, cfg, file, firstRun, report);
}

std::vector<std::string> TosserImportHooks::DefaultFidoConfigFallbacks() {
  std::vector<std::string> files;
  // A variable that is set but empty is treated as unset. Its file comes before the system-wide
  // one because the search takes the first that exists.
  if (const char* env = std::getenv("FIDOCONFIG"); env != nullptr && *env != '\0') {
    files.emplace_back(env);
  }
  files.emplace_back("/etc/fido/config");
  return files;
}

bool ImportTosserAreas(SetupData& setup, bool noTosser, const TosserImportHooks& hooks) {
  // Own areas go in first, whatever becomes of the import; ReplaceAkas relies on this to remap
  // them along with their definitions.
  AppendOwnAreas(setup);
  setup.TosserIsFastEcho = 0;
  // Must be read before anything below stores a new time over the mark.
  const bool firstRun = setup.Record.TosserCfgTime == kTosserNeverImported;
  if (noTosser) {
    // Saved messages still reach FastEcho's list file when it is the tosser.
    setup.TosserIsFastEcho =
        !setup.FastEchoPath.empty() &&
        FileExists(WithBackslash(setup.FastEchoPath) + std::string(kFastEchoCfgName));
    // Replaces the time of the last import, and the function returns without listing cached areas,
    // so this run shows only the user's own.
    setup.Record.TosserCfgTime = kTosserSkippedOnce;
    return firstRun;
  }
  std::optional<FoundConfig> found = FindTosserConfig(setup.FastEchoPath, hooks.FidoConfigFallbacks);
  // On the first run the user is asked even when a configuration was found. Declining keeps what
  // was found; an answer replaces the directory and the search is repeated with it.
  if ((firstRun || !found) && hooks.Prompt) {
    if (std::optional<std::string> entered = hooks.Prompt(setup.FastEchoPath)) {
      setup.FastEchoPath = TosserDirectory(*entered);
      found = FindTosserConfig(setup.FastEchoPath, hooks.FidoConfigFallbacks);
    }
  }
  // Only a completed import has appended tosser areas, so it must return here or they would be
  // listed twice. Unchanged, failed and not found all go on to the cached areas.
  if (found && ImportFound(setup, *found, firstRun, hooks.Report) == TosserImportResult::kImported) {
    return firstRun;
  }
  AppendCachedAreas(setup);
  return firstRun;
}

}  // namespace velmora
