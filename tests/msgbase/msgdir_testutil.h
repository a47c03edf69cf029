// Test helpers for *.MSG bases: a message file laid out by hand as another program
// writes it, and the names a directory holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/msgdir/msgdir_format.h"

namespace velmora::testing {

// A message file as another program writes it: a header laid out by hand (names with
// garbage after their NUL; from 450/1 to 450/10), then the text.
inline std::string ForeignMsg(const std::string& from, const std::string& to,
                              const std::string& text, uint16_t attr = 0,
                              const std::string& date = "21 Dec 26  13:45:10") {
  using namespace std::string_literals;
  std::string h(msgdir::kHeaderSize, '\0');
  auto put = [&](size_t at, const std::string& s) { h.replace(at, s.size(), s); };
  put(0, from + "\0junk"s);
  put(36, to + "\0more junk"s);
  put(72, "Subject of " + from);
  put(144, date);
  put(166, "\x0a\x00"s);  // dest node 10
  put(168, "\x01\x00"s);  // orig node 1
  put(172, "\xc2\x01"s);  // orig net 450
  put(174, "\xc2\x01"s);  // dest net 450
  put(186, std::string{static_cast<char>(attr & 0xFF), static_cast<char>(attr >> 8)});
  return h + text;
}

// The names in `dir`, sorted.
inline std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The *.msg files in `dir`, sorted.
inline std::vector<std::string> MsgFileNames(const std::string& dir) {
  std::vector<std::string> out;
  for (const std::string& name : Names(dir))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".msg") == 0) out.push_back(name);
  return out;
}

}  // namespace velmora::testing
