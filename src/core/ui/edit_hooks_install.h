// Connects the UI library's input lines and list boxes to the program: the clipboard
// for Ctrl+Ins, Shift+Ins and Shift+Del, the character picker for Ctrl+P, and the entry
// dialogs of velmora.dlg for the list commands.
#pragma once

#include <string>

namespace velmora {

// Installs the hooks of tv/edit_hooks.h; called once at start, after the resources.
void InstallEditHooks();

// Runs dialog `number` of the resource file modally in the application on a one-string
// record (up to 255 characters); true (and the new text) when it ended with cmOK.
bool RunStringDialog(int number, std::string& text);

}  // namespace velmora
