// Registration of the stored setup dialogs.
#include "setup/dialogs/setup_dialog_types.h"

#include "setup/dialogs/colors_dialog.h"
#include "setup/dialogs/key_macro_dialogs.h"
#include "setup/dialogs/viewer_options_dialog.h"
#include "tv/base/stream.h"

namespace velmora {

// Makes the three stored setup dialogs known to the stream system and reports whether all of them
// are.
bool RegisterSetupDialogTypes() {
  RegisterKeysDialogType();
  // The static runs these two registrations once; later calls reuse that result, even a failed
  // one.
  static const bool registered =
      RegisterType(kStreamViewerOptionsDialog, "ViewerOptionsDialog", &ViewerOptionsDialog::Build) &&
      RegisterType(kStreamColorsDialog, "ColorsDialog", &ColorsDialog::Build);
  return registered && FindStreamType(kStreamKeysDialog) != nullptr;
}

}  // namespace velmora
