// The setup file velmora.cfg: everything it holds (SetupData), reading it at start and
// after a text import (LoadSetup), writing it at the end of the run (SaveSetup).
//
//   SetupData& setup = GlobalSetup();
//   LoadSetup(setup, {cfg_name, home_dir});       // never fails: defaults where needed
//   ...
//   if (int e = SaveSetup(setup, {cfg_name, home_dir})) report(e);
//
// Rules the file keeps:
// - A missing or unusable file gives the built-in defaults and first-run lists. It never
//   touches the address book, and an existing file that could not be used is renamed to
//   a backup (cfg + ".bak", or ".bak1" ... when taken) before the first save writes a
//   new one over its name.
// - Saving writes a temporary file beside the old one and renames it over it, so a crash
//   or a full disk leaves either the old or the whole new file; the file is private
//   (mode 0600: it holds the areafix passwords). A failure is returned, not swallowed.
// - Reading checks every length and count against the file: a truncated or damaged file
//   gives what could be read and defaults for the rest, and no list holds a missing item.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "setup/area_list.h"
#include "setup/setup_collections.h"
#include "setup/setup_record.h"

namespace velmora {

// SaveSetup: a list holds an item that cannot be stored (its class has no stream type);
// nothing is written, so the file on disk stays whole.
inline constexpr int kSetupUnstorableItem = 8900;

// Number of colour-group slots (0 to 10; slots 1 to 10 are stored).
inline constexpr size_t kColorGroupSlotCount = 11;

// Everything the setup file holds, plus what lives beside it for the run.
struct SetupData {
  SetupRecord Record;
  PanelSetup LeftPanel;
  PanelSetup RightPanel;
  QuickAreaTags QuickAreas;
  std::string FastEchoPath = DefaultFastEchoPath();
  InterfaceSetup Interface;
  EditorSetup Editor;
  // The palette as loaded, and the live table of the run (both set by LoadSetup).
  std::string PaletteBuffer = DefaultAppPalette();
  std::string AppPalette = DefaultAppPalette();
  std::array<std::string, kColorGroupSlotCount> ColorGroupSlots;
  SetupLists Lists;
  // 1 when the tosser configuration found at this start was fastecho.cfg; not stored.
  uint8_t TosserIsFastEcho = 0;
  // The areas of the run; built at start-up, not stored here (AreaDefs is).
  AreaList Areas;
  // Set when the file at the setup name exists but could not be used: the next save
  // first moves it to a backup.
  bool BackupPending = false;

  static std::string DefaultFastEchoPath() { return "/FIDO/FE"; }
};

// The one setup of the run.
SetupData& GlobalSetup();

// Where the setup file is and the home directory (for the first-run group's files).
struct SetupPaths {
  std::string CfgName;
  std::string HomeDir;  // ends with the separator
};

// What LoadSetup found; nothing is shown to the user in any case.
enum class SetupLoadResult {
  kLoaded,      // the whole file was read
  kMissing,     // no file: defaults
  kUnreadable,  // a file that could not be opened or read: defaults, backup pending
  kForeign,     // not a setup file (signature): defaults, backup pending
  kDamaged,     // a setup file cut short or with bad counts: what could be read
};

// Calls out of the setup file to the address book, which lives in its own file and its
// own layer: loaded at the end of every LoadSetup, saved with every SaveSetup.
struct AddressBookHooks {
  std::function<void()> Load;
  std::function<void()> Save;
};
// Installs the hooks (empty ones switch them off) and returns the ones before.
AddressBookHooks SetAddressBookHooks(AddressBookHooks hooks);

// Reads the setup named by paths.CfgName into `setup` (records, lists, colour-group
// slots, palette), then loads the address book. SetupBuild is the current build after it.
SetupLoadResult LoadSetup(SetupData& setup, const SetupPaths& paths);

// Writes the whole file anew, then saves the address book (also when the file could not
// be written). 0, kSetupUnstorableItem or the DOS code of the failed step.
[[nodiscard]] int SaveSetup(SetupData& setup, const SetupPaths& paths);

// The same for the setup of the run: GlobalSetup() with the start-up's CfgName and
// HomeDir.
SetupLoadResult LoadSetup();
[[nodiscard]] int SaveSetup();
void DisposeSetupLists();

// The file's bytes in memory, for the two functions above and for tests. Encoding fails
// (false) only for an item that cannot be stored.
[[nodiscard]] bool EncodeSetupFile(SetupData& setup, std::vector<uint8_t>& bytes);
std::vector<uint8_t> EncodeSetupFile(SetupData& setup);
SetupLoadResult DecodeSetupFile(std::span<const uint8_t> bytes, SetupData& setup,
                                const std::string& homeDir);

// The built-in state without a usable file: defaults, first-run lists and panels.
void SetFirstRunSetup(SetupData& setup, const std::string& homeDir);

// A deep copy of what the file holds (records, lists, colour-group slots, palette) into
// `to`, for changes that must be all or nothing (the text import works on one). The area
// list and the run's own flags of `to` stay as they are.
void CopyStoredSetup(SetupData& from, SetupData& to, const std::string& homeDir);
// Moves what the file holds from `from` into `to` (the commit of such a copy).
void MoveStoredSetup(SetupData& from, SetupData& to);

// Frees every setup list and the area list (at the end of the run, after the last save).
void DisposeSetupLists(SetupData& setup);

}  // namespace velmora
