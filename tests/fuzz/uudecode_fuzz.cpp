// Fuzz target: uudecoding files carried in message texts. The input holds up to four
// message texts (SplitInput: the lengths of the first three at its start), split into
// lines at LF; the scan appends each that names an encoded file to its collection file
// in an empty directory and decodes every collection file there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "reader/uudecode.h"

namespace {

std::vector<std::string> Lines(std::span<const uint8_t> bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t c : bytes) {
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  const auto parts = fuzz::SplitInput({data, size}, 4);
  const std::string dir = fuzz::ScratchDir() + "/uue";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directory(dir, ec);
  size_t next = 0;
  (void)UudecodeScan(dir, [&](std::vector<std::string>* lines) {
    if (next == parts.size()) return false;
    *lines = Lines(parts[next++]);
    return true;
  });
  return 0;
}
