// The home directory (setup file, everything the program writes, resource files of a
// build tree or a portable copy), the installed resource directory and the directory that
// was current when the program started: fixed once per run by start-up
// (setup/startup.h InitStartup) and read by the file, UI and shell code.
//
//   std::string cfg = HomeDir + "velmora.cfg";
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The current directory at start, no trailing '/' except "/" (empty: not set).
inline std::string CurDir;
// The home directory, ending with '/' once start-up has run (empty: the current one).
inline std::string HomeDir;
// The read-only resource files of an installed program (<prefix>/share/velmora/ found
// from the program's directory), ending with '/'; looked in when the home has the file
// not. Empty: none.
inline std::string ShareDir;

// The resource files. The language file in a directory marks it as a home that holds its
// own resources.
inline constexpr std::string_view kLangFileName = "velmora.lng";
inline constexpr std::string_view kDialogFileName = "velmora.dlg";
inline constexpr std::string_view kHelpFileName = "velmora.hlp";

}  // namespace velmora
