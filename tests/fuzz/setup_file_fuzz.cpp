// Fuzz target: the setup file velmora.cfg from the input: decoded into the setup (a
// damaged file gives what could be read and defaults for the rest), encoded again,
// decoded once more, and freed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "setup/setup_file.h"
#include "setup/setup_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const bool registered = (RegisterSetupStreamTypes(), true);
  (void)registered;
  SetupData setup;
  (void)DecodeSetupFile({data, size}, setup, "/nonexistent/home/");
  std::vector<uint8_t> again;
  if (EncodeSetupFile(setup, again)) {
    SetupData second;
    (void)DecodeSetupFile(again, second, "/nonexistent/home/");
    DisposeSetupLists(second);
  }
  DisposeSetupLists(setup);
  return 0;
}
