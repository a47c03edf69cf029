// The colours dialog.
#include "setup/dialogs/colors_dialog.h"

#include <memory>
#include <vector>

#include "core/fileio.h"
#include "core/resid.h"
#include "core/ui/file_dialog.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/dialogs/vga_palette_dialog.h"
#include "setup/palette_import.h"
#include "tv/button.h"
#include "tv/commands.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {
namespace {

// Presents setup.AppPalette in the library's colour dialog as named groups of numbered entries and
// puts the edited result back. RunColorsDialog copies the palette into a counted record, lends the
// dialog the setup and the callback, and writes the record back unless the dialog ends with
// cmCancel. The two buttons bypass that record and work on the setup directly, so the setup
// pointer must be set before the dialog runs. An import ends the dialog with cmCancel, which keeps
// the older record from overwriting the new palette.
constexpr uint8_t lngCantReadFile = 0;
constexpr uint8_t lngImportButton = 142;

// Items named by role, numbered from the palette entry `first` on.
TColorGroup Group(std::string name, uint8_t first, std::vector<std::string> names) {
  std::vector<TColorItem> items;
  // The names take consecutive entries, so their order decides which colour each one edits: five
  // names from 8 cover 8 to 12, and a name put in the middle shifts those after it.
  for (std::string& n : names) items.push_back(ColorItem(std::move(n), first++));
  return ColorGroup(std::move(name), std::move(items));
}

}  // namespace

TColorGroups AppColorGroups() {
  TColorGroups g;
  g.push_back(Group("Desktop", 1, {"Background"}));
  g.push_back(Group("Menus", 2, {"Normal", "Disabled", "Shortcut", "Selected", "Selected disabled",
                                 "Shortcut selected"}));
  g.push_back(Group("Blue window", 8, {"Frame passive", "Frame active", "Frame icons",
                                       "Scroll bar page", "Scroll bar icons"}));
  g.push_back(Group("Cyan window", 19, {"Scroll bar page", "Scroll bar icons", "Text", "Selected text"}));
  g.push_back(Group("Gray window", 24, {"Frame passive", "Frame active", "Frame icons",
                                        "Scroll bar page", "Scroll bar icons", "Text", "Selected text"}));
  g.push_back(Group("Dialogs", 33,
                    {"Frame active", "Frame icons", "Scroll bar page", "Scroll bar icons",
                     "Static text", "Label normal", "Label selected", "Label shortcut",
                     "Button normal", "Button default", "Button selected", "Button disabled",
                     "Button shortcut", "Button shadow", "Cluster normal", "Cluster selected",
                     "Cluster shortcut", "Input normal", "Input selected", "Input arrow",
                     "History button", "History sides", "History bar page", "History bar icons",
                     "List normal", "List focused", "List selected", "List divider",
                     "Information pane", "Cluster disabled"}));
  g.push_back(Group("Reader window", 64, {"Frame passive", "Frame active", "Frame icons",
                                          "Scroll bar page", "Scroll bar icons", "Panel",
                                          "Header frame", "Header", "Header selected", "Header icons",
                                          "Header line", "Header text"}));
  g.push_back(Group("Message header", 100, {"Text", "Own name", "Labels", "Attributes", "Fields"}));
  // 108 does not follow the group's last numbered entry, 104, so this item is added with a number
  // of its own.
  g.back().items.push_back(ColorItem("Fill", 108));
  TColorGroup text = Group("Message text", 151, {"Quote (odd)", "Quote (even)", "Tagline", "Tearline",
                                                  "Origin", "Kludges", "*bold*", "/italic/",
                                                  "*/bold italic/*", "_underlined_", "*_bold underlined_*",
                                                  "/_italic underlined_/", "All three"});
  // 76 and 77 come right after the reader window's entries 64 to 75, but are listed here, ahead of
  // the text styles from 151 on.
  text.items.insert(text.items.begin(), {ColorItem("Normal", 76), ColorItem("Found", 77)});
  g.push_back(std::move(text));
  TColorGroup areas = Group("Area window", 80, {"Frame passive", "Frame active", "Frame icons",
                                                "Scroll bar page", "Scroll bar icons", "Areas",
                                                "Focused area", "Marked area", "Column labels",
                                                "Status rows"});
  for (auto [name, entry] : {std::pair{"Group letters", 186}, {"Group brackets", 187}, {"Groups shown", 188}})
    areas.items.push_back(ColorItem(name, static_cast<uint8_t>(entry)));
  g.push_back(std::move(areas));
  TColorGroup help = Group("Help", 139, {"Frame passive", "Frame active", "Frame icons",
                                         "Scroll bar page", "Scroll bar icons", "Text",
                                         "Cross reference", "Selected reference"});
  // 164 follows the last message text entry, 163, and not the help entries 139 to 146.
  help.items.push_back(ColorItem("Far reference", 164));
  g.push_back(std::move(help));
  return g;
}

ColorsDialog::ColorsDialog() : TColorDialog(kColorsPaletteSize, AppColorGroups()) {
  Insert(new TButton(TRect(3, 15, 15, 17), "Im~p~ort", setup_commands::kImportColors, bfNormal));
  Insert(new TButton(TRect(16, 15, 30, 17), "~V~GA palette", setup_commands::kVgaPalette, bfNormal));
}

// The tag constructor inserts no buttons, so the contents come from Load alone. Load knows nothing
// of setup and paletteChanged; they stay empty until RunColorsDialog sets them.
TObject* ColorsDialog::Build(TStream& s) {
  auto* d = new ColorsDialog(Stored{});
  d->Load(s);
  return d;
}

void ColorsDialog::HandleEvent(TEvent& event) {
  // The base class goes first; an event it has cleared no longer counts as a command below.
  TColorDialog::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case setup_commands::kImportColors:
      ClearEvent(event);
      ImportColors();
      break;
    case setup_commands::kVgaPalette:
      ClearEvent(event);
      VgaPalette();
      break;
    default: break;
  }
}

// A DN file replaces the palette and closes the dialog without taking its record; a
// file that cannot be used leaves both as they are.
void ColorsDialog::ImportColors() {
  if (setup == nullptr) return;
  FileDialog files("Import DN's Colors", GetLangStr(lngImportButton), "pal");
  if (ExecModal(&files) != cmOK) return;
  const std::string& name = files.FileName();
  // No name or no such file ends the import silently; a file that exists but does not serve gets
  // the error box of ImportPaletteFile.
  if (name.empty() || !FileExists(name)) return;
  if (!ImportPaletteFile(name, *setup)) return;
  if (paletteChanged) paletteChanged();
  // With cmCancel RunColorsDialog returns before GetData; any other command would copy the record
  // filled before the import over the new palette.
  EndModal(cmCancel);
}

// The sixteen colours; the VGA dialog itself puts them back unless it ends with OK.
void ColorsDialog::VgaPalette() {
  // The colours live in setup->Record, which RunColorsDialog does not write, so cancelling the
  // colours dialog later does not undo them.
  if (setup != nullptr) (void)RunVgaPaletteDialog(setup->Record);
}

bool ImportPaletteFile(const std::string& name, SetupData& setup) {
  std::vector<uint8_t> bytes(kDnPaletteFileSize);
  const int64_t size = GetFileSize(name);
  // The import works on a copy, so a failure at any step leaves setup.AppPalette as it was.
  std::string palette = setup.AppPalette;
  // The size is compared as a signed number, so a negative one counts as too short. A longer file
  // is accepted, but no more than kDnPaletteFileSize bytes are asked for.
  if (size < static_cast<int64_t>(kDnPaletteFileSize) || ReadFileBlock(name, bytes.data(), bytes.size()) != 0 ||
      !ImportDnPalette(bytes, palette)) {
    // Over the colours dialog, which runs above the desktop.
    MessageBox(GetLangStr(lngCantReadFile) + "\r" + name, mfError | mfOKButton | mfInsertInApp);
    return false;
  }
  setup.AppPalette = palette;
  return true;
}

uint16_t RunColorsDialog(SetupData& setup, std::function<void()> paletteChanged) {
  std::unique_ptr<ColorsDialog> d(LoadDialogAs<ColorsDialog>(dlgColors));
  // Without a usable stored dialog the built-in layout takes its place.
  if (!d) d = std::make_unique<ColorsDialog>();
  d->setup = &setup;
  d->paletteChanged = paletteChanged;
  std::vector<uint8_t> rec(kColorsRecordSize, 0);
  rec[0] = kColorsPaletteSize;
  // Byte 0 holds the length, so entry k sits at rec[k] but at AppPalette[k - 1]: entry 57 is
  // character 56. A shorter palette leaves the remaining entries 0.
  for (size_t k = 1; k < rec.size() && k <= setup.AppPalette.size(); ++k)
    rec[k] = static_cast<uint8_t>(setup.AppPalette[k - 1]);
  d->SetData(rec.data());
  const uint16_t result = ExecModal(d.get());
  // Only cmCancel drops the edits; any other ending command stores them.
  if (result == cmCancel) return result;
  d->GetData(rec.data());
  // Must run before the copy below, or the palette would miss the derived entries.
  FinishColorsRecord(rec);
  // The palette may have been shorter; the loop below writes all 200 characters by index.
  setup.AppPalette.resize(kColorsPaletteSize, '\0');
  for (int k = 1; k <= kColorsPaletteSize; ++k) setup.AppPalette[static_cast<size_t>(k - 1)] = static_cast<char>(rec[static_cast<size_t>(k)]);
  if (paletteChanged) paletteChanged();
  return result;
}

}  // namespace velmora
