// Reading and writing velmora.cfg: the fixed blocks through the named offsets of
// setup_format.h, then the collections through the stream layer.
//
// Writer invariants: the whole file is built in memory first; the old file is replaced
// in one rename (the temporary file is created private, mode 0600, and synced); an
// existing file that could not be used is first renamed to a backup, and when that fails
// nothing is written over it.
#include "setup/setup_file.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/strutil.h"
#include "setup/setup_io.h"
#include "setup/setup_items.h"
#include "setup/startup.h"
#include "tv/base/byteorder.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

namespace sf = setup_format;

// A file larger than this is not a setup file of ours (thousands of areas take well
// under a megabyte); it is treated as foreign rather than read into memory.
constexpr int64_t kMaxSetupFileSize = 64 * 1024 * 1024;

AddressBookHooks& BookHooks() {
  static AddressBookHooks hooks;
  return hooks;
}

void RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

// Reads a counted string of at most `max` characters; a longer one keeps its first `max`
// characters and the rest is skipped.
std::string ReadCountedCut(ByteReader& r, size_t max) {
  size_t len = r.U8();
  std::string s = r.Bytes(len);
  if (s.size() > max) s.resize(max);
  return s;
}

void WriteCounted(ByteWriter& w, std::string_view s, size_t max) {
  size_t len = std::min(s.size(), max);
  w.U8(static_cast<uint8_t>(len));
  w.Bytes(s.substr(0, len));
}

// The next `size` bytes of a block, or what is left of the file (r fails then).
std::span<const uint8_t> BlockBytes(ByteReader& r, size_t size) {
  size_t n = std::min(size, r.remaining());
  std::span<const uint8_t> s = r.Span(n);
  if (n < size) r.Skip(size - n);  // marks the reader as failed
  return s;
}

// Both panels from the old layout of the main record.
void PanelsFromOldLayout(SetupData& setup) {
  ConvertOldPanel(setup.Record.OldPanels, 0, setup.LeftPanel);
  ConvertOldPanel(setup.Record.OldPanels, 1, setup.RightPanel);
}

// Main record and panels. False when the file ended or a length was impossible.
bool ReadRecordAndPanels(ByteReader& r, SetupData& setup) {
  uint16_t n = r.U16();
  DecodeSetupRecord(BlockBytes(r, n), setup.Record);
  if (!r.ok()) return false;
  if (setup.Record.SetupBuild < sf::kBuildPanelSetup) {
    PanelsFromOldLayout(setup);
    setup.LeftPanel.Groups.assign(1, '*');
    setup.RightPanel.Groups = setup.LeftPanel.Groups;
    return true;
  }
  int32_t p = r.I32();
  if (!r.ok() || p < 0 || static_cast<size_t>(p) > r.remaining() / 2) return false;
  DecodePanelSetup(r.Span(static_cast<size_t>(p)), setup.LeftPanel);
  DecodePanelSetup(r.Span(static_cast<size_t>(p)), setup.RightPanel);
  return r.ok();
}

// Quick areas, tosser directory, interface and editor blocks, palette.
bool ReadSmallBlocks(ByteReader& r, SetupData& setup) {
  DecodeQuickAreas(BlockBytes(r, sf::kQuickAreasSize), setup.QuickAreas);
  std::string fe = ReadCountedCut(r, sf::kFastEchoPathLen);
  if (!r.ok()) return false;
  setup.FastEchoPath = fe;
  DecodeInterfaceSetup(BlockBytes(r, sf::kInterfaceSetupSize), setup.Interface);
  DecodeEditorSetup(BlockBytes(r, sf::kEditorSetupSize), setup.Editor);
  if (!r.ok()) return false;
  size_t len = r.U8();
  std::string palette = r.Bytes(len);
  if (!r.ok()) return false;
  setup.PaletteBuffer = RepairAppPalette(std::move(palette));
  return true;
}

void ClampLoadedValues(SetupData& setup) {
  ClampSetupRecord(setup.Record);
  ClampPanelSetup(setup.LeftPanel);
  ClampPanelSetup(setup.RightPanel);
  ClampEditorSetup(setup.Editor);
}

// The colour-group slots 1 to 10 from the stored list, trailing blanks removed.
void SlotsFromStore(SetupData& setup) {
  const TCollection& store = *setup.Lists.ColorGroupStore;
  for (int i = 0; i < store.Count() && i + 1 < static_cast<int>(kColorGroupSlotCount); ++i) {
    setup.ColorGroupSlots[i + 1] = TrimRightBlanks(StringAt(store, i));
  }
}

// The stored list is emptied (keeping its capacity) and refilled with slots 1 to 10,
// each followed by one blank so that an empty slot is still stored.
void StoreFromSlots(SetupData& setup) {
  setup.Lists.ColorGroupStore->FreeAll();
  for (size_t i = 1; i < kColorGroupSlotCount; ++i) {
    AppendString(*setup.Lists.ColorGroupStore, setup.ColorGroupSlots[i] + " ");
  }
}

// The setup as it is before anything of a file is read.
void ResetToDefaults(SetupData& setup) {
  // Swapped with a fresh record, not assigned a temporary one: GCC 12 at -O3 takes the
  // temporary's strings for uninitialized (-Wmaybe-uninitialized).
  SetupRecord defaults;
  std::swap(setup.Record, defaults);
  setup.LeftPanel = PanelSetup{};
  setup.RightPanel = PanelSetup{};
  setup.QuickAreas = QuickAreaTags{};
  setup.FastEchoPath = SetupData::DefaultFastEchoPath();
  setup.Interface = InterfaceSetup{};
  setup.Editor = EditorSetup{};
  setup.PaletteBuffer = DefaultAppPalette();
  setup.AppPalette = DefaultAppPalette();
}

// Moves an unusable file out of the way before a new one takes its name.
int KeepBackup(SetupData& setup, const std::string& cfg) {
  if (!setup.BackupPending) return kDosOk;
  if (int e = MoveToBackup(cfg)) return e;
  setup.BackupPending = false;
  return kDosOk;
}

}  // namespace

SetupData& GlobalSetup() {
  static SetupData setup;
  return setup;
}

AddressBookHooks SetAddressBookHooks(AddressBookHooks hooks) {
  return std::exchange(BookHooks(), std::move(hooks));
}

void SetFirstRunSetup(SetupData& setup, const std::string& homeDir) {
  ResetToDefaults(setup);
  setup.Lists = FirstRunSetupLists(homeDir);
  PanelsFromOldLayout(setup);
  setup.LeftPanel.Widths[7] = setup.RightPanel.Widths[7] = 2;
  setup.LeftPanel.Groups.clear();
  setup.RightPanel.Groups.clear();
  setup.Record.SetupBuild = sf::kCurrentBuild;
}

SetupLoadResult DecodeSetupFile(std::span<const uint8_t> bytes, SetupData& setup,
                                const std::string& homeDir) {
  // Without the item types registered every list would read as damaged, and the user's
  // file would go to a backup at the next save; registering twice is harmless.
  RegisterSetupStreamTypes();
  ByteReader r(bytes);
  if (r.Bytes(sf::kSignature.size()) != sf::kSignature) {
    SetFirstRunSetup(setup, homeDir);
    return SetupLoadResult::kForeign;
  }
  ResetToDefaults(setup);
  bool whole = ReadRecordAndPanels(r, setup) && ReadSmallBlocks(r, setup);
  int32_t build = setup.Record.SetupBuild;
  // Lists not reached (or cut short) keep their first-run contents, or stay empty.
  setup.Lists = FirstRunSetupLists(homeDir);
  if (whole) whole = ReadSetupLists(r.Span(r.remaining()), build, setup.Lists);
  EnsureSetupListsUsable(setup.Lists, homeDir);
  SlotsFromStore(setup);
  ClampLoadedValues(setup);
  setup.AppPalette = setup.PaletteBuffer.substr(0, sf::kAppPaletteSize);
  setup.Record.SetupBuild = sf::kCurrentBuild;
  return whole ? SetupLoadResult::kLoaded : SetupLoadResult::kDamaged;
}

bool EncodeSetupFile(SetupData& setup, std::vector<uint8_t>& bytes) {
  CreateMissingSetupLists(setup.Lists);
  StoreFromSlots(setup);
  ByteWriter w;
  w.Bytes(sf::kSignature);
  w.U16(static_cast<uint16_t>(sf::kRecordSize));
  // The layout written is always the current one, whatever build the record holds (a
  // setup never loaded still has the built-in 138): the stored number must match it, or
  // the next load would skip the panel block and misread all that follows.
  SetupRecord record = setup.Record;
  record.SetupBuild = sf::kCurrentBuild;
  w.Bytes(EncodeSetupRecord(record));
  w.I32(static_cast<int32_t>(sf::kPanelSetupSize));
  w.Bytes(EncodePanelSetup(setup.LeftPanel));
  w.Bytes(EncodePanelSetup(setup.RightPanel));
  w.Bytes(EncodeQuickAreas(setup.QuickAreas));
  WriteCounted(w, setup.FastEchoPath, sf::kFastEchoPathLen);
  w.Bytes(EncodeInterfaceSetup(setup.Interface));
  w.Bytes(EncodeEditorSetup(setup.Editor));
  WriteCounted(w, setup.AppPalette, kMaxStreamString);
  std::vector<uint8_t> lists;
  bool ok = WriteSetupLists(setup.Lists, lists);
  w.Bytes(lists);
  bytes = w.Take();
  return ok;
}

std::vector<uint8_t> EncodeSetupFile(SetupData& setup) {
  std::vector<uint8_t> bytes;
  (void)EncodeSetupFile(setup, bytes);
  return bytes;
}

SetupLoadResult LoadSetup(SetupData& setup, const SetupPaths& paths) {
  std::vector<uint8_t> bytes;
  int e = ReadWholeFile(paths.CfgName, bytes, kMaxSetupFileSize);
  SetupLoadResult result;
  if (e == kFileMissing) {
    SetFirstRunSetup(setup, paths.HomeDir);
    result = SetupLoadResult::kMissing;
  } else if (e != kDosOk) {
    SetFirstRunSetup(setup, paths.HomeDir);
    result = SetupLoadResult::kUnreadable;
  } else {
    result = DecodeSetupFile(bytes, setup, paths.HomeDir);
  }
  setup.BackupPending = result != SetupLoadResult::kLoaded && result != SetupLoadResult::kMissing;
  RunHook(BookHooks().Load);
  return result;
}

int SaveSetup(SetupData& setup, const SetupPaths& paths) {
  std::vector<uint8_t> bytes;
  int e = EncodeSetupFile(setup, bytes) ? KeepBackup(setup, paths.CfgName) : kSetupUnstorableItem;
  if (e == kDosOk) {
    e = WritePrivateFile(paths.CfgName, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                         bytes.size()));
  }
  RunHook(BookHooks().Save);
  return e;
}

void CopyStoredSetup(SetupData& from, SetupData& to, const std::string& homeDir) {
  // Through the stored form: every list item is copied by its own Store and Load, so no
  // copy code per item type can fall behind the types.
  std::vector<uint8_t> bytes = EncodeSetupFile(from);
  (void)DecodeSetupFile(bytes, to, homeDir);
  to.ColorGroupSlots = from.ColorGroupSlots;
  to.PaletteBuffer = from.PaletteBuffer;
  to.AppPalette = from.AppPalette;
  to.BackupPending = from.BackupPending;
}

void MoveStoredSetup(SetupData& from, SetupData& to) {
  to.Record = std::move(from.Record);
  to.LeftPanel = std::move(from.LeftPanel);
  to.RightPanel = std::move(from.RightPanel);
  to.QuickAreas = std::move(from.QuickAreas);
  to.FastEchoPath = std::move(from.FastEchoPath);
  to.Interface = std::move(from.Interface);
  to.Editor = std::move(from.Editor);
  to.PaletteBuffer = std::move(from.PaletteBuffer);
  to.AppPalette = std::move(from.AppPalette);
  to.ColorGroupSlots = std::move(from.ColorGroupSlots);
  to.Lists = std::move(from.Lists);
  to.BackupPending = from.BackupPending;
}

void DisposeSetupLists(SetupData& setup) {
  setup.Lists = SetupLists{};
  setup.Areas.FreeAll();
}

SetupLoadResult LoadSetup() { return LoadSetup(GlobalSetup(), {CfgName, HomeDir}); }
int SaveSetup() { return SaveSetup(GlobalSetup(), {CfgName, HomeDir}); }
void DisposeSetupLists() { DisposeSetupLists(GlobalSetup()); }

}  // namespace velmora
