// Helpers for the stream tests.
#include "tv/stream_testutil.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "tv/base/stream_types.h"

namespace velmora::testing {

// Shared set-up for the tests: known types, expected bytes joined from pieces, and a temporary
// directory; a failed set-up step aborts the whole test program.
void RegisterTestTypes() {
  RegisterTvBaseTypes();
  if (!RegisterType(NamedNode::kType, "NamedNode", &NamedNode::Build)) std::abort();
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

std::vector<uint8_t> Text(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/tvstream-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
  // the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  dir_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure without throwing a filesystem error out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string ScratchDir::Path(std::string_view name) const { return dir_ + "/" + std::string(name); }

}  // namespace velmora::testing
