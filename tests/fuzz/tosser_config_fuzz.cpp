// Fuzz target: the tosser configurations whose areas and addresses the start-up imports.
// The input's first byte picks the reader (fastecho.cfg, fidoconfig, squish.cfg); the
// rest holds the file and, for fidoconfig, two more files it may include by the names
// "inc1" and "inc2" (SplitInput: the lengths of the first two at its start). What a
// reader gives is applied to a first-run setup, as an import does, and the setup is
// stored and freed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/tosser_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static const bool registered = (RegisterSetupStreamTypes(), true);
  (void)registered;
  if (size == 0) return 0;
  const uint8_t format = data[0] % 3;
  const auto parts = fuzz::SplitInput({data + 1, size - 1}, 3);
  TosserConfig cfg;
  std::string error;
  bool ok = true;
  const auto text = [](std::span<const uint8_t> p) {
    return std::string_view(reinterpret_cast<const char*>(p.data()), p.size());
  };
  if (format == 0) {
    ok = ParseFastEchoCfg(parts[0], cfg, error);
  } else if (format == 1) {
    const std::string dir = fuzz::ScratchDir() + "/fido/";
    std::error_code ec;
    std::filesystem::create_directory(dir, ec);
    fuzz::WriteFile(dir + "config", parts[0]);
    fuzz::WriteFile(dir + "inc1", parts[1]);
    fuzz::WriteFile(dir + "inc2", parts[2]);
    ok = ParseFidoConfig(text(parts[0]), dir + "config", cfg, error);
  } else {
    ParseSquishCfg(text(parts[0]), cfg);
  }
  if (ok) {
    SetupData setup;
    SetFirstRunSetup(setup, "/nonexistent/home/");
    ApplyTosserConfig(setup, cfg, (data[0] & 0x80) != 0);
    std::vector<uint8_t> stored;
    (void)EncodeSetupFile(setup, stored);
    DisposeSetupLists(setup);
  }
  return 0;
}
