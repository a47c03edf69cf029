// The exchange file velmora.msg in the temp directory: the composed body on its way to
// the editor and to the user tools around editing, and the edited text on its way back.
// Plain CP866 text, one line of the body per line, each ended by LF; readers take LF,
// CR LF and CR.
//
//   if (WriteExchangeFile(body)) RunEditTools(ctx, kMacroBeforeEdit);
//   TextLineCollection back(50, 50);
//   ReadExchangeFile(back);
#pragma once

#include <string>

namespace velmora {

class TextLineCollection;

// TempDir + "velmora.msg".
std::string ExchangeFileName();

// Writes the lines to the file (created or truncated), each followed by LF; false when
// the file cannot be created or written completely.
[[nodiscard]] bool WriteExchangeFile(const TextLineCollection& lines, const std::string& fileName);
[[nodiscard]] inline bool WriteExchangeFile(const TextLineCollection& lines) {
  return WriteExchangeFile(lines, ExchangeFileName());
}

// Appends the lines of the file to lines (line ends LF, CR LF or CR; each line as it is,
// no wrapping); false when the file cannot be opened.
[[nodiscard]] bool ReadExchangeFile(const std::string& fileName, TextLineCollection& lines);

}  // namespace velmora
