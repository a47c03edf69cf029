// Fuzz target: FidoNet address texts from the input (split at newlines): the parser
// against two defaults, the partial parser, the control-line readers of the reader and
// of the *.MSG base. An address that parses prints as a text that parses back to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fidoaddr.h"
#include "msgbase/msgdir/msgdir_kludges.h"

namespace velmora {
namespace {

void OneText(std::string_view s) {
  for (const FidoAddr& def : {FidoAddr{2, 5020, 1, 0}, FidoAddr{}}) {
    FidoAddr a;
    if (StrToAddr(s, def, a)) {
      FidoAddr back;
      if (!StrToAddr(AddrToStr(a), def, back) || !(back == a)) __builtin_trap();
      (void)AddrToStr3D(a);
    }
  }
  FidoAddr into{2, 5020, 1, 0};
  ParseAddrInto(s, into);
  FidoAddr orig, dest;
  ParseAddrKludge(s, orig, dest);
  ParseAddrKludge("\x01" + std::string(s), orig, dest);
  msgdir::ApplyAddressKludges(s, true, &orig, &dest);
  msgdir::ApplyAddressKludges(s, false, &orig, &dest);
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (;;) {
    const size_t nl = all.find('\n', start);
    velmora::OneText(all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return 0;
}
