// The home and start directories of the UI services.
#include "core/ui/ui_paths.h"

#include <utility>

#include "core/fileio.h"
#include "core/run_dirs.h"

namespace velmora {

void SetUiPaths(std::string home_dir, std::string start_dir) {
  HomeDir = std::move(home_dir);
  CurDir = std::move(start_dir);
}

const std::string& UiHomeDir() { return HomeDir; }
const std::string& UiStartDir() { return CurDir; }

std::string HomeFile(std::string_view name) {
  std::string path = HomeDir;
  // An empty home stays empty, giving a path relative to the current directory instead of one
  // under the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::vector<std::string> ResourcePlaces(std::string_view name) {
  std::vector<std::string> places{HomeFile(name)};
  // ShareDir is joined as it stands, so it has to end in '/' itself.
  if (!ShareDir.empty() && ShareDir != HomeDir) places.push_back(ShareDir + std::string(name));
  return places;
}

std::string ResourceFile(std::string_view name) {
  const std::vector<std::string> places = ResourcePlaces(name);
  for (const std::string& p : places) {
    if (FileExists(p)) return p;
  }
  // The home entry is always in the list, so front() is valid; the file itself may not exist.
  return places.front();
}

}  // namespace velmora
