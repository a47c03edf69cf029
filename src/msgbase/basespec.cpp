// BaseSpec parsing and making (see basespec.h).
#include "msgbase/basespec.h"

#include <cstdio>

namespace velmora {

// MakeBaseSpec joins a type letter and a path, and the other two functions take them apart again.
// For Hudson, BaseSpecPath keeps the three board digits in front of the directory.
BaseFormat BaseSpecFormat(std::string_view spec) {
  if (spec.empty()) return BaseFormat::kUnknown;
  switch (spec[0]) {
    case 'H': case 'h': return BaseFormat::kHudson;
    case 'J': case 'j': return BaseFormat::kJam;
    case 'F': case 'f': return BaseFormat::kMsgDir;
    case 'S': case 's': return BaseFormat::kSquish;
    default: return BaseFormat::kUnknown;
  }
}

std::string BaseSpecPath(std::string_view spec) {
  if (spec.size() <= 1) return {};
  // A longer path is cut without notice, so NewMsgBase checks the length first.
  return std::string(spec.substr(1, kBaseSpecPathMax));
}

std::string MakeBaseSpec(uint8_t base_type, std::string_view path) {
  switch (base_type) {
    case kBaseTypeMsgDir: return std::string("F").append(path);
    case kBaseTypeSquish: return std::string("S").append(path);
    case kBaseTypeJam: return std::string("J").append(path);
    default: break;
  }
  // Type 30 itself would be board 0, so it gives an empty spec too.
  if (base_type <= kBaseTypeHudson) return {};
  char board[8];
  // Type 35 gives "H005".
  std::snprintf(board, sizeof board, "H%03u", unsigned{base_type} - kBaseTypeHudson);
  return std::string(board).append(path);
}

}  // namespace velmora
