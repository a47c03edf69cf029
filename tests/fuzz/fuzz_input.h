// What the fuzz targets share: a scratch directory for the files a target makes from
// its input (one per process, removed at exit), and the split of one input into parts
// by the little-endian 32-bit lengths at its start.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace velmora::fuzz {

// The process's scratch directory, without a trailing '/'.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    static const std::string keep = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(keep, ec);
    });
    return pattern;
  }();
  return dir;
}

inline void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// `count` parts: the input starts with count - 1 lengths (4 bytes each, little-endian),
// each part takes that many of the bytes that follow (fewer when the input ends), and
// the last part takes the rest.
inline std::vector<std::span<const uint8_t>> SplitInput(std::span<const uint8_t> in, size_t count) {
  std::vector<std::span<const uint8_t>> parts;
  const size_t head = 4 * (count - 1);
  std::span<const uint8_t> rest = in.size() > head ? in.subspan(head) : std::span<const uint8_t>();
  for (size_t i = 0; i + 1 < count; ++i) {
    uint32_t len = 0;
    for (size_t b = 0; b < 4 && 4 * i + b < in.size(); ++b) len |= uint32_t{in[4 * i + b]} << (8 * b);
    const size_t take = std::min<size_t>(len, rest.size());
    parts.push_back(rest.first(take));
    rest = rest.subspan(take);
  }
  parts.push_back(rest);
  return parts;
}

// The inverse, for the seed corpus.
inline std::vector<uint8_t> JoinParts(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const uint32_t len = static_cast<uint32_t>(parts[i].size());
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(len >> (8 * b)));
  }
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace velmora::fuzz
