// The option dialogs' commands; see options_dispatch.h.
#include "shell/options_dispatch.h"

#include "setup/dialogs/colors_dialog.h"
#include "setup/dialogs/editor_setup_dialogs.h"
#include "setup/dialogs/viewer_options_dialog.h"
#include "setup/dialogs/xlat_nodelist_dialogs.h"
#include "setup/setup_file.h"
#include "shell/commands.h"
#include "shell/main_application.h"
#include "shell/program_run.h"

namespace velmora {
namespace {

// The palette changed: every view is drawn again in its new colours.
void PaletteChanged() {
  // Without an application there are no views to recolour, so the callback does nothing. The
  // application palette is applied before DrawView, so that this one redraw already shows the new
  // colours.
  if (MainApplication* app = MainApplication::Instance()) {
    app->ApplyAppPalette();
    app->DrawView();
  }
}

}  // namespace

// True says that the command belonged here, not that anything changed: a cancelled dialog returns
// true as well. The dialogs edit the global setup itself; where running code works from values
// taken out of it, cmOK must be followed by ApplySetupSettings, or the old ones stay in use.
bool HandleOptionsCommand(uint16_t command) {
  SetupData& setup = GlobalSetup();
  switch (command) {
    case cmColorsSetup: (void)RunColorsDialog(setup, PaletteChanged); return true;
    case cmXlatSetup:
      if (RunXlatSetup(setup) == cmOK) ApplySetupSettings();  // the tables and set names
      return true;
    case cmNodelistSetup: (void)RunNodelistSetup(setup); return true;
    case cmViewerSetup: (void)RunViewerSetup(setup.Record); return true;
    case cmParagraphSetup: (void)RunParagraphDialog(setup.Editor); return true;
    case cmEditOptionsSetup:
      if (RunEditOptionsDialog(setup.Editor, setup.Record) == cmOK) ApplySetupSettings();  // TabSize
      return true;
    case cmEditMacroSetup: RunEditMacroSetup(setup); return true;
    case cmEditCompletionSetup: RunEditCompletionSetup(setup); return true;
    default: return false;
  }
}

}  // namespace velmora
