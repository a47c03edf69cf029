// Recoding a message by hand with an .xlt table: 128 (From, To) byte pairs read from the
// first 256 bytes of a file named in full (the current directory is never changed), then
// applied to each text line and the subject. No screen; the reader's command picks the file.
//
//   XltTable table;
//   if (LoadXltTable(home + "xlt/koi2alt.xlt", &table) == 0) RecodeLine(subject, table);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The bytes of a table file that are read: 128 pairs of From and To.
inline constexpr size_t kXltTableBytes = 256;
// The mask and folder of the table files under the home directory.
inline constexpr std::string_view kXltMask = "*.xlt";
inline constexpr std::string_view kXltFolder = "xlt/";

// A table as the byte each byte becomes: the first pair naming a From byte wins, a byte no
// pair names stays, and each byte is recoded once (so a table may swap two bytes).
class XltTable {
 public:
  XltTable();
  // Builds the map from the 256 bytes of a file (a short file padded with zero bytes).
  explicit XltTable(std::string_view pairs);
  unsigned char Map(unsigned char c) const { return map_[c]; }

 private:
  std::array<unsigned char, 256> map_{};
};

// Reads the table from the file `path` (at most its first 256 bytes). 0, or the DOS code
// of the failed step (kFileMissing when there is no such file).
int LoadXltTable(const std::string& path, XltTable* table);

// Recodes one string in place.
void RecodeLine(std::string& s, const XltTable& table);

// Recodes every text line and then the subject: what the command changes on the screen.
void RecodeMsgText(std::vector<std::string>& lines, std::string& subject, const XltTable& table);

}  // namespace velmora
