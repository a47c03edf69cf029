// Fuzz target: the text form of the setup (what -I reads). The input is read into a
// first-run setup; when it is taken, the setup is written as text again, that text read
// into another first-run setup, and both are stored and freed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/text_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const bool registered = (RegisterSetupStreamTypes(), true);
  (void)registered;
  SetupData setup;
  SetFirstRunSetup(setup, "/nonexistent/home/");
  std::vector<std::string> ignored;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ImportTextSetupText(text, setup, ignored, error)) {
    const std::string again = ExportTextSetupText(setup);
    SetupData second;
    SetFirstRunSetup(second, "/nonexistent/home/");
    (void)ImportTextSetupText(again, second, ignored, error);
    std::vector<uint8_t> stored;
    (void)EncodeSetupFile(second, stored);
    DisposeSetupLists(second);
  }
  std::vector<uint8_t> stored;
  (void)EncodeSetupFile(setup, stored);
  DisposeSetupLists(setup);
  return 0;
}
