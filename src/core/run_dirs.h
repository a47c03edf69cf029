// The home directory (setup file, resource files, Block.tmp) and the directory that was
// current when the program started: one pair for the whole run, fixed by start-up
// (setup/startup.h InitStartup) and read by the file, UI and shell code.
//
//   std::string lng = HomeDir + "velmora.lng";
#pragma once

#include <string>

namespace velmora {

// The current directory at start, no trailing '/' except "/" (empty: not set).
inline std::string CurDir;
// The home directory, ending with '/' once start-up has run (empty: the current one).
inline std::string HomeDir;

}  // namespace velmora
