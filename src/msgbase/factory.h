// The factory: the only place where a base spec's type letter chooses a format class.
// Every caller then works on the object through MsgBase. A reference is null whenever no
// usable object exists.
//
//   std::unique_ptr<MsgBase> base;
//   if (!OpenOrCreateMsgBase(spec, base)) return;   // nothing to show here: callers decide
//   ...
//   CloseMsgBase(base);
#pragma once

#include <memory>
#include <string_view>

#include "msgbase/basespec.h"
#include "msgbase/msgbase.h"

namespace velmora {

// Makes the object of the base spec's type letter and gives it the path (SetPath); false for
// an unknown letter or when the object could not be made (base stays null).
[[nodiscard]] bool NewMsgBase(std::string_view spec, std::unique_ptr<MsgBase>& base);
// NewMsgBase, then Open; a failed Open disposes the object.
[[nodiscard]] bool OpenMsgBase(std::string_view spec, std::unique_ptr<MsgBase>& base);
// NewMsgBase; when the base does not exist, Create(0, 0) (its code is not consulted);
// then Open; a failed Open disposes the object.
[[nodiscard]] bool OpenOrCreateMsgBase(std::string_view spec, std::unique_ptr<MsgBase>& base);
// False for a null reference; otherwise Close, then dispose (also when Close failed);
// true when Close returned 0.
bool CloseMsgBase(std::unique_ptr<MsgBase>& base);
// Destroys the object, if any; the reference becomes null.
void DisposeMsgBase(std::unique_ptr<MsgBase>& base);

// Test seam: while a guard lives, the factory makes the objects of one format with the
// given function instead of the format's own creation function.
using BaseMaker = std::unique_ptr<MsgBase> (*)();
class ScopedBaseMaker {
 public:
  ScopedBaseMaker(BaseFormat format, BaseMaker maker);
  ~ScopedBaseMaker();
  ScopedBaseMaker(const ScopedBaseMaker&) = delete;
  ScopedBaseMaker& operator=(const ScopedBaseMaker&) = delete;

 private:
  BaseFormat format_;
  BaseMaker previous_;
};

}  // namespace velmora
