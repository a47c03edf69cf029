// The pieces of shut-down that stand alone: emptying the archiver's work "temp"
// directory, and the line that reports a file the run could not write.
#pragma once

#include <string>

namespace velmora {

// Empties <workDir>/temp: files, links (removed themselves, their targets never
// touched) and the import directories with all they hold, never leaving temp. An empty
// work directory erases nothing (it must never mean the current directory). Errors are
// ignored.
void ClearArchiveTemp(const std::string& workDir);

// "velmora: FILE could not be written (DOS error N)".
std::string ShutdownErrorLine(const std::string& file, int dosCode);

}  // namespace velmora
