// Installs the area window, the cache writer and the open-editor lookup into the
// application's hooks.
#include "shell/area_hooks.h"

#include "core/run_dirs.h"
#include "shell/area_cache.h"
#include "shell/area_context.h"
#include "shell/area_window.h"
#include "shell/shell_state.h"

namespace velmora {

void InstallAreaHooks() {
  ShellHooks& hooks = Hooks();
  hooks.makeAreaWindow = []() -> TWindow* {
    return MakeAreaWindow(AreaWindowTexts{ColumnLabels, OfWord, GroupLetters});
  };
  hooks.writeAreaCache = [](const AreaList& areas) {
    return WriteAreaCache(areas, HomeDir + kAreaCacheName);
  };
  hooks.activeEditorWindow = [] { return ActiveEditorWindow(); };
}

}  // namespace velmora
