// The program's side of the input-line and list-box hooks.
#include "core/ui/edit_hooks_install.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "core/ui/char_picker.h"
#include "core/ui/clipboard.h"
#include "core/ui/resource.h"
#include "tv/dialog.h"
#include "tv/edit_hooks.h"
#include "tv/program.h"

namespace velmora {

namespace {
// The record of the entry dialogs: a counted string of up to 255 characters.
constexpr size_t kEntryRecordSize = 256;
}  // namespace

bool RunStringDialog(int number, std::string& text) {
  if (TProgram::application == nullptr) return false;
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(number));
  // SetData and GetData get a bare pointer without a size, so a dialog with a larger record would
  // run past rec.
  if (d == nullptr || d->DataSize() != kEntryRecordSize) return false;
  std::array<unsigned char, kEntryRecordSize> rec{};
  // Longer text is cut to 255 characters so that its length fits the count byte: "abc" is stored
  // as 3, 'a', 'b', 'c', then zeros.
  size_t n = std::min(text.size(), kEntryRecordSize - 1);
  rec[0] = static_cast<unsigned char>(n);
  std::memcpy(rec.data() + 1, text.data(), n);
  d->SetData(rec.data());
  // Any other ending leaves the caller's text as it was.
  if (TProgram::application->ExecView(d.get()) != cmOK) return false;
  d->GetData(rec.data());
  text.assign(reinterpret_cast<const char*>(rec.data() + 1), rec[0]);
  return true;
}

// Nothing is run or looked up here: the clipboard functions test ClipboardPresent and
// RunStringDialog tests the application at each call.
void InstallEditHooks() {
  TEditHooks& hooks = EditHooks();
  hooks.clipboardCopy = [](std::string_view text) { ClipboardCopy(text); };
  hooks.clipboardPaste = [] { return ClipboardPaste(); };
  hooks.pickChar = &RunCharPicker;
  hooks.stringDialog = &RunStringDialog;
}

}  // namespace velmora
