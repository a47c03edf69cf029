// A generator of synthetic nodelists for the tests and the benchmark: zones, regions,
// hosts, hubs, nodes of every status keyword and points (under Boss lines and right
// after their node), sysop names of one to four words, some of them beginning with a
// Cyrillic letter or a digit (not indexed). CR LF lines, ^Z at the end, deterministic
// for a seed.
//
//   SyntheticNodelist list = MakeSyntheticNodelist(100000, 1);
//   list.text      // the file
//   list.indexed   // lines the compile must index
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmora::testing {

struct SyntheticNodelist {
  std::string text;
  size_t lines = 0;     // node and point lines
  size_t indexed = 0;   // of them, those whose index-form name begins with A to Z
};

namespace gen_internal {

inline const std::vector<std::string>& FirstNames() {
  static const std::vector<std::string> v = {
      "John", "Ann", "Michiel", "Ward", "Bjorn", "Holger", "Christer", "Mats", "Peter",
      "Erik", "Jonas", "Fredrik", "Ulf", "Bror", "Lars", "Daniel", "Gerry", "Simon",
      "Ulrich", "Massimiliano", "Andreas", "Bernard", "Harald", "Neil", "Helmut", "Slava",
      "Oleksandr", "Mathias", "Hakan", "Ake", "joaquim", "Thommy", "Roberto", "Kees",
      "Jan", "Pavel", "Sergey", "Alexey", "Maria", "Elena"};
  return v;
}

inline const std::vector<std::string>& Surnames() {
  static const std::vector<std::string> v = {
      "Smith", "Dossche", "Vlist", "Felten", "Granholm", "Jonson", "Wallin", "Laur",
      "Oberg", "Medin", "Eckerman", "Jacobsson", "Carle", "Hellman", "Walther",
      "Andersson", "Wigrell", "Jegelius", "Westling", "Schlossman", "Chapman", "Schroeter",
      "Masi", "Capito", "Henter", "Stadelhoff", "Kamm", "Williams", "Renner", "Glushenkov",
      "Dobrovanov", "Hermansson", "Esperi", "homrighausen", "Petrov", "Ivanov", "Kuznetsov",
      "Lee", "Doe", "Zeevalk", "Quist", "Young", "Xander", "Underhill", "O'Brien",
      "Nakamura", "Yilmaz", "Fischer", "Bauer", "Rossi"};
  return v;
}

// Surnames in CP866 Cyrillic: Иванов, Петров, Сидоров, Ёлкин.
inline const std::vector<std::string>& CyrillicSurnames() {
  static const std::vector<std::string> v = {"\x88\xa2\xa0\xad\xae\xa2",
                                             "\x8f\xa5\xe2\xe0\xae\xa2",
                                             "\x91\xa8\xa4\xae\xe0\xae\xa2",
                                             "\xf0\xab\xaa\xa8\xad"};
  return v;
}

class NameMaker {
 public:
  explicit NameMaker(std::mt19937& rng) : rng_(rng) {}

  // A sysop field ('_' between words); `indexed` tells whether its last word begins
  // with a Latin letter.
  std::string Next(bool& indexed) {
    const int kind = Pick(100);
    const int words = 1 + Pick(4);
    std::string name;
    for (int w = 1; w < words; ++w) {
      if (w == 2 && words == 4) name += Pick(2) ? "van_" : "de_";
      else name += Of(FirstNames()) + "_";
    }
    if (kind < 5) {
      name += Of(CyrillicSurnames());
      indexed = false;
    } else if (kind < 8) {
      name += std::to_string(Pick(99)) + "th";
      indexed = false;
    } else {
      name += Of(Surnames());
      indexed = true;
    }
    return name;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  const std::string& Of(const std::vector<std::string>& v) {
    return v[static_cast<size_t>(Pick(static_cast<int>(v.size())))];
  }
  std::mt19937& rng_;
};

inline void AddLine(SyntheticNodelist& out, NameMaker& names, const std::string& keyword,
                    int number) {
  bool indexed = false;
  const std::string sysop = names.Next(indexed);
  out.text += keyword + "," + std::to_string(number) + ",Sys_" + std::to_string(number) +
              ",Some_Town," + sysop + ",7-095-" + std::to_string(1000000 + number) +
              ",33600,CM,XA,V34,IBN,INA:node" + std::to_string(number) + ".example\r\n";
  ++out.lines;
  if (indexed) ++out.indexed;
}

}  // namespace gen_internal

// About `nodes` node and point lines.
inline SyntheticNodelist MakeSyntheticNodelist(size_t nodes, uint32_t seed) {
  using gen_internal::AddLine;
  std::mt19937 rng(seed);
  gen_internal::NameMaker names(rng);
  SyntheticNodelist out;
  out.text = ";A Synthetic nodelist for benchmarks and tests\r\n;A\r\n";
  int zone = 0;
  int net = 100;
  while (out.lines < nodes) {
    AddLine(out, names, "Zone", ++zone);
    for (int region = 0; region < 8 && out.lines < nodes; ++region) {
      AddLine(out, names, "Region", 10 * zone + region);
      for (int host = 0; host < 20 && out.lines < nodes; ++host) {
        AddLine(out, names, "Host", ++net);
        static const char* const kStatus[] = {"", "", "", "", "Pvt", "Hold", "Down", "Hub"};
        for (int node = 1; node <= 60 && out.lines < nodes; ++node) {
          AddLine(out, names, kStatus[rng() % 8], node);
          if (rng() % 10 == 0) AddLine(out, names, "Point", 1 + static_cast<int>(rng() % 20));
        }
      }
    }
    out.text += "Boss," + std::to_string(zone) + ":" + std::to_string(net) + "/1\r\n";
    for (int point = 1; point <= 30 && out.lines < nodes; ++point) {
      AddLine(out, names, "Point", point);
    }
  }
  out.text += ";E End of list\r\n\x1a";
  return out;
}

}  // namespace velmora::testing
