// Helpers for the stream tests: a small streamable test object that may hold a child
// object, byte-vector literals, and a scratch directory removed afterwards.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tv/base/object.h"
#include "tv/base/stream.h"

namespace velmora::testing {

// Type 1000: a name (counted string) and an optional child object (stored object).
class NamedNode : public TObject {
 public:
  static constexpr uint32_t kType = 1000;
  NamedNode() = default;
  explicit NamedNode(std::string name, TObject* child = nullptr)
      : name(std::move(name)), child(child) {}

  uint32_t StreamType() const override { return kType; }
  void Store(TStream& s) const override {
    s.WriteStr(name);
    s.Put(child.get());
  }
  static TObject* Build(TStream& s) {
    auto* n = new NamedNode;
    n->name = s.ReadStr();
    n->child.reset(s.Get());
    return n;
  }

  std::string name;
  std::unique_ptr<TObject> child;
};

// Registers NamedNode and the library's own types.
void RegisterTestTypes();

// Bytes from a list of numbers and text pieces: Bytes({0x33, 0, 0, 0}) + Text("abc").
std::vector<uint8_t> Bytes(std::initializer_list<int> values);
std::vector<uint8_t> Text(std::string_view s);
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts);

// A fresh directory under $TMPDIR (mkdtemp), removed with its files by the destructor.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string Path(std::string_view name) const;

 private:
  std::string dir_;
};

}  // namespace velmora::testing
