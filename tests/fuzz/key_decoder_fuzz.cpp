// Fuzz target: the terminal key decoder on the bytes of the input, as the driver feeds
// it: events are decoded from the front until the bytes run out, a "need more" answer
// is decoded again as after the escape time. Every complete answer must use at least one
// byte and no more than there are.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tv/drivers/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  while (!in.empty()) {
    TEvent event;
    size_t used = 0;
    DecodeResult r = DecodeInput(in, false, event, used);
    if (r == DecodeResult::kNeedMore) r = DecodeInput(in, true, event, used);
    if (r != DecodeResult::kComplete) {
      in.remove_prefix(1);  // what nothing takes is dropped, as the driver does
      continue;
    }
    if (used == 0 || used > in.size()) __builtin_trap();
    in.remove_prefix(used);
  }
  return 0;
}
