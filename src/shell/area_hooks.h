// The area parts of the run that the application calls through its hooks: the area
// window factory, the area-state cache writer at shut-down and the open editor window.
#pragma once

namespace velmora {

void InstallAreaHooks();

}  // namespace velmora
