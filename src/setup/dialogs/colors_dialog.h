// The colours dialog: the application palette in the library's colour dialog, with two
// buttons of its own, one importing a colour file of the outside file manager DN, one
// opening the VGA palette dialog for the sixteen terminal colours. Dialog 0 of
// velmora.dlg (stream type 2157).
//
//   RunColorsDialog(GlobalSetup(), [] { app.ApplyAppPalette(); app.Redraw(); });
#pragma once

#include <functional>
#include <string>

#include "setup/setup_file.h"
#include "tv/colordialog.h"

namespace velmora {

inline constexpr uint32_t kStreamColorsDialog = 2157;
// The record: the palette as a counted string of 200 entries.
inline constexpr int kColorsPaletteSize = 200;
inline constexpr size_t kColorsRecordSize = kColorsPaletteSize + 1;

// The colour groups and items of the palette entries the views use; none for 13-18 and
// 32, which OK derives from others.
TColorGroups AppColorGroups();

class ColorsDialog : public TColorDialog {
 public:
  ColorsDialog();  // the built-in layout
  void HandleEvent(TEvent& event) override;
  uint32_t StreamType() const override { return kStreamColorsDialog; }
  static TObject* Build(TStream& s);

  // Set by RunColorsDialog: the setup whose palettes the buttons change, and what puts
  // a changed application palette in force.
  SetupData* setup = nullptr;
  std::function<void()> paletteChanged;

 private:
  struct Stored {};
  explicit ColorsDialog(Stored) {}
  void ImportColors();
  void VgaPalette();
};

// Reads DN colour file `name` into setup.AppPalette; false (an error box shown, the
// palette unchanged) when it is shorter than 256 bytes or cannot be read.
bool ImportPaletteFile(const std::string& name, SetupData& setup);

// Dialog 0 on a copy of setup.AppPalette; on OK the derived entries are set and the copy
// becomes the palette. The command that ended it.
uint16_t RunColorsDialog(SetupData& setup, std::function<void()> paletteChanged);

}  // namespace velmora
