// TObject: the root of the UI library's class tree. Everything that a collection owns
// or a stream stores derives from it, so that it can be destroyed through a base pointer.
//
// A streamable class overrides StreamType (its registered number, stream_types.h or the
// program's own) and Store (its fields, in stored order), and registers a load function
// under the same number (stream.h, RegisterType). TStream::Put writes the number and then
// calls Store; TStream::Get reads the number and calls the registered load function.
//
//   class Pair : public TObject {
//    public:
//     uint32_t StreamType() const override { return 157; }
//     void Store(TStream& s) const override { s.WriteStr(first); s.WriteStr(second); }
//     static TObject* Build(TStream& s) { ... }
//   };
//   if (!RegisterType(157, "Pair", &Pair::Build)) ...
#pragma once

#include <cstdint>

namespace velmora {

class TStream;

class TObject {
 public:
  virtual ~TObject() = default;

  // The registered stream type number of this class; 0 means "not streamable", and
  // TStream::Put refuses such an object with stPutError.
  virtual uint32_t StreamType() const { return 0; }
  // Writes this object's own stored fields (the type number is written by Put).
  virtual void Store(TStream& s) const { (void)s; }
};

}  // namespace velmora
