// Small helpers for the setup tests: bytes typed as hex or text, compared at an offset,
// and whole files in the project's scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_dir_testutil.h"

namespace velmora::testutil {

// "0A FF 12" -> {0x0A, 0xFF, 0x12}.
inline std::vector<uint8_t> Bytes(std::string_view hex) {
  std::vector<uint8_t> out;
  std::istringstream in{std::string(hex)};
  std::string word;
  while (in >> word) out.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  return out;
}

inline std::vector<uint8_t> Str(std::string_view s) { return {s.begin(), s.end()}; }
inline std::vector<uint8_t> Str(const char* s, size_t n) { return Str(std::string_view(s, n)); }

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A counted string: length byte, then the text.
inline std::vector<uint8_t> Counted(std::string_view s) {
  std::vector<uint8_t> out{static_cast<uint8_t>(s.size())};
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

inline std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
inline std::vector<uint8_t> Le16(uint16_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

inline void ExpectBytesAt(const std::vector<uint8_t>& data, size_t offset,
                          const std::vector<uint8_t>& want) {
  ASSERT_LE(offset + want.size(), data.size()) << "offset " << offset;
  std::vector<uint8_t> got(data.begin() + offset, data.begin() + offset + want.size());
  EXPECT_EQ(got, want) << "at offset " << offset;
}

// Whole files as bytes, through the project's scratch-directory helpers.
inline std::vector<uint8_t> ReadFileBytes(const std::string& p) { return Str(testing::GetFile(p)); }
inline void WriteFileBytes(const std::string& p, const std::vector<uint8_t>& b) {
  testing::PutFile(p, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

using ScratchDir = testing::TempDir;

}  // namespace velmora::testutil
