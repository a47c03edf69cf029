// The directories the UI services need, as the UI sees them: the home directory
// (Block.tmp, everything written), the directory that was current when the program
// started (made current again after every outside program), and the places of the
// read-only resource files (the home, else the installed share directory). All are the
// run's ones of core/run_dirs.h, which start-up fixes; SetUiPaths sets the home and start
// directories directly (tests, tools that run without start-up).
//
//   std::string block = HomeFile("Block.tmp");
//   std::string lng = ResourceFile(kLangFileName);   // home, else <prefix>/share/velmora
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Sets HomeDir and CurDir of core/run_dirs.h.
void SetUiPaths(std::string home_dir, std::string start_dir);
// HomeDir (empty: the current directory).
const std::string& UiHomeDir();
// CurDir (empty: not set).
const std::string& UiStartDir();
// A name in the home directory.
std::string HomeFile(std::string_view name);
// The places a read-only resource file is looked for, in order: the home, then ShareDir
// when it is set and differs from the home.
std::vector<std::string> ResourcePlaces(std::string_view name);
// The first of ResourcePlaces that exists; the one in the home when none does.
std::string ResourceFile(std::string_view name);

}  // namespace velmora
