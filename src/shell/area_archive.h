// The area export and import through the archiver of the Archive setting: the export
// writes the focused area as text into the work directory's "temp", packs it with the
// pack command and notes it in descript.ion; the import lists the archives, checks the
// member names, unpacks one into a fresh directory under "temp" and shows its text as a
// temporary area (group "!", not kept at exit). The outside commands get every name
// quoted; a failing archiver is reported with its exit code and leaves nothing behind.
//
//   ExportAreaArchive(*list->FocusedArea());          // cmExportArchive
//   if (ImportAreaArchive(areas)) window->RebuildBothPanels();   // cmImportArchive
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class AreaItem;
class AreaList;

// Help context of the export name dialog and the import list.
inline constexpr uint16_t hcAreaArchive = 3011;

// The archive directory of the setup as an absolute path with a trailing "/" (a
// relative one is taken from the start directory); empty when none is set.
std::string ArchiveWorkDir(const std::string& setting, const std::string& startDir);

// The export of one area; nothing for an empty area or a cancelled dialog.
void ExportAreaArchive(AreaItem& area);
// The import; true when a temporary area was added to areas.
bool ImportAreaArchive(AreaList& areas);

}  // namespace velmora
