// Fuzz target: the text form of the setup (what -I reads). The input is read into a
// first-run setup; when it is taken, the setup is written as text, that text read into
// another first-run setup and written again: the second text must be the first (what
// the export writes, the import reads back as it was).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/text_config.h"

namespace velmora {
namespace {

// The text of a first-run setup with `text` read into it; false when it is not taken.
bool Imported(std::string_view text, std::string& out) {
  SetupData setup;
  SetFirstRunSetup(setup, "/nonexistent/home/");
  std::vector<std::string> ignored;
  std::string error;
  const bool taken = ImportTextSetupText(text, setup, ignored, error);
  if (taken) out = ExportTextSetupText(setup);
  std::vector<uint8_t> stored;
  (void)EncodeSetupFile(setup, stored);
  DisposeSetupLists(setup);
  return taken;
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const bool registered = (RegisterSetupStreamTypes(), true);
  (void)registered;
  std::string first;
  if (!Imported(std::string_view(reinterpret_cast<const char*>(data), size), first)) return 0;
  std::string second;
  if (!Imported(first, second) || second != first) {
    std::fprintf(stderr, "export read back differs:\n--- first\n%s\n--- second\n%s\n", first.c_str(),
                 second.c_str());
    __builtin_trap();
  }
  return 0;
}
