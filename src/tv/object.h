// TObject: the root of the UI library's class tree. Everything that a collection owns
// or a stream stores derives from it, so that it can be destroyed through a base pointer.
#pragma once

namespace velmora {

class TObject {
 public:
  virtual ~TObject() = default;
};

}  // namespace velmora
