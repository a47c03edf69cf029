// The two directories the UI services need, as the UI sees them: the home directory
// (resource files, Block.tmp) and the directory that was current when the program
// started (made current again after every outside program). Both are the run's one pair
// of core/run_dirs.h, which start-up fixes; SetUiPaths sets that pair directly (tests,
// tools that run without start-up).
//
//   std::string lng = HomeFile("velmora.lng");
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Sets HomeDir and CurDir of core/run_dirs.h.
void SetUiPaths(std::string home_dir, std::string start_dir);
// HomeDir (empty: the current directory).
const std::string& UiHomeDir();
// CurDir (empty: not set).
const std::string& UiStartDir();
// A name in the home directory.
std::string HomeFile(std::string_view name);

}  // namespace velmora
