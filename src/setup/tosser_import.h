// The tosser's areas and own addresses: at every start ImportTosserAreas fills the empty
// area list, first with the user's own area definitions, then with the areas of the
// tosser's configuration in FastEchoPath (fastecho.cfg, fidoconfig's "config" or
// squish.cfg, the first that exists). A configuration is read only when its file time
// differs from the one of the last import; otherwise, or when it cannot be used, the
// tosser areas cached in AreaDefs at the end of the last run are listed.
//
//   TosserImportHooks hooks;            // no prompt without a terminal
//   hooks.Report = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
//   bool first_run = ImportTosserAreas(GlobalSetup(), StartupSwitches.no_tosser_import, hooks);
//
// Every reader parses the whole configuration into a TosserConfig before the setup is
// touched, so a damaged file changes nothing. Rebuilding the own addresses keeps what the
// user added to each address (area list file, areafix password, route mask), and every
// area definition keeps pointing at the address text it pointed at before.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_file.h"
#include "setup/setup_io.h"

namespace velmora {

// The three configuration files, in the order they are looked for.
inline constexpr std::string_view kFastEchoCfgName = "fastecho.cfg";
inline constexpr std::string_view kFidoConfigName = "config";
inline constexpr std::string_view kSquishCfgName = "squish.cfg";

// TosserCfgTime values with a meaning of their own (a real file time is never either).
inline constexpr uint32_t kTosserNeverImported = 0;
inline constexpr uint32_t kTosserSkippedOnce = 1;  // a run with -NOFE

// The most characters FastEchoPath holds.
inline constexpr size_t kFastEchoPathMax = 80;

enum class TosserFormat : uint8_t { kFastEcho, kFidoConfig, kSquish };

// One area as a configuration describes it; AkaIndex counts in TosserConfig::Addresses.
struct TosserArea {
  std::string Tag;
  std::string Path;
  std::string Description;
  char Group = 'A';
  uint8_t BaseType = kBaseMsgDir;
  uint8_t Kind = kKindEcho;
  uint8_t AkaIndex = 0;
};

// Everything an import takes from a configuration.
struct TosserConfig {
  TosserFormat Format = TosserFormat::kFidoConfig;
  std::vector<std::string> Addresses;  // the own addresses in list order
  bool AddressesGiven = false;         // false: the own addresses stay as they are
  std::vector<TosserArea> Areas;
  std::string Sysop;                   // empty when the file names none
  // fastecho.cfg only.
  bool GroupNamesGiven = false;
  std::vector<std::string> GroupNames;
  std::optional<std::string> MsgBasePath;
  std::optional<std::string> NetmailDir;  // set: add NETMAIL when no area is netmail
  // The newest file time of the files read (a fidoconfig with its includes).
  uint32_t FileTime = 0;
  // Lines of the report: records skipped, includes not followed.
  std::vector<std::string> Notes;
};

// The index of an address in the list being built: an address already there (the same
// address, however written) keeps its index, a new one is appended. Marks the list given.
int AddImportedAka(TosserConfig& cfg, std::string_view address);

// Replaces every [NAME] of the text by the value of NAME: a variable of `lookup` (the
// fidoconfig "set" variables, then the environment), when that is set and not empty;
// other names stay as they are. Inserted values are not expanded again. '/' is kept.
using VarLookup = std::function<std::optional<std::string>(const std::string& name)>;
void ExpandEnvVars(std::string& text, const VarLookup& lookup);
// The same with the environment alone.
void ExpandEnvVars(std::string& text);

// The string-in cores of the three readers. False, with the reason in `error`, when the
// configuration cannot be used; fidoconfig reads its includes from disk.
[[nodiscard]] bool ParseFastEchoCfg(std::span<const uint8_t> bytes, TosserConfig& cfg,
                                    std::string& error);
void ParseSquishCfg(std::string_view text, TosserConfig& cfg);
[[nodiscard]] bool ParseFidoConfig(std::string_view text, const std::string& fileName,
                                   TosserConfig& cfg, std::string& error);

// The outcome of one importer.
enum class TosserImportResult : uint8_t {
  kImported,   // the file changed since the last import and was read
  kUnchanged,  // its time equals TosserCfgTime: nothing read
  kFailed,     // it could not be read or is damaged: reported, nothing changed
};

// The importers: each reads `file` (a configuration of its format) and, when its time
// differs from TosserCfgTime, rebuilds the own addresses and appends the areas.
TosserImportResult ImportFastEchoCfg(SetupData& setup, const std::string& file, bool firstRun,
                                     const ReportLine& report);
TosserImportResult ImportFidoConfig(SetupData& setup, const std::string& file, bool firstRun,
                                    const ReportLine& report);
TosserImportResult ImportSquishCfg(SetupData& setup, const std::string& file, bool firstRun,
                                   const ReportLine& report);

// What a parsed configuration does to the setup: TosserCfgTime, the own addresses, the
// first run's user name, FastEcho's group names and message base directory, the areas.
void ApplyTosserConfig(SetupData& setup, const TosserConfig& cfg, bool firstRun);

// A directory as FastEchoPath keeps it: '\' read as '/', a trailing separator, at most
// 80 characters. An empty text stays empty (it never becomes the root).
std::string TosserDirectory(std::string_view text);

// Asks for the tosser's configuration directory, showing the current one; nothing on
// cancel. The screen supplies it; a run without a terminal has none.
using TosserPathPrompt = std::function<std::optional<std::string>(const std::string& current)>;

struct TosserImportHooks {
  TosserPathPrompt Prompt;
  ReportLine Report;
  // Where a fidoconfig is looked for when FastEchoPath holds none of the three files:
  // $FIDOCONFIG, then /etc/fido/config.
  std::vector<std::string> FidoConfigFallbacks = DefaultFidoConfigFallbacks();

  static std::vector<std::string> DefaultFidoConfigFallbacks();
};

// Fills the (empty) area list of the run and answers FirstRun: true when no tosser
// configuration was ever imported before. With noTosser (-NOFE) only the own areas are
// listed and the next run imports again.
bool ImportTosserAreas(SetupData& setup, bool noTosser, const TosserImportHooks& hooks = {});

}  // namespace velmora
