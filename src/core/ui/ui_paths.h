// The two directories the UI services need from start-up: the home directory (resource
// files, Block.tmp) and the directory that was current when the program started (made
// current again after every outside program). The shell sets both once, from the
// start-up paths, before anything else runs.
//
//   SetUiPaths(HomeDir, CurDir);
//   std::string lng = HomeFile("velmora.lng");
#pragma once

#include <string>
#include <string_view>

namespace velmora {

void SetUiPaths(std::string home_dir, std::string start_dir);
// The home directory as set (empty: the current directory).
const std::string& UiHomeDir();
// The start directory as set (empty: not set).
const std::string& UiStartDir();
// A name in the home directory.
std::string HomeFile(std::string_view name);

}  // namespace velmora
