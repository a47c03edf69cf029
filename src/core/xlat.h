// Character-set translation tables: the text files of the [Xlat] settings turn bytes
// 80h-FFh of one named set into another. A table is loaded when a pair of set names is
// needed; repeating the pair costs two name comparisons, and a file is read only when
// the pair's file differs from the one already loaded.
//
//   XlatTables xlat;
//   xlat.Configure(setup.xlat_path, {{"866_koi.xlt", "CP866", "KOI8-R"}});
//   std::string out = xlat.XlatHeaderStr(subject, "CP866", "KOI8-R");
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One entry of the XlatCharSets setting: File turns set From into set To.
struct XlatPairFile {
  std::string file;
  std::string from;
  std::string to;
};

using XlatTable = std::array<uint8_t, 256>;

class XlatTables {
 public:
  XlatTables();

  // The XlatPath setting (the directory of the files) and the XlatCharSets entries.
  // Forgets the current pair and the loaded file, so the next lookup reads again.
  void Configure(std::string_view path, std::vector<XlatPairFile> pairs);

  // Makes the table that of the pair; false when the pair is not configured or its file
  // is missing or unreadable. Set names compare exactly (case-sensitive).
  [[nodiscard]] bool LoadXlatTable(std::string_view from, std::string_view to);

  // S recoded from set From to set To, each byte from 80h on through the table. S comes
  // back unchanged when From equals To, either name is empty or the table cannot be
  // loaded.
  std::string XlatHeaderStr(std::string_view s, std::string_view from, std::string_view to);
  // The same on a text line in place.
  void XlatInPlace(std::string& s, std::string_view from, std::string_view to);

  const XlatTable& table() const { return table_; }

  // Whether recoding from set From to set To may change a byte: both named and not the
  // same (the pair's table is then looked for). Otherwise every recoding leaves S as it
  // is, so callers may skip it without asking for a table.
  static bool MayRecode(std::string_view from, std::string_view to) {
    return !from.empty() && !to.empty() && from != to;
  }

  // Fills `table` from the text of a translation file. Bytes below 80h, and those the
  // file does not give, map to themselves.
  static void ParseXlatFile(std::string_view contents, XlatTable& table);

 private:
  bool Ready(std::string_view from, std::string_view to);

  std::string path_;
  std::vector<XlatPairFile> pairs_;
  XlatTable table_;
  bool have_pair_ = false;
  std::string pair_from_;
  std::string pair_to_;
  std::string loaded_file_;
};

// The one set of tables of the program, configured from the setup.
XlatTables& SharedXlat();

}  // namespace velmora
