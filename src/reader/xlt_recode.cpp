// The .xlt tables: reading one and recoding strings with it.
#include "reader/xlt_recode.h"

#include <algorithm>

#include "core/errors.h"
#include "core/fileio.h"

namespace velmora {

// Builds a 256-entry byte map and runs text through it. The default constructor makes each byte
// map to itself; the pair constructor starts from that and overrides the bytes its pairs name.
// Loading builds a complete table first and then assigns it, so a failed read leaves the caller's
// table as it was.
XltTable::XltTable() {
  for (size_t i = 0; i < map_.size(); ++i) map_[i] = static_cast<unsigned char>(i);
}

XltTable::XltTable(std::string_view pairs) : XltTable() {
  std::array<bool, 256> named{};
  for (size_t i = 0; i + 1 < kXltTableBytes; i += 2) {
    auto from = static_cast<unsigned char>(i < pairs.size() ? pairs[i] : '\0');
    auto to = static_cast<unsigned char>(i + 1 < pairs.size() ? pairs[i + 1] : '\0');
    // Zero padding yields (0, 0) pairs, which cannot displace an earlier pair for byte 0. With 41h
    // 42h 41h 43h, 41h becomes 42h.
    if (named[from]) continue;  // the first pair for a byte wins
    named[from] = true;
    map_[from] = to;
  }
}

int LoadXltTable(const std::string& path, XltTable* table) {
  if (!FileExists(path)) return kFileMissing;
  std::int64_t size = GetFileSize(path);
  if (size < 0) return kFileMissing;
  std::string bytes(std::min<std::int64_t>(size, kXltTableBytes), '\0');
  int err = ReadFileBlock(path, bytes.data(), bytes.size());
  if (err != 0) return err;
  *table = XltTable(bytes);
  return 0;
}

void RecodeLine(std::string& s, const XltTable& table) {
  for (char& c : s) c = static_cast<char>(table.Map(static_cast<unsigned char>(c)));
}

void RecodeMsgText(std::vector<std::string>& lines, std::string& subject, const XltTable& table) {
  for (std::string& line : lines) RecodeLine(line, table);
  RecodeLine(subject, table);
}

}  // namespace velmora
