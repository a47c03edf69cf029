// The box that reports what a request command could not do: a message box made as large
// as its text needs (lines broken by CR), so that a list of the requests written is shown
// whole; the text is shown as it stands, never read as a format.
//
//   ShowRequestBox("File request not saved (error 28): FILES\rWritten:\rA.ZIP B.ZIP");
#pragma once

#include <string>

namespace velmora {

void ShowRequestBox(const std::string& text);

}  // namespace velmora
