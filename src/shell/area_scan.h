// The start-up scan: counts every area once at the start of a run, taking the counters of
// unchanged Squish and JAM bases from the area-state cache (area_cache.h) instead of
// opening them. A small "Scanning" box shows the area being counted; Enter, Esc, any
// command or a click on its Cancel button stops the scan (the rest keep "not counted").
//
//   AreaScanOptions o{.areas = &areas, .cacheFile = HomeDir + kAreaCacheName};
//   ScanAreas(o);
#pragma once

#include <functional>
#include <string>

#include "setup/area_list.h"

namespace velmora {

struct TEvent;
class TGroup;

struct AreaScanOptions {
  AreaList* areas = nullptr;
  std::string cacheFile;
  // A personal list is made for each counted area (the personal column is shown).
  bool wantPersonal = false;
  // Where the "Scanning" box goes; none is shown without one.
  TGroup* desktop = nullptr;
  // The look at input after each area; it must never wait. The default asks the
  // application's driver with no timeout.
  std::function<bool(TEvent& event)> poll;
};

// What the scan did, for the caller and tests.
struct AreaScanResult {
  int counted = 0;    // opened and counted from their bases
  int fromCache = 0;  // taken from trusted cache records
  bool stopped = false;
};

AreaScanResult ScanAreas(const AreaScanOptions& options);

}  // namespace velmora
