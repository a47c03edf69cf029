// Files that sharutils uuencodes, as the texts of the messages that carry them: one
// text for a single part, or the sections of a poster's layout ("section K of T of file
// NAME", the data, the end lines and the "entire input file" size in the last one).
#pragma once

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tv/tmux_testutil.h"

namespace velmora::testing {

// The output of a shell command, "" when it cannot run.
inline std::string Output(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

inline std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// sharutils' uuencode of `file` under the name `name` (mode 644), as lines.
inline std::vector<std::string> Uuencode(const std::string& file, const std::string& name) {
  return SplitLines(Output("uuencode " + Quote(file) + " " + Quote(name)));
}

// The texts of a set cut into `parts` sections of a poster's layout: "section K of T of
// file NAME", an empty line, the data lines (the begin line in the first), and in the
// last the end lines and the "entire input file" size.
inline std::vector<std::vector<std::string>> Sections(const std::vector<std::string>& uue, const std::string& name,
                                               size_t size, int parts) {
  std::vector<std::string> data(uue.begin() + 1, uue.end() - 2);  // without begin, "`", end
  std::vector<std::vector<std::string>> out;
  const size_t per = (data.size() + static_cast<size_t>(parts) - 1) / static_cast<size_t>(parts);
  for (int k = 1; k <= parts; ++k) {
    std::vector<std::string> s = {"section " + std::to_string(k) + " of " + std::to_string(parts) + " of file " +
                                      name + "    < uuencoded >",
                                  ""};
    if (k == 1) s.push_back(uue.front());
    for (size_t i = (k - 1) * per; i < std::min(data.size(), k * per); ++i) s.push_back(data[i]);
    if (k == parts) {
      s.push_back("`");
      s.push_back("end");
      s.push_back("sum -r/size 1/" + std::to_string(size) + " entire input file");
    } else {
      s.push_back("");
      s.push_back("sum -r/size 1/2 section (from first to last encoded line)");
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace velmora::testing
