// UpdateLock: the update lock of a message base (MsgBase::Lock/Unlock, which nest) held for
// one scope, released on every path out of it.
//
//   UpdateLock lock(this);
//   if (!lock.ok()) return kLockFailed;
//   ... write ...
//   if (!lock.Release()) return kUnlockFailed;   // or leave it to the destructor
#pragma once

#include "msgbase/msgbase.h"

namespace velmora {

class UpdateLock {
 public:
  explicit UpdateLock(MsgBase* base) : base_(base), ok_(base->Lock()) {}
  ~UpdateLock() {
    if (ok_) (void)base_->Unlock();
  }
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;
  bool ok() const { return ok_; }
  // Releases now and reports whether that succeeded.
  bool Release() {
    if (!ok_) return false;
    ok_ = false;
    return base_->Unlock();
  }

 private:
  MsgBase* base_;
  bool ok_;
};

}  // namespace velmora
