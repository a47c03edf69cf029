// Helpers of the tosser-import tests: a setup as the first run has it, the areas of the
// run as (tag, kind, base type, address) rows, file times set to the second, and the end
// of a run (the areas written back into AreaDefs, the list emptied for the next start).
#pragma once

#include <sys/time.h>

#include <string>
#include <vector>

#include "setup/setup_file.h"
#include "setup/setup_items.h"

namespace velmora::testutil {

inline void FirstRunSetup(SetupData& s, const std::string& home = "/home/u/") {
  RegisterSetupStreamTypes();
  SetFirstRunSetup(s, home);
}

struct AreaRow {
  std::string tag;
  int kind;
  int base;
  std::string address;  // of the area's own address; "?" when the index is outside Akas
  bool operator==(const AreaRow&) const = default;
};

inline std::string AkaAt(const SetupData& s, int index) {
  if (index >= s.Lists.Akas->Count()) return "?";
  return ItemAt<AkaRecord>(*s.Lists.Akas, index).Address;
}

inline std::vector<AreaRow> Rows(const SetupData& s) {
  std::vector<AreaRow> rows;
  for (const AreaItem* a : s.Areas) rows.push_back({a->Tag, a->Kind, a->BaseType, AkaAt(s, a->AkaIndex)});
  return rows;
}

inline std::vector<std::string> Akas(const SetupData& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Lists.Akas->Count(); ++i) out.push_back(AkaAt(s, i));
  return out;
}

// Sets the modification time of a file to `seconds` since the epoch.
inline void SetFileTime(const std::string& path, time_t seconds) {
  const struct timeval tv[2] = {{seconds, 0}, {seconds, 0}};
  ::utimes(path.c_str(), tv);
}

// The end of one run and the start of the next: the areas go back into AreaDefs.
inline void EndRun(SetupData& s) {
  RefillAreaDefs(s.Areas, *s.Lists.AreaDefs);
  s.Areas.FreeAll();
}

}  // namespace velmora::testutil
