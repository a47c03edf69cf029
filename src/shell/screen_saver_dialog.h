// The setup of the screen savers (cmScreenSaverSetup): the two-list chooser on the
// chosen savers and the "*.ss" files of ssavers, the idle time in whole minutes and the
// hot corner. OK stores all three; Cancel changes nothing.
//
//   case cmScreenSaverSetup: RunScreenSaverDialog(); return true;
#pragma once

#include <string>
#include <vector>

namespace velmora {

// The savers offered in homeDir's ssavers: regular files named "*.ss" with a plain name
// (see PlainSaverName), sorted.
std::vector<std::string> AvailableSavers(const std::string& homeDir);

// Runs the dialog on the global setup. The chosen list is edited in a copy, so a cancel
// leaves the setup (and the file written from it) as it was; OK stores the copy without
// any entry that is not a plain name, the minutes times 60000 and the hot corner.
void RunScreenSaverDialog();

}  // namespace velmora
