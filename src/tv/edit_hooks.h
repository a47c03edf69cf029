// Where the input lines and list boxes reach the program's clipboard, character picker
// and entry dialogs. The UI library cannot call up into the program, so the program
// installs these at start; until then copying does nothing, pasting gives nothing, and
// the picker and the dialogs count as cancelled.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct TEditHooks {
  // Puts a text on the clipboard.
  std::function<void(std::string_view)> clipboardCopy;
  // One line of the clipboard (at most kMaxClipboardPaste characters); empty when none.
  std::function<std::string()> clipboardPaste;
  // Runs the character picker modally; the chosen character, or nothing when cancelled.
  std::function<std::optional<char>()> pickChar;
  // Runs the program's entry dialog `number` (a dialog of the resource file whose data
  // is one counted string of up to 255 characters) on `text`; true when it ended with OK.
  std::function<bool(int number, std::string& text)> stringDialog;
};

// The longest text one paste into an input line takes.
inline constexpr size_t kMaxClipboardPaste = 59;

// The one set of hooks of the run.
inline TEditHooks& EditHooks() {
  static TEditHooks hooks;
  return hooks;
}

}  // namespace velmora
