// Writing and reading the exchange file.
#include "writer/compose/exchange_file.h"

#include <fstream>

#include "core/textlines.h"
#include "setup/startup.h"

namespace velmora {

// Carries a list of text lines to and from a file in the temp directory, in binary mode so that
// line ends pass unchanged.
std::string ExchangeFileName() { return TempDir + "velmora.msg"; }

bool WriteExchangeFile(const TextLineCollection& lines, const std::string& fileName) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (int32_t i = 0; i < lines.Count(); ++i) out << lines.Line(i) << '\n';
  // Flushing first lets a late write error, such as a full disk, show in the result.
  out.flush();
  return static_cast<bool>(out);
}

bool ReadExchangeFile(const std::string& fileName, TextLineCollection& lines) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string line;
  char c;
  bool any = false;
  while (in.get(c)) {
    any = true;
    if (c == '\n' || c == '\r') {
      if (c == '\r' && in.peek() == '\n') in.get();
      lines.Insert(NewStr(line));
      line.clear();
      any = false;
      continue;
    }
    line += c;
  }
  // Set only after a last line without a line end: "a\nb" gives two lines, "a\n" one.
  if (any) lines.Insert(NewStr(line));
  return true;
}

}  // namespace velmora
