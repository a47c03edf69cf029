// The home and start directories of the UI services.
#include "core/ui/ui_paths.h"

namespace velmora {

namespace {

struct UiPaths {
  std::string home;
  std::string start;
};

UiPaths& Paths() {
  static UiPaths paths;
  return paths;
}

}  // namespace

void SetUiPaths(std::string home_dir, std::string start_dir) {
  Paths().home = std::move(home_dir);
  Paths().start = std::move(start_dir);
}

const std::string& UiHomeDir() { return Paths().home; }
const std::string& UiStartDir() { return Paths().start; }

std::string HomeFile(std::string_view name) {
  std::string path = Paths().home;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace velmora
