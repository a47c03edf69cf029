// Fuzz target: the character-set translation files another program may have written:
// a text .xlt table of the [Xlat] settings (ParseXlatFile) and the 256-byte pair table
// of the reader's recoding command. Each is built from the input and applied to every
// byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/xlat.h"
#include "reader/xlt_recode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  XlatTable table;
  XlatTables::ParseXlatFile(text, table);
  std::string all(256, '\0');
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>(table[i]);
  const XltTable pairs(text.substr(0, std::min(text.size(), kXltTableBytes)));
  RecodeLine(all, pairs);
  return 0;
}
