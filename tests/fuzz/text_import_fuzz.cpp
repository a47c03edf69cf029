// Fuzz target: the import of messages from text in the export layout (the area import of
// text and archive exports). The input is the text; it is imported into a new JAM base,
// which is then opened and read whole.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_walk.h"
#include "msgbase/jam/jam_base.h"
#include "reader/text_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const std::string dir = fuzz::ScratchDir() + "/import/";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directory(dir, ec);
  fuzz::WriteFile(dir + "area.txt", {data, size});
  std::string name = "area.txt";
  if (!ImportMsgFromText(dir, name)) return 0;
  JamBase b;
  b.SetPath(name);
  if (b.Open() == 0) {
    fuzz::ReadEverything(b, 4 * size + 100000);
    (void)b.Close();
  }
  return 0;
}
